// CVeskLocalizeInfoControl1: the texts of one control.

#include "VeskLocalize.h"

namespace {

// The direction a "Direction" value names; the normal direction for
// anything but the three keywords.
VESKLOCALIZE_DIRECTION_TYPE ParseDirection(const std::string& keyword) {
  return vesk::ParseDirectionKeyword(keyword);
}

}  // namespace

// Until Initialize reads other values, a record reports empty texts, size 0 and the normal
// direction.
CVeskLocalizeInfoControl1::CVeskLocalizeInfoControl1()
    : m_nFontSize(0), m_eDirection(VESKLOCALIZE_DIRECTION_NORMAL) {}

CVeskLocalizeInfoControl1::CVeskLocalizeInfoControl1(
    const CVeskLocalizeInfoControl1& other)
    : CVeskBaseClass(other),
      m_strText(other.m_strText),
      m_strToolTip(other.m_strToolTip),
      m_strFontName(other.m_strFontName),
      m_nFontSize(other.m_nFontSize),
      m_eDirection(other.m_eDirection) {}

CVeskLocalizeInfoControl1& CVeskLocalizeInfoControl1::operator=(
    const CVeskLocalizeInfoControl1& other) {
  // Only the five values are copied; the base class part of this object is left as it was, unlike
  // in the copy constructor, which passes `other` to the base.
  if (this != &other) {
    m_strText = other.m_strText;
    m_strToolTip = other.m_strToolTip;
    m_strFontName = other.m_strFontName;
    m_nFontSize = other.m_nFontSize;
    m_eDirection = other.m_eDirection;
  }
  return *this;
}

CVeskLocalizeInfoControl1::~CVeskLocalizeInfoControl1() {
  CVeskLocalizeInfoControl1::Uninitialize();
}

int CVeskLocalizeInfoControl1::Initialize(CVeskQRVTag1* tag) {
  if (tag == nullptr) return 0;
  const vesk::ControlType* type = vesk::FindControlType(tag->GetName());
  // An element whose name is no control type counts as success and changes nothing. The dialog's
  // LoadControl makes the same lookup first, so it never gets here with such an element.
  if (type == nullptr) return 1;
  // Each child is read only when the type reads it and it is present;
  // every other value keeps what it had.
  for (const vesk::ControlChild& child : vesk::ControlChildren()) {
    // `fields` is a bit set with one bit per child kind. Presence is tested, not content, so a
    // child that is there but empty still replaces the stored value.
    if ((type->fields & child.field) == 0 || !tag->IsTagExist(child.name, 0)) {
      continue;
    }
    std::string value = tag->GetTagValue(child.name, 0);
    switch (child.field) {
      case vesk::kFieldText: m_strText = vesk::ExpandLineBreaks(std::move(value)); break;
      case vesk::kFieldToolTip:
        m_strToolTip = vesk::ExpandLineBreaks(std::move(value));
        break;
      case vesk::kFieldFontName:
        m_strFontName = vesk::ExpandLineBreaks(std::move(value));
        break;
      // Size and direction are parsed from the raw value; line breaks are expanded only for the
      // three strings.
      case vesk::kFieldFontSize: m_nFontSize = vesk::ParseFontSize(value); break;
      case vesk::kFieldDirection: m_eDirection = ParseDirection(value); break;
    }
  }
  return 1;
}

// Nothing is reset here: the record owns no references, and its values stay readable until it is
// destroyed or initialized again.
void CVeskLocalizeInfoControl1::Uninitialize() {}

std::string CVeskLocalizeInfoControl1::GetText() { return m_strText; }

std::string CVeskLocalizeInfoControl1::GetToolTip() { return m_strToolTip; }

std::string CVeskLocalizeInfoControl1::GetFontName() { return m_strFontName; }

int CVeskLocalizeInfoControl1::GetFontSize() { return m_nFontSize; }

VESKLOCALIZE_DIRECTION_TYPE CVeskLocalizeInfoControl1::GetDirection() {
  return m_eDirection;
}

// CVeskLocalizeInfoSheet1: the texts of one sheet.

#include <cstddef>
#include <string_view>

#include "RecordTables.h"
#include "VeskLocalize.h"

namespace {

// No cut: tool-button texts and every tooltip are stored whole.
constexpr std::size_t kWhole = 0;

// One entry kind of a sheet: its element name, the cut of its "Text", and
// where its "Text" and "ToolTip" go (no tooltip table: "ToolTip" unread).
struct EntryKind {
  const char* element;
  std::size_t textLimit;
  VeskStringMap<std::string>* texts;
  VeskStringMap<std::string>* toolTips;
};

// Reads every element of one kind under `tag`: "ID", then "Text", then
// "ToolTip", each line-break expanded, then stores both values.
int LoadEntries(CVeskQRVTag1* tag, const EntryKind& kind) {
  const int count = tag->GetTagCount(kind.element);
  vesk::ReserveFor(*kind.texts, count);
  if (kind.toolTips != nullptr) vesk::ReserveFor(*kind.toolTips, count);
  VeskRef<CVeskQRVTag1> child;
  for (int index = 0; index < count; ++index) {
    if (!tag->GetTag(kind.element, index, child.Receive())) return 0;
    std::string id = child->GetAttr("ID");
    std::string text = vesk::ExpandLineBreaks(child->GetTagValue("Text", 0));
    if (kind.textLimit != kWhole) {
      text = vesk::LeftMultiByte(std::move(text), kind.textLimit);
    }
    if (kind.toolTips == nullptr) {
      kind.texts->insert_or_assign(std::move(id), std::move(text));
      continue;
    }
    std::string toolTip =
        vesk::ExpandLineBreaks(child->GetTagValue("ToolTip", 0));
    kind.texts->insert_or_assign(id, std::move(text));
    kind.toolTips->insert_or_assign(std::move(id), std::move(toolTip));
  }
  return 1;
}

}  // namespace

CVeskLocalizeInfoSheet1::CVeskLocalizeInfoSheet1() = default;

CVeskLocalizeInfoSheet1::~CVeskLocalizeInfoSheet1() {
  CVeskLocalizeInfoSheet1::Uninitialize();
}

int CVeskLocalizeInfoSheet1::Initialize(CVeskQRVTag1* tag) {
  if (tag == nullptr) return 0;
  if (LoadToolButton(tag) && LoadFunctionMenu(tag) && LoadFunctionBar(tag)) {
    return 1;
  }
  Uninitialize();
  return 0;
}

void CVeskLocalizeInfoSheet1::Uninitialize() {
  m_mapToolButtonText.clear();
  m_mapToolButtonToolTip.clear();
  m_mapFunctionMenuText.clear();
  m_mapFunctionBarText.clear();
  m_mapFunctionBarToolTip.clear();
}

std::string CVeskLocalizeInfoSheet1::GetToolButtonText(const char* id) {
  return vesk::CopyOf(m_mapToolButtonText, id);
}

std::string CVeskLocalizeInfoSheet1::GetToolButtonToolTip(const char* id) {
  return vesk::CopyOf(m_mapToolButtonToolTip, id);
}

std::string CVeskLocalizeInfoSheet1::GetFunctionMenuText(const char* id) {
  return vesk::CopyOf(m_mapFunctionMenuText, id);
}

std::string CVeskLocalizeInfoSheet1::GetFunctionBarText(const char* id) {
  return vesk::CopyOf(m_mapFunctionBarText, id);
}

std::string CVeskLocalizeInfoSheet1::GetFunctionBarToolTip(const char* id) {
  return vesk::CopyOf(m_mapFunctionBarToolTip, id);
}

int CVeskLocalizeInfoSheet1::LoadToolButton(CVeskQRVTag1* tag) {
  return LoadEntries(tag, {"ToolButton", kWhole, &m_mapToolButtonText,
                           &m_mapToolButtonToolTip});
}

int CVeskLocalizeInfoSheet1::LoadFunctionMenu(CVeskQRVTag1* tag) {
  return LoadEntries(tag, {"FunctionMenu", vesk::kFunctionMenuLimit,
                           &m_mapFunctionMenuText, nullptr});
}

int CVeskLocalizeInfoSheet1::LoadFunctionBar(CVeskQRVTag1* tag) {
  return LoadEntries(tag, {"FunctionBar", vesk::kFunctionBarLimit,
                           &m_mapFunctionBarText, &m_mapFunctionBarToolTip});
}

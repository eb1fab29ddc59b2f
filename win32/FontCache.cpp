// The dialog binding's font cache.

#include "FontCache.h"

#include <algorithm>
#include <cwchar>

namespace vesk::win32 {
namespace {

// Hands out GDI fonts by description and keeps ownership of them. Get creates a font only when no
// entry matches in all fields, so equal descriptions give the same handle and callers can compare
// handles. Sweep and Clear delete fonts, so windows must be moved off them first. DescribeFont
// goes the other way, from a handle to a description that can be altered and passed to Get.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth &&
         a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
         a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision &&
         a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality &&
         a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace

HFONT FontCache::Get(const LOGFONTW& font) {
  for (const Entry& entry : m_entries) {
    if (SameFont(entry.logFont, font)) return entry.font;
  }
  HFONT made = ::CreateFontIndirectW(&font);
  // A failed creation is not stored, so the next request for the same font tries again.
  if (made != nullptr) m_entries.push_back(Entry{font, made});
  return made;
}

void FontCache::Sweep(const std::vector<HFONT>& inUse) {
  // The predicate also frees the font. remove_if calls it exactly once for each entry, so no
  // handle is deleted twice.
  auto unused = [&](const Entry& entry) {
    if (std::find(inUse.begin(), inUse.end(), entry.font) != inUse.end()) {
      return false;
    }
    ::DeleteObject(entry.font);
    return true;
  };
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), unused),
                  m_entries.end());
}

void FontCache::Clear() {
  for (const Entry& entry : m_entries) ::DeleteObject(entry.font);
  m_entries.clear();
}

LOGFONTW DescribeFont(HFONT font) {
  LOGFONTW logFont{};
  if (font == nullptr ||
      ::GetObjectW(font, sizeof logFont, &logFont) != sizeof logFont) {
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
  }
  // The face is compared up to its terminator only; what follows it in the
  // buffer is no part of the font.
  const std::size_t length = ::wcsnlen(logFont.lfFaceName, LF_FACESIZE - 1);
  std::fill(logFont.lfFaceName + length, logFont.lfFaceName + LF_FACESIZE, L'\0');
  return logFont;
}

}  // namespace vesk::win32

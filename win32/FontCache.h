// The fonts a dialog binding makes, one per distinct LOGFONT, owned by it.

#ifndef VESK_WIN32_FONT_CACHE_H_
#define VESK_WIN32_FONT_CACHE_H_

#include <windows.h>

#include <vector>

namespace vesk::win32 {

class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() { Clear(); }

  // The cached font for `font`, made on first use; null when Windows
  // cannot make it. The cache keeps ownership.
  HFONT Get(const LOGFONTW& font);

  // Frees every font not in `inUse`. REQUIRES: no window uses a font
  // outside `inUse`.
  void Sweep(const std::vector<HFONT>& inUse);

  // Frees every font. REQUIRES: no window uses one of them any more.
  void Clear();

  std::size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    LOGFONTW logFont;
    HFONT font;
  };
  std::vector<Entry> m_entries;
};

// The LOGFONT of `font`; of DEFAULT_GUI_FONT when `font` is null or not a
// font.
LOGFONTW DescribeFont(HFONT font);

}  // namespace vesk::win32

#endif  // VESK_WIN32_FONT_CACHE_H_

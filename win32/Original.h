// The host's own texts that a binding replaces and must be able to put back.

#ifndef VESK_WIN32_ORIGINAL_H_
#define VESK_WIN32_ORIGINAL_H_

#include <windows.h>

#include <string>
#include <vector>

namespace vesk::win32 {

// The entry of `entries` for which `matches(entry)` holds; one made by
// `make()` and added when there is none. The reference lasts until the next
// addition.
template <class Entry, class Matches, class Make>
Entry& FindOrAdd(std::vector<Entry>& entries, Matches matches, Make make) {
  for (Entry& entry : entries) {
    if (matches(entry)) return entry;
  }
  entries.push_back(make());
  return entries.back();
}

// The whole text of a window, without a length limit.
std::wstring GetText(HWND window);

// One text of the host's: what it was when the binding first looked, and
// whether the binding has replaced it since.
struct OriginalText {
  std::wstring text;
  bool remembered = false;
  bool replaced = false;

  // Shows `wanted` when it is not empty, else puts the original back if it
  // was replaced; leaves a text the binding never replaced alone, so that a
  // control's own content (what a user typed, say) survives a re-apply.
  // `read()` gives the current text, `write(const std::wstring&)` sets one.
  template <class Read, class Write>
  void Show(const std::wstring& wanted, Read read, Write write) {
    if (!remembered) {
      text = read();
      remembered = true;
    }
    if (!wanted.empty()) {
      write(wanted);
      replaced = true;
    } else if (replaced) {
      write(text);
      replaced = false;
    }
  }

  // Puts the original back if it was replaced, and forgets it.
  template <class Write>
  void Restore(Write write) {
    if (replaced) write(text);
    *this = OriginalText();
  }
};

}  // namespace vesk::win32

#endif  // VESK_WIN32_ORIGINAL_H_

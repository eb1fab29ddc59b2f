// CVeskWin32Menu: the root's menu texts onto a menu.

#include <string>
#include <vector>

#include "Original.h"
#include "VeskLocalizeWin32.h"

namespace {

using vesk::win32::OriginalText;

// Puts localized texts from a root onto the items of one Win32 menu and keeps what each item
// showed before. The public Apply checks the menu, then runs Impl::Apply for each command by
// identifier and each popup by position. That reads the item, looks up and converts its text, and
// passes both to the entry's OriginalText, which writes through WriteItem. Release goes over the
// same entries to restore them, and also runs when Apply is given a different menu.
struct MenuItem {
  UINT item = 0;
  bool byPosition = false;
  OriginalText text;
};

// The item's text, or false when the menu has no such item or the item
// shows no text of its own (separators, bitmaps, owner-drawn items).
bool ReadItem(HMENU menu, UINT item, bool byPosition, std::wstring* text) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STRING;
  if (!::GetMenuItemInfoW(menu, item, byPosition, &info)) return false;
  if ((info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) != 0) {
    return false;
  }
  // With no buffer set, the first call only reports the length in cch, without the terminator. The
  // second call needs room for it, so "Open" asks for 5 characters and is cut back to 4.
  text->assign(info.cch + 1, L'\0');
  info.dwTypeData = text->data();
  info.cch += 1;
  if (!::GetMenuItemInfoW(menu, item, byPosition, &info)) return false;
  text->resize(info.cch);
  return true;
}

void WriteItem(HMENU menu, UINT item, bool byPosition,
               const std::wstring& text) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<wchar_t*>(text.c_str());
  ::SetMenuItemInfoW(menu, item, byPosition, &info);
}

}  // namespace

struct CVeskWin32Menu::Impl {
  HMENU menu = nullptr;
  std::vector<MenuItem> items;

  // The flag is part of the key because command 3 and position 3 can be different items.
  MenuItem& ItemFor(UINT item, bool byPosition) {
    return vesk::win32::FindOrAdd(
        items,
        [&](const MenuItem& e) {
          return e.item == item && e.byPosition == byPosition;
        },
        [&] {
          MenuItem entry;
          entry.item = item;
          entry.byPosition = byPosition;
          return entry;
        });
  }

  void Apply(CVeskLocalizeInfo1* root, UINT item, bool byPosition,
             const char* key, int codePage) {
    std::wstring current;
    if (!ReadItem(menu, item, byPosition, &current)) return;
    std::wstring wanted;
    if (root != nullptr && key != nullptr) {
      wanted = VeskWin32ToUtf16(root->GetMenuText(key, nullptr), codePage);
    }
    MenuItem& entry = ItemFor(item, byPosition);
    // Only the first pass stores the text; later passes would read back a translation.
    if (!entry.text.remembered) {
      entry.text.text = current;
      entry.text.remembered = true;
    }
    // The item's own shortcut stays when the file's text names none.
    const std::size_t tab = entry.text.text.find(L'\t');
    // With "Open\tCtrl+O" remembered, the tab is at 4, so "Datei" becomes "Datei\tCtrl+O". An
    // empty lookup stays empty and gets no shortcut.
    if (!wanted.empty() && wanted.find(L'\t') == std::wstring::npos &&
        tab != std::wstring::npos) {
      wanted += entry.text.text.substr(tab);
    }
    entry.text.Show(
        wanted, [&] { return current; },
        [&](const std::wstring& text) { WriteItem(menu, item, byPosition, text); });
  }
};

CVeskWin32Menu::CVeskWin32Menu() noexcept : m_pImpl(nullptr) {}

CVeskWin32Menu::~CVeskWin32Menu() { delete m_pImpl; }

int CVeskWin32Menu::Apply(HMENU menu, CVeskLocalizeInfo1* root,
                          vesk::ArrayView<VeskWin32ItemKey> commands,
                          vesk::ArrayView<VeskWin32ItemKey> popups,
                          int codePage) {
  if (menu == nullptr || !::IsMenu(menu)) return 0;
  if (codePage == 0) codePage = VeskGetMultiByteCodePage();
  if (m_pImpl == nullptr) m_pImpl = new Impl;
  // Entries hold no menu handle, so those of the previous menu must be gone before the new one is
  // stored.
  if (m_pImpl->menu != menu) {
    Release();
    m_pImpl->menu = menu;
  }
  for (const VeskWin32ItemKey& key : commands) {
    m_pImpl->Apply(root, static_cast<UINT>(key.item), false, key.key, codePage);
  }
  for (const VeskWin32ItemKey& key : popups) {
    // A negative position would turn into a huge UINT in the cast below.
    if (key.item < 0) continue;
    m_pImpl->Apply(root, static_cast<UINT>(key.item), true, key.key, codePage);
  }
  return 1;
}

void CVeskWin32Menu::Release() {
  if (m_pImpl == nullptr) return;
  // The menu may have been destroyed meanwhile; then the entries are dropped without writing.
  if (m_pImpl->menu != nullptr && ::IsMenu(m_pImpl->menu)) {
    for (MenuItem& entry : m_pImpl->items) {
      entry.text.Restore([&](const std::wstring& text) {
        WriteItem(m_pImpl->menu, entry.item, entry.byPosition, text);
      });
    }
  }
  m_pImpl->items.clear();
  m_pImpl->menu = nullptr;
}

// CVeskWin32ToolBar and CVeskWin32Tabs: sheet and book records onto a
// toolbar and a tab control.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "Original.h"
#include "VeskLocalizeWin32.h"

namespace {

using vesk::win32::OriginalText;

// The tip of one toolbar button: a text, or the toolbar's callback, which
// asks the toolbar's parent (TTN_GETDISPINFO) each time it shows.
struct OriginalTip {
  bool remembered = false;
  bool replaced = false;
  // When set, `text` stays empty and putting the tip back means restoring the callback, not a
  // text.
  bool callback = false;
  std::wstring text;
};

struct ToolButton {
  int command = 0;
  OriginalText label;
  OriginalTip tip;
};

// Names a button's tool to the tooltip control by the pair of toolbar window and command id.
// TTF_IDISHWND is not set, so uId is taken as a plain number and not as a window.
TTTOOLINFOW ButtonTool(HWND toolbar, int command) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = toolbar;
  tool.uId = static_cast<UINT_PTR>(command);
  return tool;
}

// Tips longer than this are not read back whole; a toolbar's tips are
// callbacks or short.
constexpr std::size_t kTipBuffer = 1024;

// Works in two steps: the tool's info tells whether the tip is a callback, and only a real text is
// then fetched. Returns false when the tooltip has no tool for the button, and `tip` is then left
// untouched.
bool ReadTip(HWND tooltip, HWND toolbar, int command, OriginalTip* tip) {
  std::wstring buffer(kTipBuffer, L'\0');
  TTTOOLINFOW tool = ButtonTool(toolbar, command);
  tool.lpszText = buffer.data();
  if (!::SendMessageW(tooltip, TTM_GETTOOLINFOW, 0,
                      reinterpret_cast<LPARAM>(&tool))) {
    return false;
  }
  tip->callback = tool.lpszText == LPSTR_TEXTCALLBACKW;
  if (!tip->callback) {
    // The first message may have changed the pointer, so it is set to the buffer again before the
    // text is asked for.
    tool.lpszText = buffer.data();
    ::SendMessageW(tooltip, TTM_GETTEXTW, kTipBuffer,
                   reinterpret_cast<LPARAM>(&tool));
    tip->text = buffer.c_str();
  }
  return true;
}

void WriteTip(HWND tooltip, HWND toolbar, int command, const wchar_t* text) {
  TTTOOLINFOW tool = ButtonTool(toolbar, command);
  tool.lpszText = const_cast<wchar_t*>(text);
  ::SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

// A tip that was a callback becomes one again, so the toolbar's parent goes on being asked for its
// text each time it shows.
void PutBackTip(HWND tooltip, HWND toolbar, ToolButton& button) {
  WriteTip(tooltip, toolbar, button.command,
           button.tip.callback ? LPSTR_TEXTCALLBACKW : button.tip.text.c_str());
}

// The button's label, empty for a button without one; false when the
// toolbar has no such button.
bool ReadLabel(HWND toolbar, int command, std::wstring* label) {
  // TB_GETBUTTONTEXTW answers -1 both for an unknown command and for a button without a label, so
  // the existence of the button is settled here first.
  if (::SendMessageW(toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command),
                     0) < 0) {
    return false;
  }
  label->clear();
  // Windows answers -1 for a button without a label.
  const LRESULT length = ::SendMessageW(toolbar, TB_GETBUTTONTEXTW,
                                        static_cast<WPARAM>(command), 0);
  if (length <= 0) return true;
  // The length leaves out the terminator that the control writes as well. A label of 4 characters
  // needs a buffer of 5, which is cut back to 4 afterwards.
  label->assign(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(toolbar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(command),
                 reinterpret_cast<LPARAM>(label->data()));
  label->resize(static_cast<std::size_t>(length));
  return true;
}

void WriteLabel(HWND toolbar, int command, const std::wstring& label) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  // Only the text is marked as valid, so the button's image, state and style stay as they are.
  // Without TBIF_BYINDEX the button is addressed by its command id.
  info.dwMask = TBIF_TEXT;
  info.pszText = const_cast<wchar_t*>(label.c_str());
  ::SendMessageW(toolbar, TB_SETBUTTONINFOW, static_cast<WPARAM>(command),
                 reinterpret_cast<LPARAM>(&info));
}

}  // namespace

struct CVeskWin32ToolBar::Impl {
  HWND toolbar = nullptr;
  std::vector<ToolButton> buttons;

  // The reference points into `buttons` and is good until the next call that adds a button; Apply
  // takes a new one for each key.
  ToolButton& ButtonFor(int command) {
    return vesk::win32::FindOrAdd(
        buttons, [&](const ToolButton& b) { return b.command == command; },
        [&] {
          ToolButton button;
          button.command = command;
          return button;
        });
  }

  // Asked for anew on each use instead of being stored. It is null when the toolbar has no tooltip
  // control, and the callers then leave tips alone.
  HWND Tooltip() const {
    return reinterpret_cast<HWND>(::SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
  }
};

CVeskWin32ToolBar::CVeskWin32ToolBar() noexcept : m_pImpl(nullptr) {}

CVeskWin32ToolBar::~CVeskWin32ToolBar() { delete m_pImpl; }

// Returns 0 only when `toolbar` is not a window; buttons it does not have are skipped and still
// give 1. A null sheet or key leaves the wanted texts empty, which puts back whatever an earlier
// call replaced.
int CVeskWin32ToolBar::Apply(HWND toolbar, CVeskLocalizeInfoSheet1* sheet,
                             vesk::ArrayView<VeskWin32ItemKey> buttons,
                             VESKWIN32_BAR_KIND kind, int codePage) {
  if (toolbar == nullptr || !::IsWindow(toolbar)) return 0;
  if (codePage == 0) codePage = VeskGetMultiByteCodePage();
  if (m_pImpl == nullptr) m_pImpl = new Impl;
  // Originals belong to one toolbar, so those of the previous one are put back and dropped before
  // another is taken on.
  if (m_pImpl->toolbar != toolbar) {
    Release();
    m_pImpl->toolbar = toolbar;
  }
  HWND tooltip = m_pImpl->Tooltip();
  bool labelsChanged = false;
  for (const VeskWin32ItemKey& key : buttons) {
    std::wstring current;
    if (!ReadLabel(toolbar, key.item, &current)) continue;
    std::wstring label, tip;
    if (sheet != nullptr && key.key != nullptr) {
      const bool tools = kind == VESKWIN32_BAR_TOOL_BUTTONS;
      label = VeskWin32ToUtf16(tools ? sheet->GetToolButtonText(key.key)
                                     : sheet->GetFunctionBarText(key.key),
                               codePage);
      tip = VeskWin32ToUtf16(tools ? sheet->GetToolButtonToolTip(key.key)
                                   : sheet->GetFunctionBarToolTip(key.key),
                             codePage);
    }
    ToolButton& button = m_pImpl->ButtonFor(key.item);
    // The original is remembered ahead of Show because the test for an image-only button needs it.
    // Later calls keep this first text, even though `current` may by then be a translated label.
    if (!button.label.remembered) {
      button.label.text = current;
      button.label.remembered = true;
    }
    // An image-only button stays one.
    if (button.label.text.empty()) label.clear();
    // Show clears `replaced` when it puts an original back, yet that changes the button's width
    // too. Keeping the earlier value makes the toolbar resize in that case as well.
    const bool replacedBefore = button.label.replaced;
    button.label.Show(
        label, [&] { return current; },
        [&](const std::wstring& text) { WriteLabel(toolbar, key.item, text); });
    labelsChanged = labelsChanged || button.label.replaced || replacedBefore;

    if (tooltip == nullptr) continue;
    if (!button.tip.remembered) {
      // Without a known original the tip is not replaced, since it could not be put back.
      // `remembered` stays false, so the next call tries again.
      if (!ReadTip(tooltip, toolbar, key.item, &button.tip)) continue;
      button.tip.remembered = true;
    }
    if (!tip.empty()) {
      WriteTip(tooltip, toolbar, key.item, tip.c_str());
      button.tip.replaced = true;
    } else if (button.tip.replaced) {
      PutBackTip(tooltip, toolbar, button);
      button.tip.replaced = false;
    }
  }
  // One resize after the loop covers all the changed labels.
  if (labelsChanged) ::SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
  return 1;
}

// Puts labels and tips back while the toolbar still exists; once it is gone, only the records are
// dropped. The Impl itself stays for the next Apply.
void CVeskWin32ToolBar::Release() {
  if (m_pImpl == nullptr) return;
  HWND toolbar = m_pImpl->toolbar;
  if (toolbar != nullptr && ::IsWindow(toolbar)) {
    HWND tooltip = m_pImpl->Tooltip();
    bool labelsChanged = false;
    for (ToolButton& button : m_pImpl->buttons) {
      // Read before Restore, which resets the flag.
      labelsChanged = labelsChanged || button.label.replaced;
      button.label.Restore([&](const std::wstring& text) {
        WriteLabel(toolbar, button.command, text);
      });
      if (tooltip != nullptr && button.tip.replaced) {
        PutBackTip(tooltip, toolbar, button);
      }
    }
    if (labelsChanged) ::SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
  }
  m_pImpl->buttons.clear();
  m_pImpl->toolbar = nullptr;
}

namespace {

struct TabLabel {
  int index = 0;
  OriginalText label;
};

// Returns false when the control has no such tab, or when the label does not fit the largest
// buffer tried. The sizes run 128, 512, 2048 and so on up to 524288.
bool ReadTab(HWND tabs, int index, std::wstring* label) {
  // A tab control says nothing of a label's length: read into a buffer
  // that grows until the label fits with room to spare.
  for (std::size_t size = 128; size <= (1u << 20); size *= 4) {
    std::wstring buffer(size, L'\0');
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(size);
    if (!::SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item))) {
      return false;
    }
    // The control may hand back its own buffer instead of filling ours.
    const std::wstring text = item.pszText != nullptr ? item.pszText : L"";
    // A text that fills the buffer may have been cut short. With 128 characters of room, a label
    // of 126 is accepted, while one of 127 is read again with 512.
    if (text.size() + 1 < size) {
      *label = text;
      return true;
    }
  }
  return false;
}

void WriteTab(HWND tabs, int index, const std::wstring& label) {
  TCITEMW item{};
  // Only the text is set; the tab's image and the host's own data on it are not touched.
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(label.c_str());
  ::SendMessageW(tabs, TCM_SETITEMW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
}

}  // namespace

struct CVeskWin32Tabs::Impl {
  HWND tabs = nullptr;
  std::vector<TabLabel> labels;

  // Tabs are known by index alone, so an original goes back to whichever tab stands at that index
  // at the time.
  TabLabel& LabelFor(int index) {
    return vesk::win32::FindOrAdd(
        labels, [&](const TabLabel& l) { return l.index == index; },
        [&] {
          TabLabel label;
          label.index = index;
          return label;
        });
  }
};

CVeskWin32Tabs::CVeskWin32Tabs() noexcept : m_pImpl(nullptr) {}

CVeskWin32Tabs::~CVeskWin32Tabs() { delete m_pImpl; }

int CVeskWin32Tabs::Apply(HWND tabs, CVeskLocalizeInfoBook1* book,
                          vesk::ArrayView<VeskWin32ItemKey> sheets,
                          int codePage) {
  if (tabs == nullptr || !::IsWindow(tabs)) return 0;
  if (codePage == 0) codePage = VeskGetMultiByteCodePage();
  if (m_pImpl == nullptr) m_pImpl = new Impl;
  if (m_pImpl->tabs != tabs) {
    Release();
    m_pImpl->tabs = tabs;
  }
  for (const VeskWin32ItemKey& key : sheets) {
    std::wstring current;
    // The index is checked before it is cast to the unsigned WPARAM. A tab that cannot be read is
    // left out, as its original would be unknown.
    if (key.item < 0 || !ReadTab(tabs, key.item, &current)) continue;
    const std::wstring wanted =
        book != nullptr && key.key != nullptr
            ? VeskWin32ToUtf16(book->GetSheetTagName(key.key), codePage)
            : std::wstring();
    // `current` counts only the first time a tab is seen; after that the remembered original
    // stands, and an empty `wanted` brings it back.
    m_pImpl->LabelFor(key.item).label.Show(
        wanted, [&] { return current; },
        [&](const std::wstring& text) { WriteTab(tabs, key.item, text); });
  }
  return 1;
}

// Writes back only the labels that were replaced, and none when the tab control no longer exists.
// The records are cleared either way, so the next Apply starts afresh.
void CVeskWin32Tabs::Release() {
  if (m_pImpl == nullptr) return;
  HWND tabs = m_pImpl->tabs;
  if (tabs != nullptr && ::IsWindow(tabs)) {
    for (TabLabel& label : m_pImpl->labels) {
      label.label.Restore(
          [&](const std::wstring& text) { WriteTab(tabs, label.index, text); });
    }
  }
  m_pImpl->labels.clear();
  m_pImpl->tabs = nullptr;
}

// The demo host's toolbar, function bar and tab control.

#include "DemoUi.h"

#include <commctrl.h>

namespace demo {
namespace {

// A toolbar of `count` buttons, with the system's small images when
// `images` is set.
HWND CreateBar(HWND parent, DWORD style, bool images, const TBBUTTON* buttons,
               int count) {
  // The toolbar class has to be registered before CreateWindowExW can find it. Calling this again
  // for the second bar does no harm.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&classes);
  // The bar starts with no size. TB_AUTOSIZE below gives it a height once the buttons are in, and
  // the host's Layout sizes it again later.
  HWND bar = ::CreateWindowExW(
      0, TOOLBARCLASSNAMEW, nullptr,
      WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS |
          style,
      0, 0, 0, 0, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (bar == nullptr) return nullptr;
  ::SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // IDB_STD_SMALL_COLOR is the only image set added, so the STD_ values in the buttons index
  // straight into it.
  if (images) {
    ::SendMessageW(bar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR,
                   reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  }
  ::SendMessageW(bar, TB_ADDBUTTONSW, static_cast<WPARAM>(count),
                 reinterpret_cast<LPARAM>(buttons));
  ::SendMessageW(bar, TB_AUTOSIZE, 0, 0);
  return bar;
}

// Keeps only the pointer to `text`, so the string must live at least until TB_ADDBUTTONSW has been
// sent. The callers pass literals.
TBBUTTON Button(int image, int command, const wchar_t* text) {
  TBBUTTON button{};
  button.iBitmap = image;
  button.idCommand = command;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
  button.iString = reinterpret_cast<INT_PTR>(text);
  return button;
}

}  // namespace

// Null means there is no built-in tip, as for the function bar's commands. The results are
// literals, so the pointer stays valid after the return.
const wchar_t* BuiltInToolTip(UINT_PTR command) {
  switch (command) {
    case IDM_FILE_SAVE: return L"Save the file";
    case IDM_FILE_PRINT: return L"Print the sheet";
    default: return nullptr;
  }
}

HWND CreateToolBar(HWND parent) {
  const TBBUTTON buttons[] = {
      Button(STD_FILESAVE, IDM_FILE_SAVE, L"Save"),
      Button(STD_PRINT, IDM_FILE_PRINT, L"Print"),
  };
  // The count must match the array above.
  return CreateBar(parent, CCS_TOP, true, buttons, 2);
}

HWND CreateFunctionBar(HWND parent) {
  const TBBUTTON buttons[] = {
      Button(I_IMAGENONE, IDM_FUNCTION_F1, L"Help"),
      Button(I_IMAGENONE, IDM_FUNCTION_F2, L"Edit"),
      Button(I_IMAGENONE, IDM_FUNCTION_F5, L"Refresh"),
      Button(I_IMAGENONE, IDM_FUNCTION_F9, L"Recalc"),
  };
  // Placed by the host, above its status bar.
  return CreateBar(parent, CCS_NOPARENTALIGN | CCS_NODIVIDER, false, buttons,
                   4);
}

HWND CreateSheetTabs(HWND parent) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&classes);
  // The 100 by 100 size only lasts until the host lays its windows out.
  HWND tabs = ::CreateWindowExW(
      0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
      0, 100, 100, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (tabs == nullptr) return nullptr;
  ::SendMessageW(tabs, WM_SETFONT,
                 reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  // The order matters: kSheetTabs finds these tabs by index, so index 1 must stay the details tab.
  const wchar_t* labels[] = {L"Summary", L"Details", L"Notes"};
  for (int i = 0; i < 3; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // TCITEMW has a non-const pointer because it also serves for reading labels back. Inserting
    // only reads the text.
    item.pszText = const_cast<wchar_t*>(labels[i]);
    ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&item));
  }
  return tabs;
}

}  // namespace demo

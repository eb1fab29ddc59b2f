// VeskLocalizeWin32 on the demo's own windows: its Find dialog and menu
// from its resources, its toolbar, function bar and tab control. Each test
// applies a sample file and reads back what a person would see, through
// the W functions: control texts, the caption, the tips (TTM_GETTEXTW), the
// font face and height (WM_GETFONT + GetObjectW), the menu, the toolbar
// and the tab labels. Runs headless: under Wine with the null display
// driver, under ANSI code page 1252 and again under 932; the environment
// variable VESK_EXPECT_ACP names the ANSI code page the run must have.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <VeskLocalize.h>
#include <VeskLocalizeWin32.h>

#include "DemoUi.h"
#include "TestSupport.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::NewRoot;
using vesk::test::TempFile;

std::string SampleFile(const char* name) {
  return std::string(VESK_EXAMPLES_DIR) + "/" + name;
}

// Wide texts in failure messages, as UTF-8.
std::string Narrow(const std::wstring& text) {
  // Four bytes for each UTF-16 unit are more than UTF-8 can need, so the conversion cannot run out
  // of room, and the one added keeps the buffer from being empty. "検索" has 2 units: the buffer is
  // 9 bytes and 6 of them are used.
  std::string out(text.size() * 4 + 1, '\0');
  // The length is passed explicitly, so the returned size counts no terminating null and is
  // exactly the length the string should have.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(),
                                         static_cast<int>(text.size()),
                                         out.data(), static_cast<int>(out.size()),
                                         nullptr, nullptr);
  // WideCharToMultiByte returns 0 for a failure and also for an empty input, which it rejects;
  // both end here as an empty string instead of a run of null bytes.
  out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  return out;
}

// The DPI the companion makes fonts at: the screen's, for a program that
// does not declare itself DPI-aware.
int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

// Reads up to 1023 characters. The buffer starts zeroed, so a window without text, or a null
// handle from GetDlgItem, gives an empty string.
std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

// ---------------------------------------------------------------------------
// Counting the fonts the companion makes and frees. Wine's GetGuiResources
// answers 0, so the companion's own calls are counted: its imports of
// CreateFontIndirectW and DeleteObject are pointed at counters for the test.

std::set<HGDIOBJ>& LiveFonts() {
  // One set for the whole process, filled and emptied by the two counting functions below. It
  // outlives a test, so a test that counts must clear it after installing its hooks.
  static std::set<HGDIOBJ> fonts;
  return fonts;
}

// Stands in for CreateFontIndirectW in the hooked module, so its signature and calling convention
// must match that function exactly. The call inside goes through this program's own imports, which
// ImportHook does not touch, so it reaches GDI and does not recurse.
HFONT WINAPI CountingCreateFont(const LOGFONTW* font) {
  HFONT made = ::CreateFontIndirectW(font);
  if (made != nullptr) LiveFonts().insert(made);
  return made;
}

// The hooked module may delete brushes or bitmaps through the same import; erasing a handle that
// is not in the set does nothing, so only fonts made by CountingCreateFont affect the count.
BOOL WINAPI CountingDeleteObject(HGDIOBJ object) {
  LiveFonts().erase(object);
  return ::DeleteObject(object);
}

// Points one import of `module` at `replacement` for its lifetime.
class ImportHook {
 public:
  // Walks the import table of the loaded module, from the DOS header to the NT headers, the import
  // descriptors and then the function names. The first match is replaced; with no match slot_
  // stays null, which is why the tests assert hooked() before they count anything.
  ImportHook(HMODULE module, const char* library, const char* function,
             void* replacement) {
    // Addresses inside the image headers are offsets from the load address, so each one is added
    // to this base before it is used.
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(
        base + imports.VirtualAddress);
    // The descriptor array carries no count; an entry whose Name is zero ends it.
    for (; descriptor->Name != 0; ++descriptor) {
      // DLL names compare without regard to case, since a linker may record GDI32.dll or
      // gdi32.dll. The function name further down must match exactly.
      if (::lstrcmpiA(reinterpret_cast<char*>(base + descriptor->Name),
                      library) != 0) {
        continue;
      }
      // Two parallel arrays describe the imports. The loader overwrites the FirstThunk one with
      // function addresses, so the names can be read only from the OriginalFirstThunk one; both
      // pointers must advance together for a name to lead to its own slot.
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
          base + descriptor->OriginalFirstThunk);
      auto* slots =
          reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        // An import by ordinal has no name: its value holds a number, not an offset, and following
        // it as a pointer would read arbitrary memory.
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(
            base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<char*>(name->Name), function) != 0) {
          continue;
        }
        slot_ = reinterpret_cast<void**>(&slots->u1.Function);
        // The old address has to be saved before Write replaces it, because the destructor puts it
        // back from here.
        original_ = *slot_;
        Write(replacement);
        return;
      }
    }
  }
  // Restores the import, so the module must still be loaded at this point. Hooks that are locals
  // of a test body go before TearDown runs, so what the fixture frees afterwards calls GDI
  // directly and is not counted.
  ~ImportHook() {
    if (slot_ != nullptr) Write(original_);
  }
  // A copy would write the original address back while the other object still counts on its
  // replacement.
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;

  bool hooked() const { return slot_ != nullptr; }

 private:
  // The page holding the import slot can be read-only, so it is made writable for one
  // pointer-sized store and then given its former protection. The last call reuses the variable
  // for its output because VirtualProtect fails without a place to store the old value.
  void Write(void* value) {
    DWORD protection = 0;
    ::VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &protection);
    *slot_ = value;
    ::VirtualProtect(slot_, sizeof(void*), protection, &protection);
  }

  // Address of the patched import slot inside the module; null means that nothing was hooked and
  // nothing is to be restored.
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// ---------------------------------------------------------------------------
// The demo's windows.

INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  // TRUE for WM_INITDIALOG lets the system set the default focus; FALSE for all other messages
  // leaves them to the standard dialog handling.
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The parent of the bars answers the toolbar's tip callbacks with the
// demo's built-in tips, as the demo's main window does.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == TTN_GETDISPINFOW) {
      // The toolbar passes the button's command ID in idFrom. The pointer stored below is read
      // after this procedure returns, so the tip has to be a string that outlives the call. With
      // no tip for the ID, the structure goes back as it came.
      const wchar_t* tip = demo::BuiltInToolTip(header->idFrom);
      if (tip != nullptr) {
        reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText =
            const_cast<wchar_t*>(tip);
      }
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The tooltip windows the dialog owns. (Named callbacks: a lambda is no
// stdcall function in a 32-bit build.)
struct ToolTipSearch {
  HWND owner;
  std::vector<HWND> found;
};

BOOL CALLBACK FindOwnedToolTip(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ToolTipSearch*>(data);
  wchar_t name[64];
  // The owner is compared first, so the class name is fetched only for windows of this dialog. A
  // tooltip is a top-level window that is owned by the dialog and is not its child, so a search of
  // the child windows would miss it.
  if (::GetWindow(window, GW_OWNER) == search->owner &&
      ::GetClassNameW(window, name, 64) > 0 &&
      ::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0) {
    search->found.push_back(window);
  }
  // TRUE keeps the enumeration going after a hit, so that a second tooltip window is found too and
  // the tests can tell one from several.
  return TRUE;
}

// Sees only windows of the calling thread, so it must run on the thread that created the dialog.
// The enumeration is synchronous, which lets the callback write into a local.
std::vector<HWND> OwnedToolTips(HWND dialog) {
  ToolTipSearch search{dialog, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), FindOwnedToolTip,
                      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CountWindow(HWND, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return TRUE;
}

// Counts the thread's top-level windows, hidden ones included, so a tooltip window left behind by
// a switch raises the number.
int ThreadWindowCount() {
  int count = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow,
                      reinterpret_cast<LPARAM>(&count));
  return count;
}

// The tooltip finds a tool by the pair of owner window and ID. For the dialog, the ID is the
// control's window handle; for a toolbar, it is the button's command ID. A null tooltip, or a pair
// it does not know, gives an empty text.
std::wstring ToolTipText(HWND tooltip, HWND owner, UINT_PTR id) {
  if (tooltip == nullptr) return L"";
  wchar_t text[1024] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = owner;
  tool.uId = id;
  tool.lpszText = text;
  ::SendMessageW(tooltip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// With byPosition false, item is a command ID; with true, it is a zero-based position, the way to
// reach a popup, which is not looked up by a command ID here. The text keeps its & marks and the
// tab before the shortcut.
std::wstring MenuText(HMENU menu, UINT item, bool byPosition) {
  wchar_t text[256] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = text;
  // On input this is the capacity of the buffer in characters, terminator included.
  info.cch = 256;
  ::GetMenuItemInfoW(menu, item, byPosition, &info);
  return text;
}

// The ink a control prints (WM_PRINTCLIENT) into a white bitmap of its own
// size: the extent of its dark pixels, {0, 0} when there are none.
SIZE InkExtent(HWND control) {
  RECT client;
  ::GetClientRect(control, &client);
  // A client rectangle starts at 0, 0, so its right and bottom edges are the width and the height.
  const int width = client.right;
  const int height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel, rows need no padding, so the pixel at x, y starts at byte (y * width + x)
  // * 4. In a bitmap 20 wide, the pixel at 3, 2 starts at byte 172.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // A DIB section exposes its pixels as memory through bits, so the scan below can read them
  // without copying the bitmap out.
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The earlier bitmap is kept so it can be selected back after the scan; GDI does not delete a
  // bitmap that is still selected into a device context.
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                 PRF_CLIENT);
  ::GdiFlush();
  // The bounds start inside out, so the first dark pixel sets all four. If right is still -1 after
  // the scan, no dark pixel was met.
  int left = width, top = height, right = -1, bottom = -1;
  // GDI may batch its drawing calls; the flush just before this makes sure that they have reached
  // the memory read here.
  const auto* pixels = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
      // Dark means that blue, green and red add up to less than 288. Black gives 0 and white 765;
      // a grey of 96, 96, 96 gives exactly 288 and no longer counts, which leaves out the pale
      // edges of smoothed text.
      if (p[0] + p[1] + p[2] < 3 * 96) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  ::DeleteObject(bitmap);
  if (right < 0) return SIZE{0, 0};
  // Both bounds are inclusive, hence the one added: ink from column 3 to column 10 is 8 wide.
  return SIZE{right - left + 1, bottom - top + 1};
}

// One control as Read finds it. The equality leaves out the font handle, so a check that needs the
// very same handle has to compare it separately, as Shows does for the built-in texts.
struct ControlView {
  std::wstring text;
  std::wstring tip;
  std::wstring face;
  // The lfHeight of the font, in pixels; a negative value gives the character height, which is the
  // form Shows computes from a point size.
  LONG height = 0;
  HFONT font = nullptr;
  // The same text, tip and font as a person sees them; the font may be
  // another handle of the same face and height.
  bool operator==(const ControlView& o) const {
    return text == o.text && tip == o.tip && face == o.face &&
           height == o.height;
  }
};

// Everything a person sees of the demo's windows.
struct View {
  // The caption of the Find dialog, not of the parent window, whose title is empty.
  std::wstring caption;
  std::map<int, ControlView> controls;
  std::map<int, std::wstring> menu;  // command IDs; popups as -1 - position
  std::map<int, std::wstring> toolLabels, toolTips;
  std::map<int, std::wstring> functionLabels, functionTips;
  std::vector<std::wstring> tabs;
  bool operator==(const View& o) const {
    return caption == o.caption && controls == o.controls && menu == o.menu &&
           toolLabels == o.toolLabels && toolTips == o.toolTips &&
           functionLabels == o.functionLabels &&
           functionTips == o.functionTips && tabs == o.tabs;
  }
};

// Where two views differ, for failure messages.
std::string Differences(const View& a, const View& b) {
  // Each entry gives the value of a first and that of b second, separated by a slash. An empty
  // result means that no difference was found among the items walked here; the tests decide
  // equality with View's own operator.
  std::string out;
  auto texts = [&](const std::string& what, const std::wstring& x,
                   const std::wstring& y) {
    if (x != y) out += "\n  " + what + ": \"" + Narrow(x) + "\" / \"" + Narrow(y) + "\"";
  };
  auto maps = [&](const std::string& what, const std::map<int, std::wstring>& x,
                  const std::map<int, std::wstring>& y) {
    for (const auto& [key, value] : x) {
      texts(what + " " + std::to_string(key), value,
            y.count(key) != 0 ? y.at(key) : std::wstring());
    }
  };
  texts("caption", a.caption, b.caption);
  for (const auto& [id, control] : a.controls) {
    // Throws if b lacks the control, so both views must cover the same IDs. Views from Read do, as
    // it fills them from the same key tables each time.
    const ControlView& other = b.controls.at(id);
    const std::string name = "control " + std::to_string(id);
    texts(name + " text", control.text, other.text);
    texts(name + " tip", control.tip, other.tip);
    texts(name + " face", control.face, other.face);
    if (control.height != other.height) {
      out += "\n  " + name + " font differs";
    }
  }
  maps("menu", a.menu, b.menu);
  maps("tool label", a.toolLabels, b.toolLabels);
  maps("tool tip", a.toolTips, b.toolTips);
  maps("function label", a.functionLabels, b.functionLabels);
  maps("function tip", a.functionTips, b.functionTips);
  for (std::size_t i = 0; i < a.tabs.size() && i < b.tabs.size(); ++i) {
    texts("tab " + std::to_string(i), a.tabs[i], b.tabs[i]);
  }
  return out;
}

// Builds the demo's windows anew for each test. The usual path is Load, which fills root_, then
// Apply, which carries its records through the bindings to the windows, then Read, which collects
// what the windows now hold. Loading alone changes no window.
class Win32ReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the variable, the run is accepted under whatever code page it has. With it, a
    // mismatch fails every test of the fixture before its body, so a run meant for 932 cannot pass
    // unnoticed under 1252.
    if (const char* expected = std::getenv("VESK_EXPECT_ACP")) {
      ASSERT_EQ(::GetACP(), static_cast<UINT>(std::atoi(expected)))
          << "the run's ANSI code page is not the one it is meant to test";
    }
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.hInstance = instance;
    // The class stays registered for the life of the process, so from the second test on the
    // registration fails and the existing class is used. That is why the window is checked below
    // and not the registration.
    windowClass.lpszClassName = L"VeskReadBackParent";
    ::RegisterClassW(&windowClass);
    parent_ = ::CreateWindowExW(0, L"VeskReadBackParent", L"", WS_OVERLAPPEDWINDOW,
                                0, 0, 400, 300, nullptr, nullptr, instance,
                                nullptr);
    ASSERT_NE(parent_, nullptr) << ::GetLastError();
    // A modeless dialog owned by parent_, so destroying the parent destroys it as well, and
    // TearDown needs no separate call for it.
    dialog_ = ::CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_FIND),
                                   parent_, QuietDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    // This menu is never attached to a window, so no window frees it; TearDown has to.
    menu_ = ::LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU));
    ASSERT_NE(menu_, nullptr);
    toolBar_ = demo::CreateToolBar(parent_);
    functionBar_ = demo::CreateFunctionBar(parent_);
    tabs_ = demo::CreateSheetTabs(parent_);
    ASSERT_TRUE(toolBar_ && functionBar_ && tabs_);
    root_ = NewRoot();
  }

  void TearDown() override {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so each handle may still be
    // null here.
    if (menu_ != nullptr) ::DestroyMenu(menu_);
    if (parent_ != nullptr) ::DestroyWindow(parent_);
  }

  // Loads `file` under `codePage` (0: as the process is).
  void Load(const std::string& file, int codePage = 0) {
    if (codePage != 0) {
      // The scope covers only the load. The texts are kept in that code page, so a later Apply
      // outside the scope has to be told which one it was.
      CodePageScope scope(codePage);
      ASSERT_EQ(root_->Initialize(file.c_str()), 1) << file;
    } else {
      ASSERT_EQ(root_->Initialize(file.c_str()), 1) << file;
    }
  }

  // What a host does after each switch (the demo's ApplyLanguage).
  void Apply(int codePage = 0) {
    // An ASSERT that fails in this helper returns from the helper only; the test that called it
    // goes on to its own checks, with the remaining windows not updated.
    VeskRef<CVeskLocalizeInfoDialog1> record;
    root_->GetDialog("Find", record.Receive());
    ASSERT_EQ(dialogBinding_.Apply(dialog_, record.Get(), demo::kFindControls,
                                   demo::kFindFunctions, codePage),
              1);
    ASSERT_EQ(menuBinding_.Apply(menu_, root_.Get(), demo::kMenuCommands,
                                 demo::kMenuPopups, codePage),
              1);
    // One sheet record feeds both bars. The kind passed to each Apply decides whether the tool
    // buttons or the function bar are taken from it, so the two bars need a binding each.
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    root_->GetSheet(demo::kSheetId, sheet.Receive());
    ASSERT_EQ(toolBinding_.Apply(toolBar_, sheet.Get(), demo::kToolButtons,
                                 VESKWIN32_BAR_TOOL_BUTTONS, codePage),
              1);
    ASSERT_EQ(functionBinding_.Apply(functionBar_, sheet.Get(),
                                     demo::kFunctionBar,
                                     VESKWIN32_BAR_FUNCTION_BAR, codePage),
              1);
    VeskRef<CVeskLocalizeInfoBook1> book;
    root_->GetBook(demo::kBookId, book.Receive());
    ASSERT_EQ(tabBinding_.Apply(tabs_, book.Get(), demo::kSheetTabs, codePage),
              1);
  }

  View Read() const {
    View view;
    view.caption = WindowText(dialog_);
    const std::vector<HWND> tips = OwnedToolTips(dialog_);
    EXPECT_LE(tips.size(), 1u) << "one tooltip window per dialog";
    // Before the companion has made a tooltip, or after it was released, there is none; the null
    // handle then makes each control's tip read as empty.
    HWND tooltip = tips.empty() ? nullptr : tips.front();
    auto readControl = [&](int id) {
      HWND control = ::GetDlgItem(dialog_, id);
      ControlView c;
      c.text = WindowText(control);
      c.tip = ToolTipText(tooltip, dialog_, reinterpret_cast<UINT_PTR>(control));
      c.font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
      LOGFONTW font{};
      // GetObjectW returns the number of bytes it stored, or 0 for a handle that is no longer
      // valid. This catches a control left with a font that was freed too early.
      EXPECT_EQ(::GetObjectW(c.font, sizeof font, &font),
                static_cast<int>(sizeof font))
          << "control " << id << " uses a font that does not exist";
      c.face = font.lfFaceName;
      c.height = font.lfHeight;
      view.controls[id] = c;
    };
    for (const VeskWin32ControlKey& key : demo::kFindControls) readControl(key.controlId);
    for (const VeskWin32ControlKey& key : demo::kFindFunctions) readControl(key.controlId);
    for (const VeskWin32ItemKey& key : demo::kMenuCommands) {
      view.menu[key.item] = MenuText(menu_, static_cast<UINT>(key.item), false);
    }
    for (int position = 0; position < ::GetMenuItemCount(menu_); ++position) {
      // Positions 0, 1 and 2 become keys -1, -2 and -3, so the popups share one map with the
      // commands without meeting their positive IDs.
      view.menu[-1 - position] = MenuText(menu_, static_cast<UINT>(position), true);
    }
    auto readBar = [](HWND bar, vesk::ArrayView<VeskWin32ItemKey> keys,
                      std::map<int, std::wstring>* labels,
                      std::map<int, std::wstring>* barTips) {
      HWND barTooltip = reinterpret_cast<HWND>(::SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
      for (const VeskWin32ItemKey& key : keys) {
        // TB_GETBUTTONTEXTW takes no buffer size, so this array must be longer than any label
        // shown. A button without a text leaves it untouched, and the zeroed start makes that an
        // empty label.
        wchar_t label[256] = {};
        ::SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(key.item),
                       reinterpret_cast<LPARAM>(label));
        (*labels)[key.item] = label;
        (*barTips)[key.item] = ToolTipText(barTooltip, bar, static_cast<UINT_PTR>(key.item));
      }
    };
    readBar(toolBar_, demo::kToolButtons, &view.toolLabels, &view.toolTips);
    readBar(functionBar_, demo::kFunctionBar, &view.functionLabels,
            &view.functionTips);
    const int tabCount = static_cast<int>(::SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < tabCount; ++i) {
      wchar_t label[256] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = label;
      item.cchTextMax = 256;
      ::SendMessageW(tabs_, TCM_GETITEMW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
      view.tabs.push_back(label);
    }
    return view;
  }

  HWND parent_ = nullptr;
  HWND dialog_ = nullptr;
  HMENU menu_ = nullptr;
  HWND toolBar_ = nullptr;
  HWND functionBar_ = nullptr;
  HWND tabs_ = nullptr;
  VeskRef<CVeskLocalizeInfo1> root_;
  // The bindings are members, so they outlive TearDown: the windows are destroyed while the
  // bindings still exist, and only then do the bindings go. Each keeps the state of one window,
  // which is why the two toolbars do not share one.
  CVeskWin32Dialog dialogBinding_;
  CVeskWin32Menu menuBinding_;
  CVeskWin32ToolBar toolBinding_;
  CVeskWin32ToolBar functionBinding_;
  CVeskWin32Tabs tabBinding_;
};

// What a language shows: each dialog control's text and tip, the menu, the
// bars' labels and tips, the tab labels.
struct ExpectedControl {
  // A control ID in the dialog lists, but a command ID where the same struct describes the toolbar
  // and the function bar.
  int id;
  const wchar_t* text;
  const wchar_t* tip;
};
struct ExpectedItem {
  int item;
  const wchar_t* text;
};
// Tables of plain literals that Shows compares with a View. Its texts must not be null, since they
// are compared as strings; only labelFace may be, and labelPoints is then not read.
struct Expected {
  const wchar_t* caption;
  std::vector<ExpectedControl> controls;
  const wchar_t* labelFace;  // of LabelWhat; null: the dialog's own font
  int labelPoints;
  std::vector<ExpectedItem> menu;  // popups as -1 - position
  std::vector<ExpectedControl> tools;
  std::vector<ExpectedControl> functions;
  std::vector<const wchar_t*> tabs;
};

// The F9 label is expected as "Calculat", the eight letters that the function bar shows, so
// completing the word here would make the check fail.
const Expected kEnglish = {
    L"Find Entry",
    {{IDC_SIDE_LABEL, L"Search", L""},
     {IDC_LABEL_WHAT, L"Find what:", L""},
     {IDC_EDIT_WHAT, L"", L"Text to look for"},
     {IDC_MATCH_CASE, L"Match case", L"Tell upper and lower case apart"},
     {IDC_GROUP_DIRECTION, L"Direction", L""},
     {IDC_UP, L"Up", L""},
     {IDC_DOWN, L"Down", L""},
     {IDOK, L"Find Next", L"Find the next match"},
     {IDCANCEL, L"Cancel", L""},
     {IDC_FUNCTION_F3, L"Next", L"Find the next match"},
     {IDC_FUNCTION_F4, L"Previous", L"Find the previous match"}},
    L"Segoe UI",
    9,
    {{-1, L"&File"},
     {-2, L"&Edit"},
     {-3, L"&Language"},
     {IDM_FILE_OPEN, L"&Open...\tCtrl+O"},
     {IDM_FILE_SAVE, L"&Save\tCtrl+S"},
     {IDM_FILE_CLOSE, L"&Close"},
     {IDM_EDIT_FIND, L"&Find...\tCtrl+F"}},
    {{IDM_FILE_SAVE, L"Save", L"Save the ledger"},
     {IDM_FILE_PRINT, L"Print", L"Print the sheet"}},
    {{IDM_FUNCTION_F1, L"Help", L"Show help"},
     {IDM_FUNCTION_F2, L"Edit", L"Edit the selected entry"},
     {IDM_FUNCTION_F5, L"Refresh", L"Read the entries again"},
     {IDM_FUNCTION_F9, L"Calculat", L"Recalculate every total"}},
    {L"Summary", L"Detail", L"Notes"},
};

// The F9 label 再計算す is four characters, eight bytes in Shift_JIS; 再計算する would take ten. The third
// popup keeps "&Language" in this table as in the English one.
const Expected kJapanese = {
    L"明細の検索",
    {{IDC_SIDE_LABEL, L"検索", L""},
     {IDC_LABEL_WHAT, L"検索する文字列:", L""},
     {IDC_EDIT_WHAT, L"", L"探す文字列"},
     {IDC_MATCH_CASE, L"大文字と小文字を区別する", L"英字の大文字と小文字を区別します"},
     {IDC_GROUP_DIRECTION, L"検索する方向", L""},
     {IDC_UP, L"上へ", L""},
     {IDC_DOWN, L"下へ", L""},
     {IDOK, L"次を検索", L"次の一致を探します"},
     {IDCANCEL, L"キャンセル", L"検索をやめます"},
     {IDC_FUNCTION_F3, L"次へ", L"次の一致を探します"},
     {IDC_FUNCTION_F4, L"前へ戻る", L"前の一致を探します"}},
    L"MS UI Gothic",
    9,
    {{-1, L"ファイル(&F)"},
     {-2, L"編集(&E)"},
     {-3, L"&Language"},
     {IDM_FILE_OPEN, L"開く(&O)...\tCtrl+O"},
     {IDM_FILE_SAVE, L"上書き保存(&S)\tCtrl+S"},
     {IDM_FILE_CLOSE, L"閉じる(&C)"},
     {IDM_EDIT_FIND, L"検索(&F)...\tCtrl+F"}},
    {{IDM_FILE_SAVE, L"保存", L"台帳を保存します"},
     {IDM_FILE_PRINT, L"印刷", L"シートを印刷します"}},
    {{IDM_FUNCTION_F1, L"ヘルプ", L"ヘルプを表示します"},
     {IDM_FUNCTION_F2, L"編集", L"選択した明細を編集します"},
     {IDM_FUNCTION_F5, L"再表示", L"明細を読み直します"},
     {IDM_FUNCTION_F9, L"再計算す", L"すべての合計を計算し直します"}},
    {L"集計", L"明細", L"メモ"},
};

// The demo's own texts: its resources, its built-in tips.
const Expected kBuiltIn = {
    L"Find",
    {{IDC_SIDE_LABEL, L"Search", L""},
     {IDC_LABEL_WHAT, L"Fi&nd what:", L""},
     {IDC_EDIT_WHAT, L"", L"The text to find"},
     {IDC_MATCH_CASE, L"Match &case", L""},
     {IDC_GROUP_DIRECTION, L"Direction", L""},
     {IDC_UP, L"&Up", L""},
     {IDC_DOWN, L"&Down", L""},
     {IDOK, L"&Find Next", L""},
     {IDCANCEL, L"Cancel", L""},
     {IDC_FUNCTION_F3, L"F3", L""},
     {IDC_FUNCTION_F4, L"F4", L""}},
    nullptr,
    0,
    {{-1, L"&File"},
     {-2, L"&Edit"},
     {-3, L"&Language"},
     {IDM_FILE_OPEN, L"&Open...\tCtrl+O"},
     {IDM_FILE_SAVE, L"&Save\tCtrl+S"},
     {IDM_FILE_CLOSE, L"&Close"},
     {IDM_EDIT_FIND, L"&Find...\tCtrl+F"}},
    {{IDM_FILE_SAVE, L"Save", L"Save the file"},
     {IDM_FILE_PRINT, L"Print", L"Print the sheet"}},
    {{IDM_FUNCTION_F1, L"Help", L""},
     {IDM_FUNCTION_F2, L"Edit", L""},
     {IDM_FUNCTION_F5, L"Refresh", L""},
     {IDM_FUNCTION_F9, L"Recalc", L""}},
    {L"Summary", L"Details", L"Notes"},
};

// Compares what the windows show with what the language should show; the
// negative test below relies on this failing for mojibake.
::testing::AssertionResult Shows(const View& view, const Expected& expected,
                                 HWND dialog) {
  // The differences are gathered and reported together, so one failing run shows every wrong text
  // and not just the first.
  std::string problems;
  auto check = [&](const std::string& what, const std::wstring& seen,
                   const wchar_t* wanted) {
    if (seen != wanted) {
      problems += "\n  " + what + ": shows \"" + Narrow(seen) + "\", expected \"" +
                  Narrow(wanted) + "\"";
    }
  };
  check("caption", view.caption, expected.caption);
  for (const ExpectedControl& c : expected.controls) {
    // Throws for an ID that Read did not collect, so a control added to an expected table must
    // also be in the demo's key tables.
    const ControlView& seen = view.controls.at(c.id);
    check("control " + std::to_string(c.id) + " text", seen.text, c.text);
    check("control " + std::to_string(c.id) + " tip", seen.tip, c.tip);
  }
  const ControlView& label = view.controls.at(IDC_LABEL_WHAT);
  if (expected.labelFace != nullptr) {
    check("LabelWhat font", label.face, expected.labelFace);
    // A negative height asks Windows for a character height in pixels. Points are 72 to the inch:
    // 9 points at 96 DPI are 9 * 96 / 72 = 12, so -12 is expected.
    const LONG height = -::MulDiv(expected.labelPoints,
                                  ScreenDpi(), 72);
    if (label.height != height) {
      problems += "\n  LabelWhat font height " + std::to_string(label.height) +
                  ", expected " + std::to_string(height);
    }
  } else {
    // The host's own font itself, not a copy of it, on every control.
    const HFONT own = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    // Goes over every control that was read, so one that still has a font made for an earlier
    // language is reported even if its text is right.
    for (const auto& [id, control] : view.controls) {
      if (control.font != own) {
        problems += "\n  control " + std::to_string(id) + " does not use the dialog's font";
      }
    }
  }
  for (const ExpectedItem& item : expected.menu) {
    check("menu item " + std::to_string(item.item), view.menu.at(item.item), item.text);
  }
  for (const ExpectedControl& b : expected.tools) {
    check("tool button " + std::to_string(b.id), view.toolLabels.at(b.id), b.text);
    check("tool tip " + std::to_string(b.id), view.toolTips.at(b.id), b.tip);
  }
  for (const ExpectedControl& b : expected.functions) {
    check("function " + std::to_string(b.id), view.functionLabels.at(b.id), b.text);
    check("function tip " + std::to_string(b.id), view.functionTips.at(b.id), b.tip);
  }
  for (std::size_t i = 0; i < expected.tabs.size(); ++i) {
    // A tab that does not exist counts as an empty label and so shows up as a mismatch, without
    // reading past the end of the list.
    check("tab " + std::to_string(i),
          i < view.tabs.size() ? view.tabs[i] : std::wstring(), expected.tabs[i]);
  }
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}

TEST_F(Win32ReadBack, EnglishShowsTheEnglishFile) {
  Load(SampleFile("sample-en.xml"));
  Apply();
  EXPECT_TRUE(Shows(Read(), kEnglish, dialog_));
}

// Under ANSI code page 1252 as under 932: the file is served in Shift_JIS
// and reaches the windows as UTF-16.
TEST_F(Win32ReadBack, JapaneseServedInShiftJisShowsWhateverTheAnsiCodePage) {
  // The scope stays open over Apply as well as Load. Apply gives the bindings code page 0 here, so
  // the process code page must still be the one the texts were loaded in.
  CodePageScope scope(VESK_CP_SHIFT_JIS);
  Load(SampleFile("sample-ja.xml"));
  Apply();
  EXPECT_TRUE(Shows(Read(), kJapanese, dialog_));
}

// The texts are in the code page of the load; a host that changes the
// process code page afterwards names that one.
TEST_F(Win32ReadBack, CodePageOfTheLoadGivenExplicitly) {
  Load(SampleFile("sample-ja.xml"), VESK_CP_SHIFT_JIS);
  // Puts a different process code page in force while the windows are filled. Read as 1252, the
  // bytes 93 FA of 日 would become a quotation mark and ú, so the texts come out right only because
  // the next line names Shift_JIS.
  CodePageScope scope(1252);
  Apply(VESK_CP_SHIFT_JIS);
  EXPECT_TRUE(Shows(Read(), kJapanese, dialog_));
}

TEST_F(Win32ReadBack, ModeOffBringsBackEveryOriginalAndSwitchingBackRepeats) {
  // Done before the first reading because the host's default tip for the edit control comes from
  // the binding. Without this call the starting view would lack that tip and could not equal the
  // one taken with localisation off.
  dialogBinding_.Apply(dialog_, nullptr, demo::kFindControls, demo::kFindFunctions);
  const View builtIn = Read();
  EXPECT_TRUE(Shows(builtIn, kBuiltIn, dialog_));

  Load(SampleFile("sample-en.xml"));
  Apply();
  const View english = Read();
  EXPECT_TRUE(Shows(english, kEnglish, dialog_));
  {
    // The block ends the Shift_JIS scope before localisation is turned off, so the built-in and
    // English steps that follow run under the process's earlier code page.
    CodePageScope scope(VESK_CP_SHIFT_JIS);
    Load(SampleFile("sample-ja.xml"));
    Apply();
    EXPECT_TRUE(Shows(Read(), kJapanese, dialog_));
  }
  // The Japanese file is still loaded here. The switch alone does not touch the windows; the Apply
  // that follows puts the originals back.
  ASSERT_EQ(root_->SetLocalizeMode(0), 1);
  Apply();
  EXPECT_TRUE(Read() == builtIn) << "localisation off differs from the start:"
                                 << Differences(Read(), builtIn);
  // View's equality accepts another font of the same face and height; this check also demands that
  // each control uses the dialog's own font handle again.
  EXPECT_TRUE(Shows(Read(), kBuiltIn, dialog_));

  // Localisation is not turned on by a separate call: loading a file again is expected to be
  // enough after the mode was set to 0.
  Load(SampleFile("sample-en.xml"));
  Apply();
  EXPECT_TRUE(Read() == english) << "English again differs from English first:"
                                 << Differences(Read(), english);
}

TEST_F(Win32ReadBack, AThousandSwitchesLeakNoFontAndNoWindow) {
  // Gives the handle of the DLL already in the process without loading it or adding a reference.
  // The hooks need this loaded image, as they patch its import table in place.
  HMODULE companion = ::GetModuleHandleW(L"VeskLocalizeWin32.dll");
  ASSERT_NE(companion, nullptr);
  ImportHook create(companion, "gdi32.dll", "CreateFontIndirectW",
                    reinterpret_cast<void*>(&CountingCreateFont));
  ImportHook remove(companion, "gdi32.dll", "DeleteObject",
                    reinterpret_cast<void*>(&CountingDeleteObject));
  ASSERT_TRUE(create.hooked() && remove.hooked());
  LiveFonts().clear();

  // Two roots are loaded once, outside the loop, so that the loop measures switching alone and not
  // the parsing of files.
  auto english = NewRoot();
  auto japanese = NewRoot();
  ASSERT_EQ(english->Initialize(SampleFile("sample-en.xml").c_str()), 1);
  {
    CodePageScope scope(VESK_CP_SHIFT_JIS);
    ASSERT_EQ(japanese->Initialize(SampleFile("sample-ja.xml").c_str()), 1);
  }
  // Touches the dialog only. A null root leaves the record null, which stands for localisation off
  // and brings back the host's own texts and fonts.
  auto applyFrom = [&](CVeskLocalizeInfo1* root, int codePage) {
    VeskRef<CVeskLocalizeInfoDialog1> record;
    if (root != nullptr) root->GetDialog("Find", record.Receive());
    dialogBinding_.Apply(dialog_, record.Get(), demo::kFindControls,
                         demo::kFindFunctions, codePage);
  };
  // Taken before the companion makes its first font, so that the count after Release has to come
  // back to this value or less.
  const DWORD gdiBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  applyFrom(japanese.Get(), VESK_CP_SHIFT_JIS);
  const std::size_t japaneseFonts = LiveFonts().size();
  // Counted after the first switch, when the dialog's tooltip window already exists; any further
  // window made in the loop would then show.
  const int windows = ThreadWindowCount();
  // LabelWhat's font, and the rotated one of SideLabel.
  EXPECT_EQ(japaneseFonts, 2u);
  // Each round goes to English, Japanese, off and Japanese again, and so ends in the state it
  // began in. A single leaked font would make the count differ in the very round where it
  // happened.
  for (int i = 0; i < 1000; ++i) {
    applyFrom(english.Get(), 0);
    applyFrom(japanese.Get(), VESK_CP_SHIFT_JIS);
    ASSERT_EQ(LiveFonts().size(), japaneseFonts) << "after switch " << i;
    applyFrom(nullptr, 0);
    // Zero, although the dialog still has a font: its own was made with the dialog and not through
    // the hooked import, so it was never in the set.
    ASSERT_EQ(LiveFonts().size(), 0u) << "localisation off, switch " << i;
    applyFrom(japanese.Get(), VESK_CP_SHIFT_JIS);
  }
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_EQ(OwnedToolTips(dialog_).size(), 1u);
  dialogBinding_.Release();
  EXPECT_EQ(LiveFonts().size(), 0u);
  EXPECT_TRUE(OwnedToolTips(dialog_).empty());
  // Where Windows counts GDI objects (Wine answers 0), it agrees.
  const DWORD gdiAfter = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  // A zero at the start means that the system does not count, and comparing against it would say
  // nothing.
  if (gdiBefore != 0) {
    EXPECT_LE(gdiAfter, gdiBefore);
  }
}

TEST_F(Win32ReadBack, DestroyingTheDialogFreesItsFontsAndTooltip) {
  HMODULE companion = ::GetModuleHandleW(L"VeskLocalizeWin32.dll");
  ImportHook create(companion, "gdi32.dll", "CreateFontIndirectW",
                    reinterpret_cast<void*>(&CountingCreateFont));
  ImportHook remove(companion, "gdi32.dll", "DeleteObject",
                    reinterpret_cast<void*>(&CountingDeleteObject));
  ASSERT_TRUE(create.hooked() && remove.hooked());
  LiveFonts().clear();
  Load(SampleFile("sample-en.xml"));
  Apply();
  ASSERT_GT(LiveFonts().size(), 0u);
  // Fetched while the dialog lives; after the destruction the handle is needed to check that this
  // very window is gone.
  HWND tooltip = dialogBinding_.GetToolTipWindow();
  ASSERT_TRUE(::IsWindow(tooltip));
  ::DestroyWindow(dialog_);
  // Nothing called Release: the binding is expected to notice the end of its window and to free
  // its fonts and tooltip by itself.
  EXPECT_EQ(LiveFonts().size(), 0u);
  EXPECT_FALSE(::IsWindow(tooltip));
  EXPECT_EQ(dialogBinding_.GetWindow(), nullptr);
  // The binding takes the next dialog as a new one.
  dialog_ = ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                                 MAKEINTRESOURCEW(IDD_FIND), parent_,
                                 QuietDialogProc, 0);
  // Runs all the bindings again. Only the dialog is new; the menu, bars and tabs get the same
  // English texts a second time, which must not change what they show.
  Apply();
  EXPECT_TRUE(Shows(Read(), kEnglish, dialog_));
}

TEST_F(Win32ReadBack, ReleasePutsBackTheOriginals) {
  // Gives the dialog the host's default tip before the starting view is read, as a host without a
  // file would show it.
  dialogBinding_.Apply(dialog_, nullptr, demo::kFindControls);
  menuBinding_.Apply(menu_, nullptr, demo::kMenuCommands, demo::kMenuPopups);
  const View builtIn = Read();
  Load(SampleFile("sample-en.xml"));
  Apply();
  dialogBinding_.Release();
  menuBinding_.Release();
  toolBinding_.Release();
  functionBinding_.Release();
  tabBinding_.Release();
  View view = Read();
  // Released, the dialog shows no tip at all, the host's default included.
  EXPECT_EQ(view.controls.at(IDC_EDIT_WHAT).tip, L"");
  // The tip was checked on its own above, so the starting value is copied in here; otherwise this
  // one known difference would fail the comparison of all the rest.
  view.controls.at(IDC_EDIT_WHAT).tip = builtIn.controls.at(IDC_EDIT_WHAT).tip;
  EXPECT_TRUE(view == builtIn) << Differences(view, builtIn);
}

// A button with an image and no label of its own gets the file's tip but
// never a label, which would change the toolbar's layout.
TEST_F(Win32ReadBack, ImageOnlyToolButtonGetsTheTipAndNoLabel) {
  HWND bar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | TBSTYLE_TOOLTIPS, 0, 0, 0, 0, parent_,
                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(bar, nullptr);
  ::SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON button{};
  button.iBitmap = STD_FILESAVE;
  // The same command ID as in the demo's toolbar, so the demo's key table finds this button and
  // ParentProc has a built-in tip for it.
  button.idCommand = IDM_FILE_SAVE;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON;
  // -1 means that the button has no string, which is the state the test is about.
  button.iString = -1;
  ::SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  Load(SampleFile("sample-en.xml"));
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root_->GetSheet(demo::kSheetId, sheet.Receive());
  CVeskWin32ToolBar binding;
  // The key table also names the print button, which this bar does not have; Apply is expected to
  // succeed all the same.
  ASSERT_EQ(binding.Apply(bar, sheet.Get(), demo::kToolButtons), 1);
  wchar_t label[64] = {};
  ::SendMessageW(bar, TB_GETBUTTONTEXTW, IDM_FILE_SAVE, reinterpret_cast<LPARAM>(label));
  EXPECT_STREQ(label, L"");
  HWND tooltip = reinterpret_cast<HWND>(::SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
  EXPECT_EQ(ToolTipText(tooltip, bar, IDM_FILE_SAVE), L"Save the ledger");
  binding.Release();
  // After the release the tip comes from the host again: ParentProc answers with the built-in text
  // in place of the file's.
  EXPECT_EQ(ToolTipText(tooltip, bar, IDM_FILE_SAVE), L"Save the file");
}

// The side label's text is turned by the file's Direction: taller than
// wide while turned either way, as it was again with localisation off.
TEST_F(Win32ReadBack, DirectionTurnsTheStaticsTextAndOffPutsItBack) {
  HWND side = ::GetDlgItem(dialog_, IDC_SIDE_LABEL);
  dialogBinding_.Apply(dialog_, nullptr, demo::kFindControls);
  const SIZE normal = InkExtent(side);
  // The checks below tell turned text by its being taller than wide, so they mean something only
  // if the upright text is wider than tall.
  ASSERT_GT(normal.cx, normal.cy) << "the static prints no upright text";
  for (const char* direction : {"LRotate", "RRotate"}) {
    // The file gives the label the same word as the resources and names no font, so the extents
    // before and after turning can be compared.
    TempFile file(vesk::test::LocalizeFile(
        std::string("<Dialog ID=\"Find\"><Static ID=\"SideLabel\"><Text>Search"
                    "</Text><Direction>") +
        direction + "</Direction></Static></Dialog>"));
    ASSERT_EQ(root_->Initialize(file.path()), 1);
    Apply();
    const SIZE turned = InkExtent(side);
    EXPECT_GT(turned.cy, turned.cx) << direction;
    // The height of the turned text should equal the width of the upright one. Two pixels are
    // allowed because rotated glyphs are not drawn on exactly the same pixels.
    EXPECT_NEAR(turned.cy, normal.cx, 2) << direction << ": the same text, turned";
  }
  ASSERT_EQ(root_->SetLocalizeMode(0), 1);
  Apply();
  const SIZE back = InkExtent(side);
  EXPECT_EQ(back.cx, normal.cx);
  EXPECT_EQ(back.cy, normal.cy);
}

// A naive host puts the same Shift_JIS bytes through the A functions: under
// ANSI code page 1252 the check must see mojibake; under 932 the same bytes
// happen to show right, which proves that the code page is the difference.
TEST_F(Win32ReadBack, AnsiFunctionsShowMojibakeOutsideCodePage932) {
  CodePageScope scope(VESK_CP_SHIFT_JIS);
  Load(SampleFile("sample-ja.xml"));
  Apply();
  VeskRef<CVeskLocalizeInfoDialog1> record;
  root_->GetDialog("Find", record.Receive());
  ::SetWindowTextA(dialog_, record->GetCaption().c_str());
  for (const VeskWin32ControlKey& key : demo::kFindControls) {
    VeskRef<CVeskLocalizeInfoControl1> control;
    record->GetControl(key.key, control.Receive());
    // A control whose record has no text keeps what Apply gave it, so the loop overwrites only
    // texts that the file supplies.
    if (!control->GetText().empty()) {
      ::SetDlgItemTextA(dialog_, key.controlId, control->GetText().c_str());
    }
  }
  // Everything but the caption and these control texts was set correctly by Apply, so a failure
  // reported here comes from the A functions.
  const ::testing::AssertionResult shown = Shows(Read(), kJapanese, dialog_);
  if (::GetACP() == VESK_CP_SHIFT_JIS) {
    EXPECT_TRUE(shown);
  } else {
    EXPECT_FALSE(shown) << "the check did not see the mojibake";
  }
}

// Fonts from FontName and FontSize: each part the file leaves out, or gives
// as nothing Windows can use, is the control's own.
TEST_F(Win32ReadBack, FontNameAndSizeEachKeepTheControlsOwnWhenMissing) {
  // Read before the first Apply, while the label still has the font it got from the dialog; the
  // cases fall back to this one.
  LOGFONTW own{};
  ::GetObjectW(reinterpret_cast<HFONT>(
                   ::SendDlgItemMessageW(dialog_, IDC_LABEL_WHAT, WM_GETFONT, 0, 0)),
               sizeof own, &own);
  // At 96 DPI this is -(12 * 96 / 72) = -16.
  const LONG twelve = -::MulDiv(12, ScreenDpi(), 72);
  // The cases run one after another on the same dialog, so the order matters: a file with only a
  // face comes after one with 12 points and must bring back the original height, not keep the last
  // one. The long name has 42 characters, while LOGFONTW holds 31 and a terminator.
  struct Case {
    const char* font;
    const wchar_t* face;
    LONG height;
  } cases[] = {
      {"<FontName>Arial</FontName><FontSize>12</FontSize>", L"Arial", twelve},
      {"<FontName>Arial</FontName>", L"Arial", own.lfHeight},
      {"<FontSize>12</FontSize>", own.lfFaceName, twelve},
      {"<FontName></FontName><FontSize>0</FontSize>", own.lfFaceName, own.lfHeight},
      {"<FontSize>-3</FontSize>", own.lfFaceName, own.lfHeight},
      {"<FontSize>5000</FontSize>", own.lfFaceName, own.lfHeight},
      {"<FontName>A face name far longer than Windows allows</FontName>",
       own.lfFaceName, own.lfHeight},
  };
  for (const Case& c : cases) {
    TempFile file(vesk::test::LocalizeFile(
        std::string("<Dialog ID=\"Find\"><Static ID=\"LabelWhat\"><Text>x</Text>") +
        c.font + "</Static></Dialog>"));
    ASSERT_EQ(root_->Initialize(file.path()), 1);
    Apply();
    const ControlView seen = Read().controls.at(IDC_LABEL_WHAT);
    EXPECT_EQ(seen.face, c.face) << c.font;
    EXPECT_EQ(seen.height, c.height) << c.font;
  }
}

// The message box the companion shows, read once it has set up its texts
// (its WM_INITDIALOG has returned) and closed at once.
struct SeenMessageBox {
  std::wstring text;
  std::wstring caption;
  // Kept so that the procedure can pass the call on, and so that the test can remove the hook
  // afterwards.
  HHOOK hook = nullptr;
};
// A global because a hook procedure receives no pointer from its installer; the test and
// CloseMessageBox exchange their data here.
SeenMessageBox g_seenBox;

LRESULT CALLBACK CloseMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  // The code is tested first because lParam is known to point to a CWPRETSTRUCT only for
  // HC_ACTION. This hook type runs after the window procedure has handled the message, so the
  // box's texts are already in place.
  if (code == HC_ACTION && call->message == WM_INITDIALOG) {
    g_seenBox.caption = WindowText(call->hwnd);
    // The control with this ID holds the message text. The click on OK that follows is posted, not
    // sent, so the box first finishes its setup and handles it in its own message loop.
    g_seenBox.text = WindowText(::GetDlgItem(call->hwnd, 0xFFFF));
    ::PostMessageW(call->hwnd, WM_COMMAND, IDOK, 0);
  }
  return ::CallNextHookEx(g_seenBox.hook, code, wParam, lParam);
}

TEST_F(Win32ReadBack, MessageBoxTakesTheFilesTextsOrTheHostsDefaults) {
  CodePageScope scope(VESK_CP_SHIFT_JIS);
  // The texts are written as UTF-8 bytes, while the scope above has them served in Shift_JIS. The
  // file holds a backslash and an n, which the box is expected to show as a CR LF line break.
  TempFile utf8(vesk::test::LocalizeFile(
      "<Message><Text ID=\"NotFound\">\xe3\x80\x8c\xe6\x97\xa5\xe6\x9c\xac"
      "\xe3\x80\x8d\\n\xe3\x81\x82</Text><Text ID=\"Title\">Find</Text></Message>"));
  ASSERT_EQ(root_->Initialize(utf8.path()), 1);
  struct Case {
    const char* textId;
    const char* captionId;
    const wchar_t* text;
    const wchar_t* caption;
  } cases[] = {
      {"NotFound", "Title", L"「日本」\r\nあ", L"Find"},
      {"Missing", "Missing", L"Not found.", L"Vesk"},
      {nullptr, nullptr, L"Not found.", L"Vesk"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that texts left from the previous box cannot satisfy the checks if
    // the hook sees nothing this time.
    g_seenBox = SeenMessageBox();
    // Limited to this thread, which is also the one that shows the box; for a procedure in the
    // same process no module handle is needed.
    g_seenBox.hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, CloseMessageBox, nullptr,
                                         ::GetCurrentThreadId());
    ASSERT_NE(g_seenBox.hook, nullptr);
    // Blocks until the box closes, which happens only through the command that the hook posts. A
    // missing ID and a null one should both lead to the default texts.
    const int answer = VeskWin32MessageBox(parent_, root_.Get(), c.textId,
                                           L"Not found.", c.captionId, L"Vesk",
                                           MB_OK);
    ::UnhookWindowsHookEx(g_seenBox.hook);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(g_seenBox.text, c.text) << Narrow(g_seenBox.text);
    EXPECT_EQ(g_seenBox.caption, c.caption) << Narrow(g_seenBox.caption);
  }
}

TEST(Win32ToUtf16, InvalidBytesBecomeReplacementCharacters) {
  // Some literals are split, as in "\x82\x20" "B", because a hex escape runs on over every hex
  // digit and would swallow the B. In the cut UTF-8 case, three bytes give 日 and the lone fourth
  // gives one U+FFFD; under an unknown code page, each of the two bytes gives its own.
  struct Case {
    const char* bytes;
    int codePage;
    const wchar_t* text;
  } cases[] = {
      {"", 932, L""},
      {"\x93\xfa\x96\x7b", 932, L"日本"},
      {"A\x82", 932, L"A\uFFFD"},              // a lead byte at the end
      {"\x82\x20" "B", 932, L"\uFFFD B"},      // a lead byte before a space
      {"a\xff" "b", VESK_CP_UTF8, L"a\uFFFDb"},
      {"\xe6\x97\xa5\xe6", VESK_CP_UTF8, L"日\uFFFD"},  // cut in a character
      {"caf\xe9", 1252, L"café"},
      {"ab", 12345, L"\uFFFD\uFFFD"},          // no such code page
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VeskWin32ToUtf16(c.bytes, c.codePage), c.text)
        << vesk::test::Hex(c.bytes) << " under " << c.codePage;
  }
}

TEST(Win32ToUtf16, CodePageZeroIsTheProcessCodePage) {
  CodePageScope scope(VESK_CP_SHIFT_JIS);
  // The same bytes as in the explicit 932 case above, but with the code page left to its default;
  // they become 日本 only if the scope's code page is used.
  EXPECT_EQ(VeskWin32ToUtf16("\x93\xfa\x96\x7b"), L"日本");
}

}  // namespace

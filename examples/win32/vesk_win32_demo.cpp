// vesk_win32_demo: a Win32 host whose windows switch language while it
// runs. Its texts are English in its resources; the Language menu loads the
// English or the Japanese localisation file, or turns localisation off, and
// every open window changes in place.
//
//   vesk_win32_demo [--lang en|ja|off] [--switch-to en|ja|off] [--find]
//                   [--quit-after MS] [EN_FILE JA_FILE]
//
// The files default to sample-en.xml and sample-ja.xml beside the program.
// --lang picks the language at start (default: en), --switch-to switches
// to another one a second later through the Language menu's own command,
// --find opens the Find dialog at start, and --quit-after closes the
// program after MS milliseconds (the last three are for screenshots). Errors go to stderr and to a message box;
// the exit status is 2 for a usage error, 1 when a file cannot be loaded at
// start, else 0.
//
// It uses only the public API of VeskLocalize and VeskLocalizeWin32: the
// lines a host writes are in ApplyLanguage and SwitchLanguage.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include <VeskLocalize.h>
#include <VeskLocalizeWin32.h>

#include "DemoUi.h"
#include "resource.h"

namespace {

// The order must follow the IDM_LANGUAGE_ command IDs, because the code adds the value to
// IDM_LANGUAGE_ENGLISH: kJapanese is 1, and 1201 + 1 is IDM_LANGUAGE_JAPANESE.
enum class Language { kEnglish, kJapanese, kOff };

constexpr UINT_PTR kQuitTimer = 1;
constexpr UINT_PTR kSwitchTimer = 2;
// In milliseconds, as SetTimer takes it.
constexpr UINT kSwitchDelay = 1000;

// The state of the whole program. The one instance lives in WinMain, and the window procedures
// reach it through g_demo. A null window handle means that the window does not exist at that
// moment.
struct Demo {
  VeskRef<CVeskLocalizeInfo1> root;
  std::wstring files[2];  // English, Japanese
  int hostCodePage = 0;   // the process code page at start
  // Holds the start language until the first SwitchLanguage, then the one last asked for.
  Language language = Language::kEnglish;
  bool switchLater = false;
  Language switchTo = Language::kEnglish;

  HWND main = nullptr;
  HWND toolBar = nullptr;
  HWND functionBar = nullptr;
  HWND tabs = nullptr;
  HWND bookCaption = nullptr;
  HWND status = nullptr;
  HWND find = nullptr;

  // One binding per window the file's texts go to.
  CVeskWin32Menu menu;
  CVeskWin32ToolBar tools;
  CVeskWin32ToolBar functions;
  CVeskWin32Tabs sheetTabs;
  CVeskWin32Dialog findDialog;
};

// Set before the first window is created, because MainProc and FindProc dereference it on every
// message, including those sent during creation.
Demo* g_demo = nullptr;

void ReportError(HWND owner, const std::wstring& message) {
  std::fwprintf(stderr, L"vesk_win32_demo: %ls\n", message.c_str());
  ::MessageBoxW(owner, message.c_str(), L"vesk_win32_demo",
                MB_ICONERROR | MB_OK);
}

// The library opens files through the ANSI functions: the path goes to it
// in the ANSI code page, and one that code page cannot spell is refused.
bool AnsiPath(const std::wstring& path, std::string* out) {
  // The first conversion has no output buffer and only measures. It also sets `lossy` when a
  // character would have to be replaced by the default one.
  BOOL lossy = FALSE;
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS,
                                         path.c_str(), -1, nullptr, 0,
                                         nullptr, &lossy);
  if (size <= 0 || lossy) return false;
  out->assign(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1,
                        out->data(), size, nullptr, nullptr);
  // The length -1 made the conversion count and write the terminating null. For "a.xml" the size
  // is 6, and the string is cut back to 5.
  out->resize(static_cast<std::size_t>(size) - 1);
  return true;
}

// Puts the root's texts onto every open window.
void ApplyLanguage(Demo& demo) {
  CVeskLocalizeInfo1* root = demo.root.Get();
  // Works on the menu the main window has now; the bar needs DrawMenuBar afterwards, since
  // changing its items does not repaint it.
  demo.menu.Apply(::GetMenu(demo.main), root, demo::kMenuCommands,
                  demo::kMenuPopups);
  ::DrawMenuBar(demo.main);

  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  // One sheet serves both bars. The tool buttons and the function bar are told apart by their key
  // tables and by the VESKWIN32_BAR_FUNCTION_BAR flag.
  root->GetSheet(demo::kSheetId, sheet.Receive());
  demo.tools.Apply(demo.toolBar, sheet.Get(), demo::kToolButtons);
  demo.functions.Apply(demo.functionBar, sheet.Get(), demo::kFunctionBar,
                       VESKWIN32_BAR_FUNCTION_BAR);

  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook(demo::kBookId, book.Receive());
  demo.sheetTabs.Apply(demo.tabs, book.Get(), demo::kSheetTabs);
  // The book may be empty here, hence the test before its caption is read. The last argument is
  // the text the control was created with.
  VeskWin32SetWindowText(demo.bookCaption, book ? book->GetCaption() : "",
                         L"Ledger book");

  VeskWin32SetWindowText(demo.main, root->GetNamedText("AppTitle", nullptr),
                         L"Vesk Ledger");
  VeskWin32SetWindowText(demo.status, root->GetNamedText("Ready", nullptr),
                         L"Ready.");

  // A closed dialog is skipped. It does not miss the change, because OpenFind calls this function
  // again for each dialog it creates.
  if (demo.find != nullptr) {
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    root->GetDialog("Find", dialog.Receive());
    demo.findDialog.Apply(demo.find, dialog.Get(), demo::kFindControls,
                          demo::kFindFunctions);
  }
}

// Loads the language's file (or turns localisation off) and applies it.
// The Japanese file is served in Shift_JIS, whatever the ANSI code page.
bool SwitchLanguage(Demo& demo, Language language) {
  bool loaded = true;
  if (language == Language::kOff) {
    demo.root->SetLocalizeMode(0);
  } else {
    const bool japanese = language == Language::kJapanese;
    // The code page is set before the file is loaded and its texts are read. English has to put
    // the host's own value back, since an earlier switch to Japanese may have changed it.
    VeskSetMultiByteCodePage(japanese ? VESK_CP_SHIFT_JIS : demo.hostCodePage);
    const std::wstring& file = demo.files[japanese ? 1 : 0];
    std::string path;
    if (!AnsiPath(file, &path)) {
      ReportError(demo.main, L"the ANSI code page cannot spell the path " + file);
      loaded = false;
    } else if (!demo.root->Initialize(path.c_str())) {
      // Widens the code character by character, which is enough for plain ASCII.
      const std::string& code = demo.root->GetVeskErrorInfo().code;
      ReportError(demo.main, L"cannot load " + file + L" (" +
                                 std::wstring(code.begin(), code.end()) + L")");
      loaded = false;
    }
  }
  // Reached after a failed load too: the windows are refreshed from whatever the root then holds,
  // and the menu's radio mark moves to the language asked for. For kOff the mark goes to 1201 + 2,
  // which is IDM_LANGUAGE_OFF.
  demo.language = language;
  ApplyLanguage(demo);
  ::CheckMenuRadioItem(::GetMenu(demo.main), IDM_LANGUAGE_ENGLISH,
                       IDM_LANGUAGE_OFF,
                       IDM_LANGUAGE_ENGLISH + static_cast<UINT>(language),
                       MF_BYCOMMAND);
  return loaded;
}

// Returns TRUE for a message it has handled and FALSE to leave it to the system's dialog
// procedure.
INT_PTR CALLBACK FindProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  Demo& demo = *g_demo;
  switch (message) {
    case WM_INITDIALOG:
      // TRUE lets the system set the focus to the dialog's first control.
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDC_FUNCTION_F3:
        case IDC_FUNCTION_F4:
          VeskWin32MessageBox(dialog, demo.root.Get(), "NotFound",
                              L"Not found.", "FindCaption", L"Find",
                              MB_OK | MB_ICONINFORMATION);
          return TRUE;
        // The dialog is modeless, made by CreateDialogParamW, so it is closed with DestroyWindow
        // and not with EndDialog.
        case IDCANCEL:
          ::DestroyWindow(dialog);
          return TRUE;
        default:
          break;
      }
      break;
    // Clearing the handle stops the message loop and ApplyLanguage from using a dead window, and
    // lets OpenFind create a new dialog next time.
    case WM_DESTROY:
      // The binding frees its fonts and tooltip window by itself.
      demo.find = nullptr;
      break;
    default:
      break;
  }
  return FALSE;
}

void OpenFind(Demo& demo) {
  // There is at most one Find dialog. If it is already open, it is only shown and activated.
  if (demo.find == nullptr) {
    demo.find = ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                                     MAKEINTRESOURCEW(IDD_FIND), demo.main,
                                     FindProc, 0);
    if (demo.find == nullptr) return;
    // Places the dialog 8 pixels to the right of the main window, level with its top. SWP_NOSIZE
    // makes the zero width and height count for nothing.
    RECT frame;
    ::GetWindowRect(demo.main, &frame);
    ::SetWindowPos(demo.find, nullptr, frame.right + 8, frame.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
    // The new dialog still has its resource texts, so the current language goes on before
    // ShowWindow.
    ApplyLanguage(demo);
  }
  ::ShowWindow(demo.find, SW_SHOW);
  ::SetActiveWindow(demo.find);
}

// Stacks the windows from both ends: the toolbar at the top, the status bar at the bottom with the
// function bar above it, and the tabs in what is left. The bars size themselves first, because
// their heights are measured below.
void Layout(Demo& demo) {
  ::SendMessageW(demo.toolBar, TB_AUTOSIZE, 0, 0);
  ::SendMessageW(demo.functionBar, TB_AUTOSIZE, 0, 0);
  ::SendMessageW(demo.status, WM_SIZE, 0, 0);
  RECT client, bar;
  ::GetClientRect(demo.main, &client);
  ::GetWindowRect(demo.toolBar, &bar);
  // GetWindowRect gives screen coordinates, so only differences are used. With a client area of
  // 500 by 300, a toolbar of 30, a status bar of 20 and a function bar of 30, `bottom` goes from
  // 280 to 250, and the tabs get y 34, width 492 and height 212.
  const int top = bar.bottom - bar.top;
  ::GetWindowRect(demo.status, &bar);
  int bottom = client.bottom - (bar.bottom - bar.top);
  ::GetWindowRect(demo.functionBar, &bar);
  const int functionHeight = bar.bottom - bar.top;
  bottom -= functionHeight;
  ::SetWindowPos(demo.functionBar, nullptr, 0, bottom, client.right,
                 functionHeight, SWP_NOZORDER);
  ::SetWindowPos(demo.tabs, nullptr, 4, top + 4, client.right - 8,
                 bottom - top - 8, SWP_NOZORDER);
  // Starts at 0,0 because the caption is a child of the tab control and is placed in its
  // coordinates. TCM_ADJUSTRECT with FALSE shrinks the control's rectangle to the area below the
  // tabs.
  RECT page{0, 0, client.right - 8, bottom - top - 8};
  ::SendMessageW(demo.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  ::SetWindowPos(demo.bookCaption, nullptr, page.left + 8, page.top + 8,
                 page.right - page.left - 16, 20, SWP_NOZORDER);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  Demo& demo = *g_demo;
  switch (message) {
    case WM_SIZE:
      // The size message can come before WinMain has created the children; there is nothing to lay
      // out until then.
      if (demo.tabs != nullptr) Layout(demo);
      return 0;
    case WM_COMMAND:
      // The low word is the command ID whether it comes from the menu, a toolbar button or an
      // accelerator, so one case serves them all.
      switch (LOWORD(wParam)) {
        case IDM_LANGUAGE_ENGLISH:
          SwitchLanguage(demo, Language::kEnglish);
          // New texts can change the size of the bars, so the windows are placed again after each
          // switch.
          Layout(demo);
          return 0;
        case IDM_LANGUAGE_JAPANESE:
          SwitchLanguage(demo, Language::kJapanese);
          Layout(demo);
          return 0;
        case IDM_LANGUAGE_OFF:
          SwitchLanguage(demo, Language::kOff);
          Layout(demo);
          return 0;
        case IDM_EDIT_FIND:
          OpenFind(demo);
          return 0;
        case IDM_FILE_SAVE:
          VeskWin32MessageBox(window, demo.root.Get(), "SaveChanges",
                              L"Save the changes?", "SaveCaption",
                              L"Vesk Ledger", MB_YESNOCANCEL | MB_ICONQUESTION);
          return 0;
        // Leads to WM_DESTROY below, whose quit message ends the loop in WinMain.
        case IDM_FILE_EXIT:
          ::DestroyWindow(window);
          return 0;
        default:
          return 0;
      }
    case WM_NOTIFY: {
      // The host's own tips of its tool buttons, for as long as the file
      // gives none.
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // For a toolbar's tooltip, idFrom is the command ID of the button. Without a built-in tip
      // the structure is left as it came.
      if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        const wchar_t* tip = demo::BuiltInToolTip(header->idFrom);
        if (tip != nullptr) info->lpszText = const_cast<wchar_t*>(tip);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kQuitTimer) ::DestroyWindow(window);
      // A timer repeats until it is killed, so without KillTimer the switch would be posted every
      // second. The posted command takes the same path as a click in the menu.
      if (wParam == kSwitchTimer) {
        ::KillTimer(window, kSwitchTimer);
        ::PostMessageW(window, WM_COMMAND,
                       IDM_LANGUAGE_ENGLISH + static_cast<UINT>(demo.switchTo), 0);
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

std::wstring BesideProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  // Keeps everything up to the last separator: in C:\demo\app.exe it is at index 7, so the text
  // from index 8 on goes. With no separator, npos + 1 wraps to 0 and the bare name remains.
  folder.erase(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

// Returns the exit status, so that WinMain can report and leave in one statement.
int Usage(const std::wstring& problem) {
  ReportError(nullptr, problem +
                           L"\nusage: vesk_win32_demo [--lang en|ja|off] "
                           L"[--switch-to en|ja|off] [--find] "
                           L"[--quit-after MS] [EN_FILE JA_FILE]");
  return 2;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  Demo demo;
  g_demo = &demo;
  demo.files[0] = BesideProgram(L"sample-en.xml");
  demo.files[1] = BesideProgram(L"sample-ja.xml");
  // Has to be read before the first SwitchLanguage, which may change it.
  demo.hostCodePage = VeskGetMultiByteCodePage();
  bool openFind = false;
  UINT quitAfter = 0;

  int argc = 0;
  // Parsed from the wide command line, because WinMain's own argument is ANSI and could lose
  // characters of a path. If parsing fails, the loop is skipped and the defaults stand.
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  int file = 0;
  for (int i = 1; argv != nullptr && i < argc; ++i) {
    const std::wstring arg = argv[i];
    // An option that needs a value but comes last fails this test and ends up below as an unknown
    // option.
    if ((arg == L"--lang" || arg == L"--switch-to") && i + 1 < argc) {
      const std::wstring value = argv[++i];
      Language language;
      if (value == L"en") language = Language::kEnglish;
      else if (value == L"ja") language = Language::kJapanese;
      else if (value == L"off") language = Language::kOff;
      else return Usage(L"unknown language '" + value + L"'");
      if (arg == L"--lang") {
        demo.language = language;
      } else {
        demo.switchLater = true;
        demo.switchTo = language;
      }
    } else if (arg == L"--find") {
      openFind = true;
    } else if (arg == L"--quit-after" && i + 1 < argc) {
      wchar_t* end = nullptr;
      const unsigned long value = std::wcstoul(argv[++i], &end, 10);
      // Refuses text without digits, trailing characters as in "5s", and zero, which in quitAfter
      // means no timer. A number too large for wcstoul comes back as ULONG_MAX and fails the upper
      // limit.
      if (end == argv[i] || *end != L'\0' || value == 0 || value > 3600000) {
        return Usage(L"--quit-after takes milliseconds, 1 to 3600000");
      }
      quitAfter = static_cast<UINT>(value);
    } else if (!arg.empty() && arg[0] == L'-') {
      return Usage(L"unknown option '" + arg + L"'");
    } else if (file < 2) {
      demo.files[file++] = arg;
    } else {
      return Usage(L"too many files");
    }
  }
  if (argv != nullptr) ::LocalFree(argv);
  // One file alone would be paired with the default of the other language, so only none or two are
  // accepted.
  if (file == 1) return Usage(L"give both files, or neither");

  // Starts as null, and success is judged by the pointer and not by the return value.
  CVeskBaseClass* object = nullptr;
  VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object);
  demo.root.Reset(static_cast<CVeskLocalizeInfo1*>(object));
  if (!demo.root) {
    ReportError(nullptr, L"out of memory");
    return 1;
  }

  INITCOMMONCONTROLSEX classes{sizeof classes,
                               ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&classes);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = MainProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"VeskWin32Demo";
  ::RegisterClassExW(&windowClass);
  // Created without WS_VISIBLE, so that the children, their texts and the layout are ready before
  // ShowWindow.
  demo.main = ::CreateWindowExW(
      0, windowClass.lpszClassName, L"Vesk Ledger", WS_OVERLAPPEDWINDOW, 16,
      16, 520, 360, nullptr,
      ::LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU)), instance,
      nullptr);
  if (demo.main == nullptr) {
    ReportError(nullptr, L"cannot create the main window");
    return 1;
  }
  demo.toolBar = demo::CreateToolBar(demo.main);
  demo.functionBar = demo::CreateFunctionBar(demo.main);
  demo.tabs = demo::CreateSheetTabs(demo.main);
  // A child of the tab control, not of the main window, so it moves along with the tabs.
  demo.bookCaption = ::CreateWindowExW(0, WC_STATICW, L"Ledger book",
                                       WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                       demo.tabs, nullptr, instance, nullptr);
  ::SendMessageW(demo.bookCaption, WM_SETFONT,
                 reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  demo.status = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"Ready.",
                                  WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                  demo.main, nullptr, instance, nullptr);

  // A failed load does not stop the program: the error is shown, the windows open, and the result
  // is kept for the exit status.
  const bool loaded = SwitchLanguage(demo, demo.language);
  Layout(demo);
  ::ShowWindow(demo.main, show);
  ::UpdateWindow(demo.main);
  if (openFind) OpenFind(demo);
  if (quitAfter != 0) ::SetTimer(demo.main, kQuitTimer, quitAfter, nullptr);
  if (demo.switchLater) ::SetTimer(demo.main, kSwitchTimer, kSwitchDelay, nullptr);

  HACCEL accelerators =
      ::LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  MSG message;
  // GetMessageW returns 0 for the quit message and -1 for an error; the loop ends on both.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A modeless dialog gets its Tab, Enter and Esc handling only through IsDialogMessageW. A
    // message it has processed must not be translated or dispatched again.
    if (demo.find != nullptr && ::IsDialogMessageW(demo.find, &message)) {
      continue;
    }
    // An accelerator arrives in MainProc as a WM_COMMAND, so the key message itself goes no
    // further.
    if (::TranslateAcceleratorW(demo.main, accelerators, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  g_demo = nullptr;
  // Only the load at start counts; a later switch that fails does not change the status.
  return loaded ? 0 : 1;
}

// A Win32 host compiled against the installed package: applies the "Find"
// dialog record of a localisation file to its own dialog, prints what the
// dialog then shows (UTF-8), and puts its own texts back.
#include <windows.h>

#include <cstdio>
#include <string>

#include <VeskLocalize.h>
#include <VeskLocalizeWin32.h>

namespace {

constexpr int kFindDialog = 100;
constexpr int kLabelWhat = 101;

// Reads at most 255 UTF-16 units. Each needs up to three UTF-8 bytes, so 765 bytes and the
// terminator fit in utf8. If the window is null or has no text, the zeroed buffer gives an empty
// string.
std::string Shown(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  char utf8[1024] = {};
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr,
                        nullptr);
  return utf8;
}

// TRUE lets the system set the initial focus; FALSE leaves every other message to the default
// dialog handling.
INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer_win32 FILE\n");
    return 2;
  }
  CVeskBaseClass* object = nullptr;
  if (!VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object) || !object) {
    return 1;
  }
  VeskRef<CVeskLocalizeInfo1> root(static_cast<CVeskLocalizeInfo1*>(object));
  if (!root->Initialize(argv[1])) {
    std::fprintf(stderr, "consumer_win32: %s\n",
                 root->GetVeskErrorInfo().code.c_str());
    return 1;
  }
  // Modeless, so the call returns at once and the texts can be read without a message loop.
  HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                                     MAKEINTRESOURCEW(kFindDialog), nullptr,
                                     DialogProc, 0);
  if (dialog == nullptr) {
    std::fprintf(stderr, "consumer_win32: cannot create the dialog\n");
    return 1;
  }

  // Pairs each control ID with its key in the record: the IDOK button takes the "FindNext" text.
  static constexpr VeskWin32ControlKey kControls[] = {
      {kLabelWhat, "LabelWhat"},
      {IDOK, "FindNext"},
  };
  CVeskWin32Dialog binding;
  VeskRef<CVeskLocalizeInfoDialog1> record;
  root->GetDialog("Find", record.Receive());
  binding.Apply(dialog, record.Get(), kControls);
  // Copied before Release puts the old caption back, as the exit status needs both states.
  const std::string caption = Shown(dialog);
  std::printf("dialog Find: %s\n", caption.c_str());
  std::printf("  LabelWhat: %s\n", Shown(::GetDlgItem(dialog, kLabelWhat)).c_str());
  std::printf("  FindNext: %s\n", Shown(::GetDlgItem(dialog, IDOK)).c_str());

  // Must come before DestroyWindow, because the restored caption is read from the live window.
  binding.Release();
  const bool restored = Shown(dialog) == "Find";
  ::DestroyWindow(dialog);
  // Only the caption decides the result; the control texts are just printed. A record captioned
  // "Find" would also return 1.
  return caption != "Find" && restored ? 0 : 1;
}

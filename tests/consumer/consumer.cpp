// A host compiled against the installed headers and libraries: loads a
// localisation file and prints a menu text and a dialog's controls.
#include <cstdio>

#include <VeskLocalize.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer FILE\n");
    return 2;
  }
  CVeskBaseClass* object = nullptr;
  if (!VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object) || !object) {
    return 1;
  }
  VeskRef<CVeskLocalizeInfo1> root(static_cast<CVeskLocalizeInfo1*>(object));
  if (!root->Initialize(argv[1])) {
    std::fprintf(stderr, "consumer: %s\n", root->GetVeskErrorInfo().code.c_str());
    return 1;
  }
  std::printf("menu File: %s\n", root->GetMenuText("File", "File").c_str());
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog("Find", dialog.Receive());
  std::printf("dialog Find: %s\n", dialog->GetCaption().c_str());
  VeskRef<CVeskLocalizeInfoControl1> control;
  dialog->GetControl("FindNext", control.Receive());
  std::printf("  FindNext: %s (%s)\n", control->GetText().c_str(),
              control->GetToolTip().c_str());
  return dialog->GetCaption().empty() ? 1 : 0;
}

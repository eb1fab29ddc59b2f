// A host compiled against the installed headers and libraries alone, as a
// host of a build of its own would be: it loads a localisation file and
// reaches every kind of record through the exported factory and the
// virtual members, then fails a load and reads the error record. Each
// value crosses the library boundary, so a host whose view of the classes,
// their calling conventions or the record's layout differed from the
// library's would print the wrong thing, or crash.
#include <cstdio>
#include <string>

#include <VeskLocalize.h>

namespace {

int failures = 0;

void Expect(const char* what, const std::string& got, const char* want) {
  std::printf("%s: %s\n", what, got.c_str());
  if (got != want) {
    std::fprintf(stderr, "consumer: %s is \"%s\", not \"%s\"\n", what,
                 got.c_str(), want);
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer sample-en.xml\n");
    return 2;
  }
  CVeskBaseClass* object = nullptr;
  if (!VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object) || !object) {
    std::fprintf(stderr, "consumer: no localisation root\n");
    return 1;
  }
  VeskRef<CVeskLocalizeInfo1> root(static_cast<CVeskLocalizeInfo1*>(object));
  if (!root->Initialize(argv[1])) {
    std::fprintf(stderr, "consumer: %s\n", root->GetVeskErrorInfo().code.c_str());
    return 1;
  }
  Expect("menu File", root->GetMenuText("File", "File"), "&File");

  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog("Find", dialog.Receive());
  Expect("dialog Find", dialog->GetCaption(), "Find Entry");
  VeskRef<CVeskLocalizeInfoControl1> control;
  dialog->GetControl("FindNext", control.Receive());
  Expect("  FindNext", control->GetText(), "Find Next");
  Expect("  FindNext tip", control->GetToolTip(), "Find the next match");
  dialog->GetControl("LabelWhat", control.Receive());
  Expect("  LabelWhat size", std::to_string(control->GetFontSize()), "9");
  Expect("  LabelWhat direction", std::to_string(control->GetDirection()),
         std::to_string(VESKLOCALIZE_DIRECTION_NORMAL).c_str());

  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root->GetSheet("Detail", sheet.Receive());
  Expect("sheet Detail F9", sheet->GetFunctionBarText("F9"), "Calculat");
  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook("Ledger", book.Receive());
  Expect("book Ledger Notes", book->GetSheetTagName("Notes"), "Notes");

  // A failed load: the record's strings and its `long` line, as the
  // library wrote them.
  const std::string missing = std::string(argv[1]) + ".missing";
  if (root->Initialize(missing.c_str()) != 0) {
    std::fprintf(stderr, "consumer: %s loaded\n", missing.c_str());
    ++failures;
  }
  const VeskErrorInfo& error = root->GetVeskErrorInfo();
  Expect("error code", error.code, "EVL010");
  std::printf("error at %s:%ld in %s\n", error.sourceFile.c_str(), error.line,
              error.module.c_str());
  if (error.line <= 0 || error.sourceFile.empty() || error.module.empty() ||
      error.message.empty()) {
    std::fprintf(stderr, "consumer: the error record is incomplete\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}

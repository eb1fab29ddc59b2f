// Compiled catalogues, from hostile bytes: the bytes become a file, a root
// opens it under the code page its header names, and every lookup runs
// over the IDs the seed catalogues hold; then the tool's inspection checks
// every entry.
//
// Beyond not crashing, hanging, reading outside the mapping or leaking
// under the sanitizers, every answer must keep the root's promises: a
// refused catalogue leaves the root Empty with "EVL020"; a text lookup
// hands back a non-empty text or the default; a record lookup always hands
// back a record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "VeskCatalogue.h"
#include "VeskLocalize.h"

namespace {

using vesk::fuzz::CodePageScope;

constexpr char kDefault[] = "\x01" "default";

// The IDs of the seed catalogues (compiled from the sample files, and
// small.vlc from a file of one of everything under the IDs M, D, B and S),
// the empty ID and one that no file holds.
constexpr const char* kIds[] = {
    "",      "\x01" "absent", "FileOpen", "NotFound", "AppTitle", "Find",
    "FindNext", "Cancel",  "F1",       "Ledger",   "Detail",   "Save",
    "Summary",  "Sort",    "M",        "D",        "B",        "S"};

// The code page the header names, when a host may run under it.
int HeaderCodePage(const std::uint8_t* data, std::size_t size) {
  if (size < 16) return VESK_CP_UTF8;
  const int codePage = data[12] | data[13] << 8 | data[14] << 16 | data[15] << 24;
  if (VeskGetCodePageInfo(codePage) == nullptr) return VESK_CP_UTF8;
  // A platform may lack a code page the library knows (Wine has no EUC-KR):
  // no host runs under it there.
  const int saved = VeskGetMultiByteCodePage();
  if (VeskSetMultiByteCodePage(codePage) != 0) return VESK_CP_UTF8;
  VeskSetMultiByteCodePage(saved);
  return codePage;
}

void AskText(const std::string& answer, const char* what) {
  VESK_FUZZ_CHECK(answer == kDefault || !answer.empty(), what);
}

void LoadAndAsk(const char* path) {
  VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
  if (!root->Initialize(path)) {
    VESK_FUZZ_CHECK(root->GetVeskErrorInfo().code == "EVL020",
                    root->GetVeskErrorInfo().code);
    VESK_FUZZ_CHECK(root->GetLocalizeMode() == 0, "a refused file left the mode on");
    VESK_FUZZ_CHECK(root->GetMenuText("FileOpen", kDefault) == kDefault,
                    "a refused file serves texts");
    return;
  }
  for (const char* id : kIds) {
    AskText(root->GetMenuText(id, kDefault), "menu text");
    AskText(root->GetMessageText(id, kDefault), "message text");
    AskText(root->GetNamedText(id, kDefault), "named text");
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    root->GetDialog(id, dialog.Receive());
    VESK_FUZZ_CHECK(dialog, "no dialog record");
    for (const char* part : kIds) {
      VeskRef<CVeskLocalizeInfoControl1> control;
      dialog->GetControl(part, control.Receive());
      VESK_FUZZ_CHECK(control, "no control record");
      control->GetText();
      control->GetFontSize();
      dialog->GetFunctionText(part);
    }
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    root->GetSheet(id, sheet.Receive());
    VESK_FUZZ_CHECK(sheet, "no sheet record");
    sheet->GetFunctionBarText(id);
    VeskRef<CVeskLocalizeInfoBook1> book;
    root->GetBook(id, book.Receive());
    VESK_FUZZ_CHECK(book, "no book record");
    book->GetSheetTagName(id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vesk::fuzz::ScratchFile file;
  file.Write(vesk::fuzz::AsText(data, size));
  CodePageScope scope(HeaderCodePage(data, size));
  LoadAndAsk(file.path());
  VeskCatalogueInfo info;
  std::string error;
  VeskInspectCatalogue(file.path(), &info, &error);
  return 0;
}

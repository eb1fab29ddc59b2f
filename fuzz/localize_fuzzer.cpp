// The whole load, from hostile bytes: the bytes become a localisation file,
// a root loads it, and every lookup runs over every ID the file holds, once
// under code page 932 and once under 65001.
//
// Beyond not crashing, leaking or misbehaving under the sanitizers, every
// answer must keep the root's promises: a failed load leaves the root Empty
// with "EVL020" and every lookup on the defaults; a text lookup hands back
// the file's non-empty text or the default; a cut text is within its limit
// unless the byte at the limit kept it whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::fuzz::CodePageScope;

// Enough to reach every lookup; more IDs only make each run slower, since
// every record is asked for every ID.
constexpr std::size_t kMaxIds = 12;
// The deepest element the library reads: root, LocalizeInfo, Dialog, a
// control, its Text.
constexpr int kMaxDepth = 5;

constexpr char kDefault[] = "\x01" "default";

// The IDs written in the file, read through the tag reader in the current
// code page (the one the lookups use), plus the missing and empty IDs.
std::vector<std::string> CollectIds(const char* path) {
  std::vector<std::string> ids = {"", "\x01" "absent"};
  CVeskBaseClass* created = nullptr;
  if (!VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &created)) return ids;
  VeskRef<CVeskQRVDocument1> document(static_cast<CVeskQRVDocument1*>(created));
  VeskRef<CVeskQRVTag1> root;
  if (!document->LoadFile(path) || !document->GetRootTag(root.Receive())) {
    return ids;
  }
  // Depth first, without recursion: a file may nest very deep.
  struct Pending {
    VeskRef<CVeskQRVTag1> tag;
    int depth;
  };
  std::vector<Pending> stack;
  stack.push_back({std::move(root), 1});
  while (!stack.empty() && ids.size() < kMaxIds) {
    Pending top = std::move(stack.back());
    stack.pop_back();
    std::string id = top.tag->GetAttr("ID");
    if (!id.empty()) ids.push_back(std::move(id));
    if (top.depth == kMaxDepth) continue;
    const int count = top.tag->GetTagCount(nullptr);
    for (int i = count - 1; i >= 0; --i) {
      VeskRef<CVeskQRVTag1> child;
      VESK_FUZZ_CHECK(top.tag->GetTag(i, child.Receive()) && child,
                      "a counted child is missing");
      stack.push_back({std::move(child), top.depth + 1});
    }
  }
  return ids;
}

// A cut text is at most `limit` bytes, unless the byte at the limit is one
// that keeps the text whole.
void CheckCut(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  const VeskCodePageInfo* info = VeskGetCodePageInfo(VeskGetMultiByteCodePage());
  VESK_FUZZ_CHECK(VeskGetByteType(*info, text.data(), text.size(), limit) ==
                      VESK_BYTE_ILLEGAL,
                  "a cut text is longer than its limit");
}

void CheckText(const std::string& text, bool loaded) {
  if (!loaded) {
    VESK_FUZZ_CHECK(text == kDefault, "an Empty root answered from a file");
  } else {
    VESK_FUZZ_CHECK(text == kDefault || !text.empty(),
                    "an empty text was handed out instead of the default");
  }
}

void AskBook(CVeskLocalizeInfo1& root, const std::string& id,
             const std::vector<std::string>& ids, bool loaded) {
  VeskRef<CVeskLocalizeInfoBook1> book;
  VESK_FUZZ_CHECK(root.GetBook(id.c_str(), book.Receive()) == 1 && book, "GetBook");
  std::string caption = book->GetCaption();
  VESK_FUZZ_CHECK(loaded || caption.empty(), "an Empty root handed out a book");
  for (const std::string& inner : ids) {
    std::string label = book->GetSheetTagName(inner.c_str());
    VESK_FUZZ_CHECK(loaded || label.empty(), "an Empty root handed out a label");
  }
}

void AskSheet(CVeskLocalizeInfo1& root, const std::string& id,
              const std::vector<std::string>& ids, bool loaded) {
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  VESK_FUZZ_CHECK(root.GetSheet(id.c_str(), sheet.Receive()) == 1 && sheet,
                  "GetSheet");
  for (const std::string& inner : ids) {
    const char* key = inner.c_str();
    const std::string texts[] = {
        sheet->GetToolButtonText(key), sheet->GetToolButtonToolTip(key),
        sheet->GetFunctionMenuText(key), sheet->GetFunctionBarText(key),
        sheet->GetFunctionBarToolTip(key)};
    for (const std::string& text : texts) {
      VESK_FUZZ_CHECK(loaded || text.empty(), "an Empty root handed out a sheet");
    }
    CheckCut(texts[2], vesk::kFunctionMenuLimit);
    CheckCut(texts[3], vesk::kFunctionBarLimit);
  }
}

void AskDialog(CVeskLocalizeInfo1& root, const std::string& id,
               const std::vector<std::string>& ids, bool loaded) {
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  VESK_FUZZ_CHECK(root.GetDialog(id.c_str(), dialog.Receive()) == 1 && dialog,
                  "GetDialog");
  VESK_FUZZ_CHECK(loaded || dialog->GetCaption().empty(),
                  "an Empty root handed out a dialog");
  for (const std::string& inner : ids) {
    const char* key = inner.c_str();
    std::string label = dialog->GetFunctionText(key);
    std::string toolTip = dialog->GetFunctionToolTip(key);
    CheckCut(label, vesk::kFunctionTextLimit);
    VeskRef<CVeskLocalizeInfoControl1> control;
    VESK_FUZZ_CHECK(dialog->GetControl(key, control.Receive()) == 1 && control,
                    "GetControl");
    std::string text = control->GetText();
    std::string controlTip = control->GetToolTip();
    std::string font = control->GetFontName();
    const int size = control->GetFontSize();
    const VESKLOCALIZE_DIRECTION_TYPE direction = control->GetDirection();
    VESK_FUZZ_CHECK(direction == VESKLOCALIZE_DIRECTION_NORMAL ||
                        direction == VESKLOCALIZE_DIRECTION_LROTATE ||
                        direction == VESKLOCALIZE_DIRECTION_RROTATE,
                    "a direction outside the enumeration");
    VESK_FUZZ_CHECK(loaded || (label.empty() && toolTip.empty() && text.empty() &&
                               controlTip.empty() && font.empty() && size == 0 &&
                               direction == VESKLOCALIZE_DIRECTION_NORMAL),
                    "an Empty root handed out a control");
  }
}

void AskEverything(CVeskLocalizeInfo1& root, const std::vector<std::string>& ids,
                   bool loaded) {
  for (const std::string& id : ids) {
    const char* key = id.c_str();
    CheckText(root.GetMenuText(key, kDefault), loaded);
    CheckText(root.GetMessageText(key, kDefault), loaded);
    CheckText(root.GetNamedText(key, kDefault), loaded);
    AskBook(root, id, ids, loaded);
    AskSheet(root, id, ids, loaded);
    AskDialog(root, id, ids, loaded);
  }
}

void LoadAndAsk(const char* path) {
  const std::vector<std::string> ids = CollectIds(path);
  VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
  const int loaded = root->Initialize(path);
  if (loaded == 1) {
    VESK_FUZZ_CHECK(root->GetLocalizeMode() == 1, "a load left the mode off");
    VESK_FUZZ_CHECK(root->GetLocalizeInfoFilePath() == path, "the path is lost");
  } else {
    VESK_FUZZ_CHECK(loaded == 0, "Initialize returned " + std::to_string(loaded));
    VESK_FUZZ_CHECK(root->GetVeskErrorInfo().code == "EVL020",
                    "a failed load recorded " + root->GetVeskErrorInfo().code);
    VESK_FUZZ_CHECK(root->GetLocalizeMode() == 0 &&
                        root->GetLocalizeInfoFilePath().empty() &&
                        root->SetLocalizeMode(1) == 0,
                    "a failed load left the root loaded");
  }
  AskEverything(*root, ids, loaded == 1);
  if (loaded == 1) {
    // Switched off, a loaded root answers as if it held nothing.
    VESK_FUZZ_CHECK(root->SetLocalizeMode(0) == 1, "SetLocalizeMode(0)");
    AskEverything(*root, ids, false);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vesk::fuzz::ScratchFile file;
  file.Write(vesk::fuzz::AsText(data, size));
  for (int codePage : {932, 65001}) {
    CodePageScope scope(codePage);
    LoadAndAsk(file.path());
  }
  return 0;
}

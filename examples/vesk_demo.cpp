// vesk_demo: a small host that localises its user interface from a
// localisation file and prints what it would apply to its windows.
//
//   vesk_demo [--code-page N] FILE
//
// With --code-page the host runs under code page N (932, for one) instead
// of its locale's, and prints in it.
//
// The host has built-in English texts; every text the file gives replaces
// the built-in one, and every text it lacks keeps it.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <VeskLocalize.h>

namespace {

// The host's built-in texts, as a host keeps them in its resources.
struct Item {
  const char* id;
  const char* builtIn;
};

constexpr Item kMenu[] = {
    {"File", "&File"}, {"FileOpen", "&Open..."}, {"FileSave", "&Save"},
    {"Edit", "&Edit"}, {"EditFind", "&Find..."}, {"Help", "&Help"},
};

constexpr Item kMessages[] = {
    {"SaveChanges", "Save changes?"},
    {"NotFound", "Not found."},
    {"DiskFull", "The disk is full."},
};

struct Control {
  const char* type;
  const char* id;
  const char* builtIn;
};

// The controls of the host's Find dialog.
constexpr Control kFindDialog[] = {
    {"Static", "LabelWhat", "Find what:"}, {"Edit", "EditWhat", ""},
    {"CheckBox", "MatchCase", "Match case"},
    {"Group", "GroupDirection", "Direction"},
    {"RadioButton", "Up", "Up"},           {"RadioButton", "Down", "Down"},
    {"Static", "SideLabel", "Search"},     {"Button", "FindNext", "Find Next"},
    {"Button", "Cancel", "Cancel"},
};

constexpr const char* kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F9"};

// Shows a text on one line, with each line break as a visible mark.
std::string Shown(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      shown += " / ";
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

const char* DirectionName(VESKLOCALIZE_DIRECTION_TYPE direction) {
  switch (direction) {
    case VESKLOCALIZE_DIRECTION_LROTATE: return "rotated left";
    case VESKLOCALIZE_DIRECTION_RROTATE: return "rotated right";
    default: return "normal";
  }
}

// The localised text, or the built-in one when the file has none.
std::string Or(const std::string& localized, const char* builtIn) {
  return localized.empty() ? builtIn : localized;
}

void ShowDialog(CVeskLocalizeInfo1* root) {
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog("Find", dialog.Receive());
  if (!dialog) return;
  std::printf("\nDialog \"Find\": %s\n",
              Or(dialog->GetCaption(), "Find").c_str());
  for (const Control& c : kFindDialog) {
    VeskRef<CVeskLocalizeInfoControl1> control;
    dialog->GetControl(c.id, control.Receive());
    if (!control) continue;
    std::printf("  %-11s %-15s text \"%s\"", c.type, c.id,
                Shown(Or(control->GetText(), c.builtIn)).c_str());
    std::string tip = control->GetToolTip();
    if (!tip.empty()) std::printf(", tooltip \"%s\"", Shown(tip).c_str());
    std::string font = control->GetFontName();
    if (!font.empty()) std::printf(", font %s", font.c_str());
    if (control->GetFontSize() != 0) {
      std::printf(" %d pt", control->GetFontSize());
    }
    if (control->GetDirection() != VESKLOCALIZE_DIRECTION_NORMAL) {
      std::printf(", %s", DirectionName(control->GetDirection()));
    }
    std::printf("\n");
  }
  for (const char* key : {"F3", "F4"}) {
    std::printf("  function %-3s \"%s\" (%s)\n", key,
                dialog->GetFunctionText(key).c_str(),
                Shown(dialog->GetFunctionToolTip(key)).c_str());
  }
}

void ShowSheet(CVeskLocalizeInfo1* root) {
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root->GetSheet("Detail", sheet.Receive());
  if (!sheet) return;
  std::printf("\nSheet \"Detail\"\n  tool buttons:");
  for (const char* id : {"Save", "Print"}) {
    std::printf(" [%s]", Or(sheet->GetToolButtonText(id), id).c_str());
  }
  std::printf("\n  function menu:");
  for (const char* id : {"Sort", "Filter"}) {
    std::printf(" [%s]", Or(sheet->GetFunctionMenuText(id), id).c_str());
  }
  std::printf("\n  function bar:");
  for (const char* key : kFunctionKeys) {
    std::printf(" %s[%s]", key, sheet->GetFunctionBarText(key).c_str());
  }
  std::printf("\n");
}

void ShowBook(CVeskLocalizeInfo1* root) {
  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook("Ledger", book.Receive());
  if (!book) return;
  std::printf("\nBook \"Ledger\": %s\n  tabs:",
              Or(book->GetCaption(), "Ledger").c_str());
  for (const char* id : {"Summary", "Detail", "Notes"}) {
    std::printf(" [%s]", Or(book->GetSheetTagName(id), id).c_str());
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const bool codePageGiven = argc == 4 && std::string(argv[1]) == "--code-page";
  if (argc != 2 && !codePageGiven) {
    std::fprintf(stderr, "usage: vesk_demo [--code-page N] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  // Serve texts in the terminal's encoding, or in the code page asked for.
  std::setlocale(LC_ALL, "");
  if (codePageGiven && VeskSetMultiByteCodePage(std::atoi(argv[2])) != 0) {
    std::fprintf(stderr, "vesk_demo: unsupported code page %s\n", argv[2]);
    return 2;
  }

  CVeskBaseClass* object = nullptr;
  VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object);
  VeskRef<CVeskLocalizeInfo1> root(static_cast<CVeskLocalizeInfo1*>(object));
  if (!root) {
    std::fprintf(stderr, "vesk_demo: out of memory\n");
    return 1;
  }
  if (!root->Initialize(path)) {
    const VeskErrorInfo& error = root->GetVeskErrorInfo();
    std::fprintf(stderr, "vesk_demo: %s: %s %s (%s:%ld)\n", path,
                 error.code.c_str(), error.message.c_str(),
                 error.sourceFile.c_str(), error.line);
    return 1;
  }

  std::printf("%s: loaded under code page %d\n", path,
              VeskGetMultiByteCodePage());
  std::printf("Window title: %s\n",
              root->GetNamedText("AppTitle", "Vesk Ledger").c_str());
  std::printf("Status bar: %s\n", root->GetNamedText("Ready", "Ready").c_str());
  std::printf("\nMenu\n");
  for (const Item& item : kMenu) {
    std::printf("  %-9s %s\n", item.id,
                root->GetMenuText(item.id, item.builtIn).c_str());
  }
  std::printf("\nMessages\n");
  for (const Item& item : kMessages) {
    std::printf("  %-12s %s\n", item.id,
                Shown(root->GetMessageText(item.id, item.builtIn)).c_str());
  }
  ShowDialog(root.Get());
  ShowSheet(root.Get());
  ShowBook(root.Get());
  return 0;
}

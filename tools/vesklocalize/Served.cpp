// What the library serves: the tag reader names the keys, the library
// answers for each.

#include "Served.h"

#include <algorithm>
#include <map>

namespace vesktool {
namespace {

std::string DirectionName(VESKLOCALIZE_DIRECTION_TYPE direction) {
  for (const vesk::DirectionKeyword& keyword : vesk::DirectionKeywords()) {
    if (keyword.direction == direction) return keyword.name;
  }
  return std::to_string(static_cast<int>(direction));
}

class Collector {
 public:
  Collector(CVeskLocalizeInfo1* root, int codePage)
      : m_root(root), m_codePage(codePage) {}

  void Walk(CVeskQRVTag1* info) {
    // A later element with an ID already filed replaces the earlier one, so
    // the last element of each ID is the one served.
    std::map<std::string, TagRef> books, sheets, dialogs;
    bool sectionSeen[3] = {false, false, false};
    static const char* const kSections[] = {"Menu", "Message", "NamedText"};
    for (TagRef& child : Children(info)) {
      const std::string name = child->GetName();
      if (name == "Book") {
        books[child->GetAttr("ID")] = std::move(child);
      } else if (name == "Sheet") {
        sheets[child->GetAttr("ID")] = std::move(child);
      } else if (name == "Dialog") {
        dialogs[child->GetAttr("ID")] = std::move(child);
      } else {
        for (int i = 0; i < 3; ++i) {
          if (name == kSections[i] && !sectionSeen[i]) {
            sectionSeen[i] = true;
            TextSection(i, child.Get());
          }
        }
      }
    }
    for (auto& [id, tag] : books) Book(id, tag.Get());
    for (auto& [id, tag] : sheets) Sheet(id, tag.Get());
    for (auto& [id, tag] : dialogs) Dialog(id, tag.Get());
  }

  std::vector<ServedEntry> Take() {
    std::sort(m_entries.begin(), m_entries.end(),
              [](const ServedEntry& a, const ServedEntry& b) {
                return a.key < b.key;
              });
    return std::move(m_entries);
  }

 private:
  // The IDs of the children named `name`, each once.
  static std::vector<std::string> Ids(CVeskQRVTag1* tag, const char* name) {
    std::vector<std::string> ids;
    const int count = tag->GetTagCount(name);
    for (int i = 0; i < count; ++i) {
      TagRef child;
      if (!tag->GetTag(name, i, child.Receive())) continue;
      std::string id = child->GetAttr("ID");
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(std::move(id));
      }
    }
    return ids;
  }

  std::string Part(const char* kind, const std::string& id) {
    return std::string(kind) + "[" +
           Escaped(Convert(id, m_codePage, VESK_CP_UTF8)) + "]";
  }

  void Add(const char* section, std::string key, const std::string& value) {
    if (value.empty()) return;
    m_entries.push_back(
        {section, std::move(key), Convert(value, m_codePage, VESK_CP_UTF8)});
  }

  void TextSection(int which, CVeskQRVTag1* section) {
    static const char* const kKinds[] = {"Menu", "Message", "NamedText"};
    static const char* const kNames[] = {"menu", "message", "named text"};
    for (const std::string& id : Ids(section, "Text")) {
      const std::string& text =
          which == 0   ? m_root->GetMenuText(id.c_str(), "")
          : which == 1 ? m_root->GetMessageText(id.c_str(), "")
                       : m_root->GetNamedText(id.c_str(), "");
      Add(kNames[which], Part(kKinds[which], id), text);
    }
  }

  void Book(const std::string& id, CVeskQRVTag1* tag) {
    VeskRef<CVeskLocalizeInfoBook1> book;
    m_root->GetBook(id.c_str(), book.Receive());
    if (!book) return;
    const std::string prefix = Part("Book", id);
    Add("book", prefix + ".Caption", book->GetCaption());
    for (const std::string& tab : Ids(tag, "Sheet")) {
      Add("book tab", prefix + "." + Part("Tab", tab),
          book->GetSheetTagName(tab.c_str()));
    }
  }

  void Sheet(const std::string& id, CVeskQRVTag1* tag) {
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    m_root->GetSheet(id.c_str(), sheet.Receive());
    if (!sheet) return;
    const std::string prefix = Part("Sheet", id) + ".";
    for (const std::string& entry : Ids(tag, "ToolButton")) {
      const std::string key = prefix + Part("ToolButton", entry);
      Add("sheet entry", key + ".Text", sheet->GetToolButtonText(entry.c_str()));
      Add("sheet entry", key + ".ToolTip",
          sheet->GetToolButtonToolTip(entry.c_str()));
    }
    for (const std::string& entry : Ids(tag, "FunctionMenu")) {
      Add("sheet entry", prefix + Part("FunctionMenu", entry) + ".Text",
          sheet->GetFunctionMenuText(entry.c_str()));
    }
    for (const std::string& entry : Ids(tag, "FunctionBar")) {
      const std::string key = prefix + Part("FunctionBar", entry);
      Add("sheet entry", key + ".Text", sheet->GetFunctionBarText(entry.c_str()));
      Add("sheet entry", key + ".ToolTip",
          sheet->GetFunctionBarToolTip(entry.c_str()));
    }
  }

  void Dialog(const std::string& id, CVeskQRVTag1* tag) {
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    m_root->GetDialog(id.c_str(), dialog.Receive());
    if (!dialog) return;
    const std::string prefix = Part("Dialog", id);
    Add("dialog", prefix + ".Caption", dialog->GetCaption());
    std::vector<std::string> controls;
    for (TagRef& child : Children(tag)) {
      if (vesk::FindControlType(child->GetName()) == nullptr) continue;
      std::string control = child->GetAttr("ID");
      if (std::find(controls.begin(), controls.end(), control) ==
          controls.end()) {
        controls.push_back(std::move(control));
      }
    }
    for (const std::string& control : controls) {
      const std::string key = prefix + "." + Part("Control", control) + ".";
      for (auto& [field, value] :
           ControlAsServed(m_root, id, control, m_codePage)) {
        // What a new, empty record answers is no localised value.
        if (value.empty() || (field == "FontSize" && value == "0") ||
            (field == "Direction" && value == "Normal")) {
          continue;
        }
        m_entries.push_back({"control", key + field, value});
      }
    }
    for (const std::string& function : Ids(tag, "Function")) {
      const std::string key = prefix + "." + Part("Function", function);
      Add("function", key + ".Text", dialog->GetFunctionText(function.c_str()));
      Add("function", key + ".ToolTip",
          dialog->GetFunctionToolTip(function.c_str()));
    }
  }

  CVeskLocalizeInfo1* m_root;
  int m_codePage;
  std::vector<ServedEntry> m_entries;
};

}  // namespace

const std::vector<std::string>& SectionOrder() {
  static const std::vector<std::string> order = {
      "book",   "book tab", "sheet entry", "dialog",    "control",
      "function", "menu",   "message",     "named text"};
  return order;
}

std::vector<std::pair<std::string, std::string>> ControlAsServed(
    CVeskLocalizeInfo1* root, const std::string& dialogId,
    const std::string& controlId, int codePage) {
  std::vector<std::pair<std::string, std::string>> values;
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog(dialogId.c_str(), dialog.Receive());
  if (!dialog) return values;
  VeskRef<CVeskLocalizeInfoControl1> control;
  dialog->GetControl(controlId.c_str(), control.Receive());
  if (!control) return values;
  auto text = [&](const std::string& v) {
    return Convert(v, codePage, VESK_CP_UTF8);
  };
  values.emplace_back("Text", text(control->GetText()));
  values.emplace_back("ToolTip", text(control->GetToolTip()));
  values.emplace_back("FontName", text(control->GetFontName()));
  values.emplace_back("FontSize", std::to_string(control->GetFontSize()));
  values.emplace_back("Direction", DirectionName(control->GetDirection()));
  return values;
}

ServedFile Serve(const std::string& path, int codePage) {
  ServedFile served;
  CodePageScope host(codePage);
  served.root.Reset(new CVeskLocalizeInfo1);
  if (!served.root->Initialize(path.c_str())) {
    const VeskErrorInfo& error = served.root->GetVeskErrorInfo();
    served.error = error.code + " " + Convert(error.message, codePage, VESK_CP_UTF8);
    return served;
  }
  VeskRef<CVeskQRVTag1> root, info;
  CVeskBaseClass* created = nullptr;
  if (!VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &created)) {
    served.error = "out of memory";
    return served;
  }
  VeskRef<CVeskQRVDocument1> document(static_cast<CVeskQRVDocument1*>(created));
  if (document->LoadFile(path.c_str()) && document->GetRootTag(root.Receive()) &&
      root->GetTag("LocalizeInfo", info.Receive())) {
    Collector collector(served.root.Get(), codePage);
    collector.Walk(info.Get());
    served.entries = collector.Take();
  }
  return served;
}

}  // namespace vesktool

// LocalizeFormat.h: the grammar of a localisation file as one table, for
// the tools that read, check, exchange and compile those files. Hosts never
// need it, so it is not installed.
//
// Each row is one part the library serves: where its value sits under
// "LocalizeInfo", its key path, whether "\n" is expanded, its byte limit,
// and the getter that serves it. The loaders in this folder read exactly
// these parts; localize_format_test holds the rows against their answers.
// Adding a part to the format means one row here and one loader.
//
// Everything here is constant data and inline code over the public
// interface; none of it throws of its own, logs, or consults the mode.

#ifndef VESK_LOCALIZE_FORMAT_H_
#define VESK_LOCALIZE_FORMAT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "VeskLocalize.h"

namespace vesk::format {

// Where a part's value sits, below the one "LocalizeInfo" element read.
enum class Place {
  // <Menu><Text ID="e">value</Text></Menu>. Only the first section element
  // of its name is read; a later "Text" with the same ID replaces one before.
  kSectionText,
  // <Dialog ID="r"><Caption>value</Caption></Dialog>: the first child of
  // that name of a record. Every record element is read; a later one with
  // the same ID replaces one before, all of its values.
  kRecordChild,
  // <Sheet ID="r"><FunctionBar ID="e"><Text>value</Text>...: the first child
  // of that name of an entry of a record. A later entry with the same ID
  // replaces one before, all of its values.
  kEntryChild,
  // <Dialog ID="r"><Button ID="e"><Text>value</Text>...: as kEntryChild,
  // where the entry is a direct child whose name is any control type that
  // reads `field`. All control types share one table of IDs.
  kControlChild,
};

// What the value is to a host.
enum class Value {
  kText,       // a string
  kFontSize,   // a number, read as atoi reads it
  kDirection,  // one of the direction keywords
};

// A getter: the value the library serves for the part of record ID `record`
// and entry ID `entry` (either ignored when the part has none), in the host
// code page, written as text ("12", "LRotate"). Both IDs are in the host
// code page.
using Getter = std::string (*)(CVeskLocalizeInfo1* root, const char* record,
                               const char* entry);

struct Part {
  // The key path, IDs left out: "Dialog[].Control[].Text". Each "[]" takes
  // an ID, the record's first, then the entry's.
  std::string_view key;
  // The group the reports list the part under ("control").
  std::string_view kind;
  Place place;
  std::string_view record;  // the element under "LocalizeInfo"
  // The element under the record, for kSectionText and kEntryChild; empty
  // for kRecordChild and kControlChild.
  std::string_view entry;
  // The element that holds the value; empty for kSectionText, where the
  // entry holds it.
  std::string_view child;
  ControlField field;  // kControlChild: the child as a control field
  Value value;
  bool expandsLineBreaks;  // "\n" becomes CR LF
  // The byte limit the text is cut to, counted in the host code page after
  // line breaks are expanded; 0 for a text that is never cut.
  std::size_t limit;
  // What the served value is when the file gives none (the host keeps its
  // own text, or the record's default).
  std::string_view unset;
  // Names for people: "dialog", "function", "label". An empty entry noun
  // on a control part means the control's type, in lower case.
  std::string_view recordNoun;
  std::string_view entryNoun;
  std::string_view childNoun;
  std::string_view getterName;  // the host's call: "GetFunctionText"
  Getter serve;
};

namespace detail {

inline VeskRef<CVeskLocalizeInfoBook1> Book(CVeskLocalizeInfo1* root,
                                            const char* id) {
  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook(id, book.Receive());
  return book;
}

inline VeskRef<CVeskLocalizeInfoSheet1> Sheet(CVeskLocalizeInfo1* root,
                                              const char* id) {
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root->GetSheet(id, sheet.Receive());
  return sheet;
}

inline VeskRef<CVeskLocalizeInfoDialog1> Dialog(CVeskLocalizeInfo1* root,
                                                const char* id) {
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog(id, dialog.Receive());
  return dialog;
}

inline VeskRef<CVeskLocalizeInfoControl1> Control(CVeskLocalizeInfo1* root,
                                                  const char* dialog,
                                                  const char* id) {
  VeskRef<CVeskLocalizeInfoControl1> control;
  VeskRef<CVeskLocalizeInfoDialog1> record = Dialog(root, dialog);
  if (record) record->GetControl(id, control.Receive());
  return control;
}

// The getters below stay safe when the library cannot allocate a record:
// an absent record serves nothing.
template <class Record, class Call>
std::string Ask(const VeskRef<Record>& record, Call call) {
  return record ? call(record.Get()) : std::string();
}

inline std::string DirectionName(VESKLOCALIZE_DIRECTION_TYPE direction) {
  for (const DirectionKeyword& keyword : DirectionKeywords()) {
    if (keyword.direction == direction) return keyword.name;
  }
  // A record serves only the three; a number says if that ever changes.
  return std::to_string(static_cast<int>(direction));
}

}  // namespace detail

// The parts, in the order the reports list them.
inline constexpr Part kParts[] = {
    {"Book[].Caption", "book", Place::kRecordChild, "Book", "", "Caption",
     ControlField{}, Value::kText, false, 0, "", "book", "", "caption",
     "GetCaption",
     [](CVeskLocalizeInfo1* root, const char* r, const char*) {
       return detail::Ask(detail::Book(root, r),
                          [](CVeskLocalizeInfoBook1* b) { return b->GetCaption(); });
     }},
    {"Book[].Tab[]", "book tab", Place::kEntryChild, "Book", "Sheet", "Text",
     ControlField{}, Value::kText, true, 0, "", "book", "tab", "label",
     "GetSheetTagName",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Book(root, r), [e](CVeskLocalizeInfoBook1* b) {
         return b->GetSheetTagName(e);
       });
     }},
    {"Sheet[].ToolButton[].Text", "sheet entry", Place::kEntryChild, "Sheet",
     "ToolButton", "Text", ControlField{}, Value::kText, true, 0, "", "sheet",
     "tool button", "text", "GetToolButtonText",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Sheet(root, r), [e](CVeskLocalizeInfoSheet1* s) {
         return s->GetToolButtonText(e);
       });
     }},
    {"Sheet[].ToolButton[].ToolTip", "sheet entry", Place::kEntryChild, "Sheet",
     "ToolButton", "ToolTip", ControlField{}, Value::kText, true, 0, "",
     "sheet", "tool button", "tooltip", "GetToolButtonToolTip",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Sheet(root, r), [e](CVeskLocalizeInfoSheet1* s) {
         return s->GetToolButtonToolTip(e);
       });
     }},
    {"Sheet[].FunctionMenu[].Text", "sheet entry", Place::kEntryChild, "Sheet",
     "FunctionMenu", "Text", ControlField{}, Value::kText, true,
     kFunctionMenuLimit, "", "sheet", "function menu entry", "text",
     "GetFunctionMenuText",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Sheet(root, r), [e](CVeskLocalizeInfoSheet1* s) {
         return s->GetFunctionMenuText(e);
       });
     }},
    {"Sheet[].FunctionBar[].Text", "sheet entry", Place::kEntryChild, "Sheet",
     "FunctionBar", "Text", ControlField{}, Value::kText, true,
     kFunctionBarLimit, "", "sheet", "function bar entry", "label",
     "GetFunctionBarText",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Sheet(root, r), [e](CVeskLocalizeInfoSheet1* s) {
         return s->GetFunctionBarText(e);
       });
     }},
    {"Sheet[].FunctionBar[].ToolTip", "sheet entry", Place::kEntryChild,
     "Sheet", "FunctionBar", "ToolTip", ControlField{}, Value::kText, true, 0,
     "", "sheet", "function bar entry", "tooltip", "GetFunctionBarToolTip",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Sheet(root, r), [e](CVeskLocalizeInfoSheet1* s) {
         return s->GetFunctionBarToolTip(e);
       });
     }},
    {"Dialog[].Caption", "dialog", Place::kRecordChild, "Dialog", "",
     "Caption", ControlField{}, Value::kText, false, 0, "", "dialog", "",
     "caption", "GetCaption",
     [](CVeskLocalizeInfo1* root, const char* r, const char*) {
       return detail::Ask(detail::Dialog(root, r), [](CVeskLocalizeInfoDialog1* d) {
         return d->GetCaption();
       });
     }},
    {"Dialog[].Control[].Text", "control", Place::kControlChild, "Dialog", "",
     "Text", kFieldText, Value::kText, true, 0, "", "dialog", "", "text",
     "GetText",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Control(root, r, e),
                          [](CVeskLocalizeInfoControl1* c) { return c->GetText(); });
     }},
    {"Dialog[].Control[].ToolTip", "control", Place::kControlChild, "Dialog",
     "", "ToolTip", kFieldToolTip, Value::kText, true, 0, "", "dialog", "",
     "tooltip", "GetToolTip",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Control(root, r, e),
                          [](CVeskLocalizeInfoControl1* c) { return c->GetToolTip(); });
     }},
    {"Dialog[].Control[].FontName", "control", Place::kControlChild, "Dialog",
     "", "FontName", kFieldFontName, Value::kText, true, 0, "", "dialog", "",
     "font name", "GetFontName",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Control(root, r, e), [](CVeskLocalizeInfoControl1* c) {
         return c->GetFontName();
       });
     }},
    {"Dialog[].Control[].FontSize", "control", Place::kControlChild, "Dialog",
     "", "FontSize", kFieldFontSize, Value::kFontSize, false, 0, "0", "dialog",
     "", "font size", "GetFontSize",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       VeskRef<CVeskLocalizeInfoControl1> c = detail::Control(root, r, e);
       return std::to_string(c ? c->GetFontSize() : 0);
     }},
    {"Dialog[].Control[].Direction", "control", Place::kControlChild, "Dialog",
     "", "Direction", kFieldDirection, Value::kDirection, false, 0, "Normal",
     "dialog", "", "direction", "GetDirection",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       VeskRef<CVeskLocalizeInfoControl1> c = detail::Control(root, r, e);
       return detail::DirectionName(c ? c->GetDirection()
                                      : VESKLOCALIZE_DIRECTION_NORMAL);
     }},
    {"Dialog[].Function[].Text", "function", Place::kEntryChild, "Dialog",
     "Function", "Text", ControlField{}, Value::kText, true, kFunctionTextLimit,
     "", "dialog", "function", "label", "GetFunctionText",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Dialog(root, r), [e](CVeskLocalizeInfoDialog1* d) {
         return d->GetFunctionText(e);
       });
     }},
    {"Dialog[].Function[].ToolTip", "function", Place::kEntryChild, "Dialog",
     "Function", "ToolTip", ControlField{}, Value::kText, true, 0, "", "dialog",
     "function", "tooltip", "GetFunctionToolTip",
     [](CVeskLocalizeInfo1* root, const char* r, const char* e) {
       return detail::Ask(detail::Dialog(root, r), [e](CVeskLocalizeInfoDialog1* d) {
         return d->GetFunctionToolTip(e);
       });
     }},
    // The text sections answer with the host's default for an empty or
    // missing text; "" as the default makes that no text.
    {"Menu[]", "menu", Place::kSectionText, "Menu", "Text", "", ControlField{},
     Value::kText, true, 0, "", "menu", "", "text", "GetMenuText",
     [](CVeskLocalizeInfo1* root, const char*, const char* e) {
       return root->GetMenuText(e, "");
     }},
    {"Message[]", "message", Place::kSectionText, "Message", "Text", "",
     ControlField{}, Value::kText, true, 0, "", "message", "", "text",
     "GetMessageText",
     [](CVeskLocalizeInfo1* root, const char*, const char* e) {
       return root->GetMessageText(e, "");
     }},
    {"NamedText[]", "named text", Place::kSectionText, "NamedText", "Text", "",
     ControlField{}, Value::kText, true, 0, "", "named text", "", "text",
     "GetNamedText",
     [](CVeskLocalizeInfo1* root, const char*, const char* e) {
       return root->GetNamedText(e, "");
     }},
};

// Children the file may well hold where the library does not read them,
// worth telling a translator about: the "ToolTip" of a function-menu entry.
struct UnreadChild {
  std::string_view record;
  std::string_view entry;
  std::string_view child;
};
inline constexpr UnreadChild kUnreadChildren[] = {
    {"Sheet", "FunctionMenu", "ToolTip"},
};

// The element directly under the document element that holds everything;
// only the first one is read.
inline constexpr std::string_view kInfoElement = "LocalizeInfo";

// Whether `record` is a text section (read once) rather than a registry of
// records (every one read).
constexpr bool IsTextSection(std::string_view record) {
  for (const Part& part : kParts) {
    if (part.record == record) return part.place == Place::kSectionText;
  }
  return false;
}

// Whether any part sits under an element named `record` under
// "LocalizeInfo".
constexpr bool IsRecord(std::string_view record) {
  for (const Part& part : kParts) {
    if (part.record == record) return true;
  }
  return false;
}

// Whether the controls of the format (any direct child named for a control
// type) sit in records named `record`.
constexpr bool HoldsControls(std::string_view record) {
  for (const Part& part : kParts) {
    if (part.record == record && part.place == Place::kControlChild) return true;
  }
  return false;
}

// Whether the part's key names an entry ID after the record's.
constexpr bool HasEntry(const Part& part) {
  return part.place != Place::kRecordChild;
}

// Whether the key names a record ID (the text sections have none).
constexpr bool HasRecordId(const Part& part) {
  return part.place != Place::kSectionText;
}

// The key path of `part` with its IDs filled in, each as given (the caller
// escapes them as its output needs).
inline std::string KeyPath(const Part& part, std::string_view record,
                           std::string_view entry) {
  std::string key;
  key.reserve(part.key.size() + record.size() + entry.size());
  bool first = HasRecordId(part);
  for (char c : part.key) {
    key += c;
    if (c == '[') {
      key += first ? record : entry;
      first = false;
    }
  }
  return key;
}

}  // namespace vesk::format

#endif  // VESK_LOCALIZE_FORMAT_H_

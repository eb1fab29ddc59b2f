// The corpus generator. Everything is derived from the entry index, so the
// output is the same on every run and every machine.

#include "Corpus.h"

#include <functional>
#include <map>

#include <cstdio>
#include <string_view>

namespace vesk::bench {
namespace {

// Phrases of a business application's user interface.
constexpr std::string_view kPhrases[] = {
    "ファイルを開けませんでした。",
    "保存されていない変更があります。保存しますか？",
    "指定された伝票番号は見つかりません。",
    "取引先コードを入力してください。",
    "この操作は元に戻せません。",
    "印刷プレビュー",
    "集計期間の開始日が終了日より後です。",
    "Connection to the ledger server was lost.",
    "税率の設定を確認してください。",
    "検索条件に一致するデータはありません。",
    "Export finished",
    "勘定科目",
};
constexpr std::size_t kPhraseCount = std::size(kPhrases);

constexpr std::string_view kControlTypes[] = {
    "Static", "Group",    "Edit",     "Button",   "CheckBox", "RadioButton",
    "ComboBox", "ListBox", "ListView", "TreeView", "Tab"};

// The pattern must hold exactly one %zu, the conversion for value. A result over 63 characters
// would be cut; the ID patterns used here stay well below that even with a 20-digit index.
std::string Format(const char* pattern, std::size_t value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// Any n is valid because it wraps round the 12 phrases: Phrase(14) is kPhrases[2].
std::string_view Phrase(std::size_t n) { return kPhrases[n % kPhraseCount]; }

// A text of one or two phrases; every third has a line break in it.
std::string Text(std::size_t n) {
  std::string text(Phrase(n));
  // The second phrase never repeats the first: their numbers differ by 6n + 3, which is odd and so
  // no multiple of 12. For n = 3 they are phrase 3 and, from 24 % 12, phrase 0.
  if (n % 3 == 0) {
    text += "\\n";
    text += Phrase(n * 7 + 3);
  }
  return text;
}

// The width in these patterns is a minimum, so a larger index grows the ID instead of being cut:
// FunctionId(7) is IDF_FN_07 and FunctionId(100) is IDF_FN_100. Function, tool button, function
// menu and tab numbers restart in each parent element, so such an ID is unique only within it.
std::string FunctionId(std::size_t index) { return Format("IDF_FN_%02zu", index); }
std::string ToolButtonId(std::size_t index) { return Format("IDT_TB_%02zu", index); }
std::string FunctionMenuId(std::size_t index) { return Format("IDM_FM_%02zu", index); }
std::string MenuId(std::size_t index) { return Format("IDM_MENU_%07zu", index); }
std::string NamedId(std::size_t index) { return Format("IDS_NAME_%07zu", index); }
std::string BookId(std::size_t index) { return Format("IDB_BOOK_%06zu", index); }
std::string TabId(std::size_t index) { return Format("IDB_TAB_%02zu", index); }

// The text as a host receives it: line breaks expanded to CR LF.
std::string Expanded(std::string text) {
  // The two-character mark is replaced by two characters, so the length stays the same and at + 2
  // is the first character after the new CR LF.
  for (std::size_t at = text.find("\\n"); at != std::string::npos;
       at = text.find("\\n", at + 2)) {
    text.replace(at, 2, "\r\n");
  }
  return text;
}

// A double-quoted .po string, which is also how an ICU resource bundle's
// text form writes a string.
std::string PoString(std::string_view text) {
  // One pass over the input means that a backslash added by an escape is not escaped again. Bytes
  // outside the four cases are copied as they are, which keeps UTF-8 sequences whole.
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

// Both callbacks' results go into the XML unescaped, so they must return text that is already
// valid there. The phrases hold no markup characters, and MenuText writes its ampersand as an
// entity.
void TextSection(std::ostream& out, const char* section, std::size_t count,
                 std::string (*id)(std::size_t), std::string (*text)(std::size_t)) {
  out << "    <" << section << ">\n";
  for (std::size_t i = 0; i < count; ++i) {
    out << "      <Text ID=\"" << id(i) << "\">" << text(i) << "</Text>\n";
  }
  // Wrapped in a string_view to compare characters, not pointers. The long-ID message comes on top
  // of count, so a Message section holds count + 1 texts; ForEachTranslation adds the same one.
  if (std::string_view(section) == "Message") {
    out << "      <Text ID=\"" << LongMessageId(kLongIdLength) << "\">"
        << MessageText(0) << "</Text>\n";
  }
  out << "    </" << section << ">\n";
}

// The number in parentheses is the last digit of i, so MenuText(13) is phrase 18 % 12 = 6 between
// the entity and "(3)".
std::string MenuText(std::size_t i) {
  return "&amp;" + std::string(Phrase(i + 5)) + Format("(%zu)", i % 10);
}

std::string NamedText(std::size_t i) { return std::string(Phrase(i + 2)); }

// Numbers the controls of all dialogs in one run: dialog 2, control 5 gives Text(29), a single
// phrase. Dialog and ForEachTranslation both call this, which keeps the XML and the translation
// files in step.
std::string ControlText(std::size_t dialog, std::size_t control) {
  return Text(dialog * kControlsPerDialog + control);
}

// The step of 5 exceeds the four bars of a sheet, so no two bars share a number: sheet 0 uses 1 to
// 4 and sheet 1 uses 6 to 9.
std::string FunctionBarText(std::size_t sheet, std::size_t bar) {
  return Text(sheet * 5 + bar + 1);
}

void Dialog(std::ostream& out, std::size_t d) {
  out << "    <Dialog ID=\"" << DialogId(d) << "\">\n"
      << "      <Caption>" << Phrase(d + 5) << "</Caption>\n";
  for (std::size_t c = 0; c < kControlsPerDialog; ++c) {
    // The 11 types rotate, shifted by one from dialog to dialog. With 12 controls the last has the
    // type of the first: in dialog 0, controls 0 and 11 are both Static, but only control 0, being
    // even, gets a Direction below.
    const std::string_view type = kControlTypes[(d + c) % std::size(kControlTypes)];
    out << "      <" << type << " ID=\"" << ControlId(c) << "\">"
        << "<Text>" << ControlText(d, c) << "</Text>"
        << "<ToolTip>" << Phrase(d + c + 1) << "</ToolTip>";
    if (c % 4 == 0) out << "<FontName>MS UI Gothic</FontName><FontSize>9</FontSize>";
    if (type == "Static" && c % 2 == 0) out << "<Direction>LRotate</Direction>";
    out << "</" << type << ">\n";
  }
  for (std::size_t f = 0; f < kFunctionsPerDialog; ++f) {
    out << "      <Function ID=\"" << FunctionId(f) << "\"><Text>"
        << Phrase(d + f) << "</Text><ToolTip>" << Text(d + f + 2)
        << "</ToolTip></Function>\n";
  }
  out << "    </Dialog>\n";
}

// Writes three kinds of four entries, the 12 per sheet that CountsFor divides by. Of these only
// the function bars' Text also reaches the translation files, through FunctionBarText.
void Sheet(std::ostream& out, std::size_t s) {
  out << "    <Sheet ID=\"" << SheetId(s) << "\">\n";
  for (std::size_t i = 0; i < kEntriesPerSheetKind; ++i) {
    out << "      <ToolButton ID=\"" << ToolButtonId(i) << "\"><Text>"
        << Phrase(s + i) << "</Text><ToolTip>" << Text(s + i + 1)
        << "</ToolTip></ToolButton>\n";
  }
  for (std::size_t i = 0; i < kEntriesPerSheetKind; ++i) {
    out << "      <FunctionMenu ID=\"" << FunctionMenuId(i) << "\"><Text>"
        << Phrase(s + i + 3) << "</Text></FunctionMenu>\n";
  }
  for (std::size_t i = 0; i < kEntriesPerSheetKind; ++i) {
    out << "      <FunctionBar ID=\"" << FunctionBarId(i) << "\"><Text>"
        << FunctionBarText(s, i) << "</Text><ToolTip>" << Phrase(s + i + 4)
        << "</ToolTip></FunctionBar>\n";
  }
  out << "    </Sheet>\n";
}

void Book(std::ostream& out, std::size_t b) {
  out << "    <Book ID=\"" << BookId(b) << "\">\n"
      << "      <Caption>" << Phrase(b + 1) << "</Caption>\n";
  // A Sheet element inside a Book is one of its tabs, unlike the Sheet records directly under
  // LocalizeInfo. A reader has to tell them apart by their parent.
  for (std::size_t t = 0; t < kTabsPerBook; ++t) {
    out << "      <Sheet ID=\"" << TabId(t) << "\"><Text>" << Phrase(b + t)
        << "</Text></Sheet>\n";
  }
  out << "    </Book>\n";
}

// A null context writes no msgctxt line, which is how messages are stored, so they are found by ID
// alone.
void PoEntry(std::ostream& out, const std::string* context,
             std::string_view id, std::string_view text) {
  if (context != nullptr) out << "msgctxt " << PoString(*context) << "\n";
  out << "msgid " << PoString(id) << "\nmsgstr " << PoString(text) << "\n\n";
}

}  // namespace

CorpusCounts CountsFor(std::size_t entries, Shape shape) {
  CorpusCounts counts;
  if (shape == Shape::kOneSection) {
    counts.messages = entries;
    return counts;
  }
  // Each division rounds down, so the total stays at or below entries, the long-ID message aside.
  // 1000 entries give 500 messages, 100 menus, 100 named texts, 12 dialogs of 16, 5 sheets of 12
  // and 5 books of 6: 982 in all. Small corpora lack whole kinds; below 80 entries there are no
  // dialogs.
  counts.messages = entries / 2;
  counts.menus = entries / 10;
  counts.named = entries / 10;
  counts.dialogs = entries / 5 / (kControlsPerDialog + kFunctionsPerDialog);
  // Multiplying before dividing matters in integer arithmetic, as 7 / 100 alone would be 0.
  counts.sheets = entries * 7 / 100 / (3 * kEntriesPerSheetKind);
  counts.books = entries * 3 / 100 / kTabsPerBook;
  return counts;
}

std::string MessageId(std::size_t index) { return Format("IDS_MSG_%07zu", index); }
std::string DialogId(std::size_t index) { return Format("IDD_DLG_%06zu", index); }
std::string ControlId(std::size_t index) { return Format("IDC_CTL_%02zu", index); }
std::string SheetId(std::size_t index) { return Format("IDS_SHEET_%06zu", index); }
std::string FunctionBarId(std::size_t index) { return Format("IDF_BAR_%02zu", index); }

std::string LongMessageId(std::size_t length) {
  // The prefix is 9 bytes and each added letter follows from its position, so a length of 12 gives
  // IDS_LONG_JKL. A length below 9 still returns the whole prefix.
  std::string id = "IDS_LONG_";
  while (id.size() < length) id += static_cast<char>('A' + id.size() % 26);
  return id;
}

std::string MessageText(std::size_t index) { return Text(index); }

void WriteXml(std::ostream& out, std::size_t entries, Shape shape) {
  const CorpusCounts counts = CountsFor(entries, shape);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<VeskLedger>\n  <LocalizeInfo>\n";
  for (std::size_t b = 0; b < counts.books; ++b) Book(out, b);
  for (std::size_t s = 0; s < counts.sheets; ++s) Sheet(out, s);
  for (std::size_t d = 0; d < counts.dialogs; ++d) Dialog(out, d);
  if (counts.menus > 0) TextSection(out, "Menu", counts.menus, MenuId, MenuText);
  // Written even when the count is 0, because this section also carries the long-ID message.
  TextSection(out, "Message", counts.messages, MessageId, MessageText);
  if (counts.named > 0) {
    TextSection(out, "NamedText", counts.named, NamedId, NamedText);
  }
  out << "  </LocalizeInfo>\n</VeskLedger>\n";
}

// The context, ID and text passed to visit live only for that call or its loop, so a visitor must
// copy what it keeps. Messages come first, then each dialog's and each sheet's texts in one
// unbroken run, and WriteTs depends on that grouping.
void ForEachTranslation(std::size_t entries, Shape shape,
                        const std::function<void(const std::string* context,
                                                 std::string_view id,
                                                 std::string_view text)>& visit) {
  const CorpusCounts counts = CountsFor(entries, shape);
  for (std::size_t i = 0; i < counts.messages; ++i) {
    visit(nullptr, MessageId(i), Expanded(MessageText(i)));
  }
  visit(nullptr, LongMessageId(kLongIdLength), Expanded(MessageText(0)));
  for (std::size_t d = 0; d < counts.dialogs; ++d) {
    const std::string context = DialogId(d);
    for (std::size_t c = 0; c < kControlsPerDialog; ++c) {
      visit(&context, ControlId(c), Expanded(ControlText(d, c)));
    }
  }
  for (std::size_t s = 0; s < counts.sheets; ++s) {
    const std::string context = SheetId(s);
    for (std::size_t i = 0; i < kEntriesPerSheetKind; ++i) {
      visit(&context, FunctionBarId(i), Expanded(FunctionBarText(s, i)));
    }
  }
}

void WritePo(std::ostream& out, std::size_t entries, Shape shape) {
  // The entry with the empty msgid is the catalogue's header; its charset tells gettext how the
  // texts are encoded.
  out << "msgid \"\"\nmsgstr \"\"\n"
      << "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  ForEachTranslation(entries, shape,
                     [&](const std::string* context, std::string_view id,
                         std::string_view text) { PoEntry(out, context, id, text); });
}

namespace {

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // An XML parser turns a literal CR LF into a single LF, so the CR is written as a character
      // reference to survive. A break thus becomes the reference followed by a plain LF.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}


}  // namespace

void WriteTs(std::ostream& out, std::size_t entries, Shape shape) {
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
      << "<TS version=\"2.1\" language=\"ja_JP\">\n";
  // A start value that equals no context name, so the first visit opens a context without closing
  // one.
  std::string current = "\x01";
  ForEachTranslation(entries, shape,
                     [&](const std::string* context, std::string_view id,
                         std::string_view text) {
                       const std::string name =
                           context != nullptr ? *context : kMessageContext;
                       // A context is closed only when the name changes, so texts of one context
                       // that did not arrive together would be split over several elements of the
                       // same name.
                       if (name != current) {
                         if (current != "\x01") out << "</context>\n";
                         out << "<context><name>" << name << "</name>\n";
                         current = name;
                       }
                       out << "<message><source>" << id
                           << "</source><translation>" << XmlEscaped(text)
                           << "</translation></message>\n";
                     });
  if (current != "\x01") out << "</context>\n";
  out << "</TS>\n";
}

void WriteIcu(std::ostream& out, std::size_t entries, Shape shape) {
  // genrb files each key into its table's sorted list from the front: keys
  // written in descending order cost it nothing, ascending ones make it
  // quadratic (hours at a million). So every table is written backwards.
  std::map<std::string, std::string, std::greater<>> root;  // key -> its line(s)
  std::map<std::string, std::map<std::string, std::string, std::greater<>>,
           std::greater<>>
      tables;
  ForEachTranslation(entries, shape,
                     [&](const std::string* context, std::string_view id,
                         std::string_view text) {
                       auto& table = context != nullptr ? tables[*context] : root;
                       table[std::string(id)] = PoString(text);
                     });
  // Each finished table joins the messages in root as one more key, so that the descending order
  // also holds between tables and messages at the top level.
  for (const auto& [name, table] : tables) {
    std::string block = ":table {\n";
    for (const auto& [id, text] : table) block += "    " + id + " { " + text + " }\n";
    root[name] = block + "  }";
  }
  out << "root:table(nofallback) {\n";
  for (const auto& [key, value] : root) {
    // Tells the two kinds of value apart by their first characters: a table block starts with
    // ":table", while a message comes from PoString and starts with a quote. The colon must follow
    // the key directly, so no space is written here.
    if (value.rfind(":table", 0) == 0) {
      out << "  " << key << value << "\n";
    } else {
      out << "  " << key << " { " << value << " }\n";
    }
  }
  out << "}\n";
}

}  // namespace vesk::bench

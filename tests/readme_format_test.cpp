// The README's description of the file format holds: its control table is
// the library's own, and its complete example loads and serves exactly the
// answers its table of results lists.

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocalizeFormat.h"
#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;
using vesk::test::NewRoot;
using vesk::test::TempFile;

// Holds README.md to the code: its tables are compared with the library's control and format
// tables, and its XML example is loaded and asked every call in the result table. Find, Table and
// Cells pick lines and cells out of the Markdown, and Unquoted strips the code marks. For the
// example, Parse splits a written call chain, Answer runs it on the root, and Literal and
// InCodePage turn the written result into the bytes to expect. Headings, table headers and cell
// words are matched as exact text, so rewording them in the README can fail these tests.
std::vector<std::string> ReadmeLines() {
  std::ifstream in(VESK_EXAMPLES_DIR "/../README.md");
  EXPECT_TRUE(in) << "README.md not found";
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The index of the first line equal to `wanted` at or after `from`.
std::size_t Find(const std::vector<std::string>& lines, const std::string& wanted,
                 std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == wanted) return i;
  }
  ADD_FAILURE() << "README.md has no line \"" << wanted << "\"";
  // One past the last line, so callers have to check the index against the size before they read a
  // line with it.
  return lines.size();
}

// The cells of a Markdown table row, trimmed; empty for other lines.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  // The size check comes first because a lone bar would make size() - 2 wrap around in the substr
  // below. An empty result is also how Table notices that a table has ended.
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') return cells;
  std::stringstream row(line.substr(1, line.size() - 2));
  for (std::string cell; std::getline(row, cell, '|');) {
    const auto first = cell.find_first_not_of(' ');
    const auto last = cell.find_last_not_of(' ');
    // A cell of blanks stays in the row as an empty string, so the cells after it keep their
    // column numbers.
    cells.push_back(first == std::string::npos
                        ? std::string()
                        : cell.substr(first, last - first + 1));
  }
  return cells;
}

// The rows of the table whose header line starts with `header`, without the
// header and the separator line.
std::vector<std::vector<std::string>> Table(const std::vector<std::string>& lines,
                                            const std::string& header) {
  std::vector<std::vector<std::string>> rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind(header, 0) != 0) ++i;
  EXPECT_LT(i, lines.size()) << "README.md has no table " << header;
  // Steps over the header and the separator line. When no header was found, i is already past the
  // end and the result is an empty table.
  for (i += 2; i < lines.size(); ++i) {
    std::vector<std::string> cells = Cells(lines[i]);
    if (cells.empty()) break;
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::string Unquoted(const std::string& cell) {
  // Both marks must be there: `Static` in backquotes loses them, while a plain word such as read
  // comes back unchanged.
  if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') {
    return cell.substr(1, cell.size() - 2);
  }
  return cell;
}

TEST(ReadmeFormat, ControlTableIsTheLibrarys) {
  const auto lines = ReadmeLines();
  const auto rows = Table(lines, "| control type |");
  std::vector<std::string> header = Cells(
      *std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("| control type |", 0) == 0;
      }));
  const auto children = vesk::ControlChildren();
  // The first column names the control type, so child c stands in column c + 1 here and in every
  // row below.
  ASSERT_EQ(header.size(), children.size() + 1);
  for (std::size_t c = 0; c < children.size(); ++c) {
    EXPECT_EQ(Unquoted(header[c + 1]), children[c].name);
  }
  const auto types = vesk::ControlTypes();
  // Rows and types are compared by position, so the README must list the types in the library's
  // order.
  ASSERT_EQ(rows.size(), types.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), children.size() + 1);
    EXPECT_EQ(Unquoted(rows[r][0]), types[r].name);
    for (std::size_t c = 0; c < children.size(); ++c) {
      // fields is a bit mask with one flag per child the type reads; the README writes "read" for
      // a set flag and a dash for a clear one.
      const bool read = (types[r].fields & children[c].field) != 0;
      EXPECT_EQ(rows[r][c + 1], read ? "read" : "—")
          << types[r].name << " " << children[c].name;
    }
  }
}

// The README's table of a sheet's entries is the format table's: each row's
// element, child, getter and cut, and the child it says is ignored.
TEST(ReadmeFormat, SheetTableIsTheFormatTables) {
  const auto rows = Table(ReadmeLines(), "| element (directly under `Sheet`) |");
  // Counts the format table's Sheet parts. Each README row is looked up in that table, and the
  // count at the end catches parts that the README leaves out.
  std::size_t parts = 0;
  for (const vesk::format::Part& part : vesk::format::kParts) {
    parts += part.record == "Sheet" ? 1 : 0;
  }
  std::size_t matched = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 4u);
    const std::string entry = Unquoted(row[0]), child = Unquoted(row[1]);
    // Ignored children are in a table of their own, with no getter or limit to compare, so these
    // rows are checked there and stay out of matched.
    if (row[2] == "ignored") {
      bool listed = false;
      for (const vesk::format::UnreadChild& u : vesk::format::kUnreadChildren) {
        listed = listed || (u.record == "Sheet" && u.entry == entry && u.child == child);
      }
      EXPECT_TRUE(listed) << entry << " / " << child;
      continue;
    }
    const vesk::format::Part* found = nullptr;
    for (const vesk::format::Part& part : vesk::format::kParts) {
      if (part.record == "Sheet" && part.entry == entry && part.child == child) {
        found = &part;
      }
    }
    ASSERT_NE(found, nullptr) << entry << " / " << child;
    ++matched;
    EXPECT_EQ(row[2], "`" + std::string(found->getterName) + "(ID)`") << entry;
    // A limit of 0 stands for a text that is never cut; a limit of 8 would have to read "8 bytes".
    EXPECT_EQ(row[3], found->limit == 0
                          ? std::string("never cut")
                          : std::to_string(found->limit) + " bytes")
        << entry << " / " << child;
  }
  EXPECT_EQ(matched, parts);
}

// A C++ string literal as the README writes results: "..." with \r \n \\ \".
std::string Literal(const std::string& text) {
  std::string out;
  // Runs from 1 to the last character but one, which leaves out the enclosing quotes.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
  }
  return out;
}

// One call of a chain such as GetDialog("Find").GetControl("Up").GetText().
struct Call {
  std::string name;
  // Without their quotes; empty for a call such as GetText().
  std::vector<std::string> args;
};

// Reads name, arguments and closing bracket in turn: GetDialog("Find").GetText() gives GetDialog
// with one argument and GetText with none. An argument ends at the next quote, so escaped quotes
// inside one are not understood.
std::vector<Call> Parse(const std::string& chain) {
  std::vector<Call> calls;
  std::size_t i = 0;
  while (i < chain.size()) {
    const std::size_t open = chain.find('(', i);
    Call call{chain.substr(i, open - i), {}};
    std::size_t j = open + 1;
    while (chain[j] == '"') {
      const std::size_t close = chain.find('"', j + 1);
      call.args.push_back(chain.substr(j + 1, close - j - 1));
      j = close + 1;
      // Steps over the separator to the opening quote of the next argument; after the last
      // argument j is left on the closing bracket.
      if (chain.compare(j, 2, ", ") == 0) j += 2;
    }
    EXPECT_EQ(chain[j], ')') << chain;
    calls.push_back(call);
    i = j + 1;
    if (i < chain.size() && chain[i] == '.') ++i;
  }
  return calls;
}

const char* DirectionName(VESKLOCALIZE_DIRECTION_TYPE direction) {
  switch (direction) {
    case VESKLOCALIZE_DIRECTION_NORMAL: return "VESKLOCALIZE_DIRECTION_NORMAL";
    case VESKLOCALIZE_DIRECTION_LROTATE: return "VESKLOCALIZE_DIRECTION_LROTATE";
    case VESKLOCALIZE_DIRECTION_RROTATE: return "VESKLOCALIZE_DIRECTION_RROTATE";
  }
  return "?";
}

// Runs one chain of calls on the root; the result as the README writes it
// (a string in the host code page, a number, or an enumerator).
std::string Answer(CVeskLocalizeInfo1* root, const std::vector<Call>& calls) {
  // at() throws on a missing call or argument, which gtest reports as a failure of the test
  // instead of reading past the end.
  const Call& first = calls.at(0);
  const std::string id = first.args.empty() ? "" : first.args[0];
  using RootText = const std::string& (CVeskLocalizeInfo1::*)(const char*,
                                                               const char*);
  const std::map<std::string, RootText> texts = {
      {"GetMenuText", &CVeskLocalizeInfo1::GetMenuText},
      {"GetMessageText", &CVeskLocalizeInfo1::GetMessageText},
      {"GetNamedText", &CVeskLocalizeInfo1::GetNamedText}};
  // These getters sit on the root and take two arguments, so their chain is one call long. They
  // must be handled before the second call is fetched below.
  if (auto text = texts.find(first.name); text != texts.end()) {
    return (root->*text->second)(id.c_str(), first.args.at(1).c_str());
  }
  const Call& second = calls.at(1);
  // Points into calls, which outlives every use here; null when the second call has no argument.
  const char* arg = second.args.empty() ? nullptr : second.args[0].c_str();
  if (first.name == "GetBook") {
    VeskRef<CVeskLocalizeInfoBook1> book;
    root->GetBook(id.c_str(), book.Receive());
    if (second.name == "GetCaption") return book->GetCaption();
    if (second.name == "GetSheetTagName") return book->GetSheetTagName(arg);
  }
  if (first.name == "GetSheet") {
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    root->GetSheet(id.c_str(), sheet.Receive());
    using Getter = std::string (CVeskLocalizeInfoSheet1::*)(const char*);
    // The sheet getters return strings by value while the root's return references, so they need a
    // pointer type and a map of their own.
    const std::map<std::string, Getter> getters = {
        {"GetToolButtonText", &CVeskLocalizeInfoSheet1::GetToolButtonText},
        {"GetToolButtonToolTip", &CVeskLocalizeInfoSheet1::GetToolButtonToolTip},
        {"GetFunctionMenuText", &CVeskLocalizeInfoSheet1::GetFunctionMenuText},
        {"GetFunctionBarText", &CVeskLocalizeInfoSheet1::GetFunctionBarText},
        {"GetFunctionBarToolTip", &CVeskLocalizeInfoSheet1::GetFunctionBarToolTip}};
    return ((*sheet).*getters.at(second.name))(arg);
  }
  if (first.name == "GetDialog") {
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    root->GetDialog(id.c_str(), dialog.Receive());
    if (second.name == "GetCaption") return dialog->GetCaption();
    if (second.name == "GetFunctionText") return dialog->GetFunctionText(arg);
    if (second.name == "GetFunctionToolTip") return dialog->GetFunctionToolTip(arg);
    if (second.name == "GetControl") {
      VeskRef<CVeskLocalizeInfoControl1> control;
      dialog->GetControl(arg, control.Receive());
      // Only control chains have a third call, so it is fetched no earlier than here.
      const std::string& getter = calls.at(2).name;
      if (getter == "GetText") return control->GetText();
      if (getter == "GetToolTip") return control->GetToolTip();
      if (getter == "GetFontName") return control->GetFontName();
      if (getter == "GetFontSize") return std::to_string(control->GetFontSize());
      if (getter == "GetDirection") return DirectionName(control->GetDirection());
    }
  }
  // Also reached when a known object is asked for a getter not listed above, so a new call in the
  // README table needs a branch here.
  ADD_FAILURE() << "no such call in the README table: " << first.name << "."
                << second.name;
  return "";
}

// The text in the code page of the moment (the README is UTF-8).
std::string InCodePage(const std::string& utf8) {
  CVeskCodePageConverter converter;
  std::string out;
  // The target is whatever code page is current at the call, so this has to run inside the test's
  // CodePageScope. Success is 1 for Open but 0 for Convert.
  EXPECT_EQ(converter.Open(VESK_CP_UTF8, VeskGetMultiByteCodePage()), 1);
  EXPECT_EQ(converter.Convert(utf8, &out), 0) << utf8;
  return out;
}

TEST(ReadmeFormat, CompleteExampleServesWhatTheReadmeSays) {
  const auto lines = ReadmeLines();
  const std::size_t heading = Find(lines, "### A complete example");
  // Searching from the heading passes over any XML block that comes earlier; the + 1 skips the
  // fence line itself.
  const std::size_t start = Find(lines, "```xml", heading) + 1;
  const std::size_t end = Find(lines, "```", start);
  std::string example;
  // The second bound matters when the closing fence is missing, since Find then gives the size.
  for (std::size_t i = start; i < end && i < lines.size(); ++i) {
    example += lines[i] + "\n";
  }
  const auto rows = Table(lines, "| call | result |");
  // Without a minimum, a table that was not found would leave the loop below nothing to check and
  // the test would pass.
  ASSERT_GT(rows.size(), 20u);

  // Set before the load and kept to the end, so that the library's answers and the converted
  // expectations use the same code page.
  CodePageScope scope(932);
  TempFile file(example);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1) << root->GetVeskErrorInfo().code;
  for (const auto& row : rows) {
    const std::string chain = Unquoted(row.at(0));
    const std::string written = Unquoted(row.at(1));
    // Only quoted results are string literals to unescape and convert; numbers and enumerator
    // names are compared as they are written.
    const std::string expected =
        written.front() == '"' ? InCodePage(Literal(written)) : written;
    EXPECT_EQ(Hex(Answer(root.Get(), Parse(chain))), Hex(expected)) << chain;
  }
}

}  // namespace

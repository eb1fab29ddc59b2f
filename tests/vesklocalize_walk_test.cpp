// The tool's walk of a file (tools/vesklocalize/Served.h): every part the
// library serves, once, from the element it serves it from, with its key,
// its place in the file and the bytes of its value there.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Served.h"
#include "ValueCheck.h"
#include "TestSupport.h"

namespace {

using vesk::test::TempFile;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Expected {
  const char* key;
  int line, column;
  const char* written;  // the value's bytes in the file, shown in UTF-8
  const char* served;
};

// Later IDs replace earlier ones, first children count, a second section
// is not read, a child the control type does not read is not served, and
// a self-closing element holds an empty value. 表 ends in 0x5C under
// Shift_JIS.
constexpr char kFile[] =
    "<?xml version=\"1.0\" encoding=\"ENCODING\"?>\r\n"
    "<Root><LocalizeInfo>\r\n"
    "<Dialog ID=\"D\"><Caption>Old</Caption></Dialog>\r\n"
    "<Dialog ID=\"D\"><Caption>Find\\n<!-- x --></Caption><Caption>no</Caption>\r\n"
    "  <Edit ID=\"E\"><Text>unread</Text><ToolTip a=\"x>y\">Tip &amp; 表</ToolTip></Edit>\r\n"
    "  <Function ID=\"F\"><Text>再計算する</Text><ToolTip/></Function>\r\n"
    "</Dialog>\r\n"
    "<Menu><Text ID=\"a\">1</Text><Text ID=\"b\">2</Text><Text ID=\"a\">3</Text></Menu>\r\n"
    "<Menu><Text ID=\"c\">never</Text></Menu>\r\n"
    "</LocalizeInfo></Root>\r\n";

const Expected kParts[] = {
    {"Dialog[D].Caption", 4, 16, "Find\\n<!-- x -->", "Find\\n"},
    {"Dialog[D].Control[E].ToolTip", 5, 35, "Tip &amp; 表", "Tip & 表"},
    {"Dialog[D].Function[F].Text", 6, 20, "再計算する", "再計算す"},
    {"Dialog[D].Function[F].ToolTip", 6, 38, "", ""},
    {"Menu[b]", 8, 28, "2", "2"},
    {"Menu[a]", 8, 49, "3", "3"},
};

void ExpectWalk(const char* encoding, int codePage) {
  std::string text = kFile;
  text.replace(text.find("ENCODING"), 8, encoding);
  TempFile file(vesk::test::Encoded(text, codePage));
  vesktool::ServedFile served = vesktool::Serve(file.path(), VESK_CP_SHIFT_JIS);
  ASSERT_EQ(served.error, "") << encoding;
  ASSERT_EQ(served.parts.size(), std::size(kParts)) << encoding;
  const std::string written = ReadBytes(file.path());
  for (std::size_t i = 0; i < std::size(kParts); ++i) {
    const vesktool::ServedPart& p = served.parts[i];
    const Expected& e = kParts[i];
    EXPECT_EQ(p.key, e.key) << encoding;
    EXPECT_EQ(p.at.line, e.line) << e.key;
    EXPECT_EQ(p.at.column, e.column) << e.key;
    ASSERT_LE(p.valueBegin, p.valueEnd) << e.key;
    ASSERT_LE(p.valueEnd, written.size()) << e.key;
    EXPECT_EQ(vesktool::Convert(written.substr(p.valueBegin,
                                               p.valueEnd - p.valueBegin),
                                codePage, VESK_CP_UTF8),
              e.written)
        << e.key << " in " << encoding;
    EXPECT_EQ(p.served, e.served) << e.key;
  }
  EXPECT_EQ(served.parts[1].raw, "Tip & 表");
  EXPECT_EQ(vesktool::Describe(served.parts[1]), "dialog D, edit E, tooltip");
  EXPECT_EQ(vesktool::Describe(served.parts[4]), "menu, b, text");
}

TEST(VeskLocalizeWalk, FindsEachServedPartWithItsPlace) {
  ExpectWalk("UTF-8", VESK_CP_UTF8);
  ExpectWalk("Shift_JIS", VESK_CP_SHIFT_JIS);
  ExpectWalk("EUC-JP", VESK_CP_EUC_JP);
}

// A file on one line: each part still stands at its column, whichever order
// the places are asked for in, with its value's bytes.
TEST(VeskLocalizeWalk, FindsPlacesAlongOneLine) {
  const std::string text =
      "<Root><LocalizeInfo><Sheet ID=\"S\"><FunctionBar ID=\"F\">"
      "<ToolTip>Tip</ToolTip><Text>Label</Text></FunctionBar></Sheet>"
      "</LocalizeInfo></Root>";
  TempFile file(text);
  const vesktool::ServedFile served = vesktool::Serve(file.path(), VESK_CP_UTF8);
  ASSERT_EQ(served.parts.size(), 2u);
  EXPECT_EQ(served.parts[0].key, "Sheet[S].FunctionBar[F].ToolTip");
  EXPECT_EQ(served.parts[0].at.column, 55);
  EXPECT_EQ(served.parts[1].key, "Sheet[S].FunctionBar[F].Text");
  EXPECT_EQ(served.parts[1].at.column, 77);
  EXPECT_EQ(text.substr(served.parts[1].valueBegin,
                        served.parts[1].valueEnd - served.parts[1].valueBegin),
            "Label");

  vesktool::CodePageScope utf8(VESK_CP_UTF8);
  vesktool::OpenedFile opened = vesktool::OpenWithPositions(file.path());
  ASSERT_TRUE(opened.loaded);
  vesktool::TagRef info = vesktool::FirstChild(opened.root.Get(), "LocalizeInfo");
  vesktool::TagRef sheet = vesktool::FirstChild(info.Get(), "Sheet");
  vesktool::TagRef bar = vesktool::FirstChild(sheet.Get(), "FunctionBar");
  vesktool::TagRef tip = vesktool::FirstChild(bar.Get(), "ToolTip");
  vesktool::TagRef label = vesktool::FirstChild(bar.Get(), "Text");
  const std::pair<CVeskQRVTag1*, int> asked[] = {
      {label.Get(), 77}, {tip.Get(), 55}, {label.Get(), 77},
      {sheet.Get(), 21}, {bar.Get(), 35}};
  for (const auto& [tag, column] : asked) {
    VeskQRVPosition at;
    ASSERT_EQ(VeskQRVGetTagPosition(tag, &at), 1);
    EXPECT_EQ(at.line, 1);
    EXPECT_EQ(at.column, column);
  }
}

// The placeholders and accelerator marks the value checks compare.
TEST(VeskLocalizeValues, FindsPlaceholdersAndAcceleratorMarks) {
  struct Case {
    const char* text;
    std::vector<std::string> printf, positional;
    int marks;
  } cases[] = {
      {"&Open %s of %d", {"%s", "%d"}, {}, 1},
      {"100%% &&done", {}, {}, 0},
      {"%-8.2lf and %ls, %zu", {"%lf", "%ls", "%zu"}, {}, 0},
      {"%2$s before %1$d", {}, {"%1$d", "%2$s"}, 0},
      {"%2 of %1 &files &now", {}, {"%1", "%2"}, 2},
      {"{1} of {0:N2} {{literal}} {x}", {}, {"{0}", "{1}"}, 0},
      {"50% off, 5 %", {}, {}, 0},
  };
  for (const Case& c : cases) {
    const vesktool::Placeholders found = vesktool::FindPlaceholders(c.text);
    EXPECT_EQ(found.printf, c.printf) << c.text;
    EXPECT_EQ(found.positional, c.positional) << c.text;
    EXPECT_EQ(vesktool::AcceleratorMarks(c.text), c.marks) << c.text;
  }
}

}  // namespace

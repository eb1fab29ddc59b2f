// The vesklocalize tool, run as a user runs it: its reports, exit codes
// and JSON.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogueSupport.h"
#include "TestSupport.h"
#include "ToolSupport.h"

namespace {

using vesk::test::TempFile;

using Result = vesk::test::RunResult;

// Runs the tool with `args` (already quoted for the shell) in `directory`.
Result Tool(const std::string& args, const std::string& directory = ".") {
  return vesk::test::RunTool(VESKLOCALIZE_EXE, args, directory);
}

std::string ReadFile(const std::string& path) {
  return vesk::test::ReadWholeFile(path);
}

const std::string kData = VESK_TEST_DATA_DIR;
const std::string kExamples = VESK_EXAMPLES_DIR;

// The fixture holds one instance of every finding of a file that loads; the
// report names each at its line and column, with its code.
TEST(VeskLocalizeCheck, ReportsEveryFindingAtItsPlace) {
  Result run = Tool("check --codepage 932 check-findings.xml", kData);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, ReadFile(kData + "/check-findings.txt"));
}

TEST(VeskLocalizeCheck, JsonCarriesTheSameFindingsUnderStableFields) {
  Result text = Tool("check --codepage 932 check-findings.xml", kData);
  Result run = Tool("check --codepage 932 --format json check-findings.xml", kData);
  EXPECT_EQ(run.status, 1);
  const nlohmann::json report = nlohmann::json::parse(run.out);
  const nlohmann::json& findings = report.at("findings");
  ASSERT_TRUE(findings.is_array());
  std::string lines;
  std::set<std::string> codes;
  for (const nlohmann::json& f : findings) {
    lines += f.at("file").get<std::string>() + ":" +
             std::to_string(f.at("line").get<int>()) + ":" +
             std::to_string(f.at("column").get<int>()) + ": " +
             f.at("severity").get<std::string>() + ": " +
             f.at("message").get<std::string>() + " [" +
             f.at("code").get<std::string>() + "]\n";
    codes.insert(f.at("code").get<std::string>());
  }
  EXPECT_EQ(lines, text.out);
  const std::set<std::string> expected = {
      "name-mismatch",        "tooltip-not-read", "text-cut",
      "text-over-limit",      "child-not-read",   "direction-not-read",
      "direction-unknown",    "font-size-not-number", "control-nested",
      "duplicate-id",         "char-unrepresentable", "section-not-read",
      "text-empty",           "control-character"};
  EXPECT_EQ(codes, expected);
  // The other place a duplicate names, and a cut's two sides.
  for (const nlohmann::json& f : findings) {
    if (f.at("code") == "duplicate-id") {
      EXPECT_EQ(f.at("related").at("line"), 22);
      EXPECT_EQ(f.at("related").at("column"), 7);
    }
    if (f.at("code") == "text-cut") {
      EXPECT_EQ(f.at("before"), "Calculate");
      EXPECT_EQ(f.at("after"), "Calculat");
    }
  }
  EXPECT_EQ(report.at("summary").at("errors"), 9);
  EXPECT_EQ(report.at("summary").at("warnings"), 7);
}

// What the check sees in a file, at its place. For a file the library does
// not load, the library's error record too; what the library passes over
// (an attribute given twice, a byte-order mark against the declaration, a
// control character written as a byte);
// and, for a file that does not decode, the encoding assumed, why, and the
// first bad byte.
TEST(VeskLocalizeCheck, ReportsWhatItSeesAtItsPlace) {
  struct Case {
    std::string text;
    std::string expected;  // after the file name
    bool loads = false;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<Root>\n  <LocalizeInfo>\n"
       "    <Menu><Text ID=\"a\">x</Menu>\n",
       ":4:27: error: not well-formed XML: Start-end tags mismatch "
       "[xml-error]\n"},
      {"<Root>\r\n<Localizeinfo/>\r\n</Root>\r\n",
       ":2:1: error: element \"Localizeinfo\" is not read; the library reads "
       "\"LocalizeInfo\", with that case and no blanks [name-mismatch]\n"},
      // At the second attribute; one inside a quoted value is no attribute.
      {"<Root><LocalizeInfo><Menu>\n  <Text T=' ID=x' ID=\"a\" ID=\"b\">x</Text>"
       "</Menu></LocalizeInfo></Root>",
       ":2:26: error: attribute \"ID\" is given twice on \"Text\", which XML "
       "forbids; the library reads the first, \"a\" [duplicate-attribute]\n",
       true},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"
       "<Root><LocalizeInfo/></Root>",
       ":1:1: warning: the byte-order mark says UTF-8 but the XML declaration "
       "says \"Shift_JIS\"; the library reads the file as UTF-8, by the mark "
       "[encoding-mismatch]\n",
       true},
      {std::string("\xFF\xFE<\0?\0x\0m\0l\0 \0e\0n\0c\0o\0d\0i\0n\0g\0=\0"
                   "\"\0U\0T\0F\0-\0\x38\0\"\0?\0>\0<\0R\0/\0>\0",
                   50),
       ":1:1: warning: the byte-order mark says UTF-16LE but the XML "
       "declaration says \"UTF-8\"; the library reads the file as UTF-16LE, "
       "by the mark [encoding-mismatch]\n"},
      {"<Root>\r\n<LocalizeInfo><Menu><Text ID=\"a\">\x83\x74\x83\x40</Text>"
       "</Menu></LocalizeInfo></Root>",
       ":2:34: error: the file cannot be decoded as UTF-8, XML's default for a "
       "file with no byte-order mark and no declared encoding: the byte 0x83 "
       "here does not decode [xml-error]\n"},
      {"<?xml version=\"1.0\" encoding=\"EUC-KR\"?>\n<Root>\xFF</Root>",
       ":2:7: error: the file cannot be decoded as EUC-KR, which its XML "
       "declaration names: the byte 0xFF here does not decode [xml-error]\n"},
      // 再 takes two bytes in EUC-JP; the lone 0xA1 after it does not decode.
      {"<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<Root>\xBA\xC6\xA1</Root>",
       ":2:8: error: the file cannot be decoded as EUC-JP, which its XML "
       "declaration names: the byte 0xA1 here does not decode [xml-error]\n"},
      // Control characters written as bytes: a tab and a line break are
      // text, 0x01 and 0x1F are not.
      {"<Root><LocalizeInfo><Menu><Text ID=\"a\">\ta\x01" "b\x1F\r\n</Text>"
       "</Menu></LocalizeInfo></Root>",
       ":1:27: warning: \"Text\" holds 2 control characters, the first U+0001, "
       "which XML does not allow; the host is handed them as they stand: "
       "\"\\ta\\x01b\\x1F\\n\" [control-character]\n",
       true},
      {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><Root/>",
       ": error: the file declares the encoding \"KOI8-R\", which the library "
       "cannot read [xml-error]\n"},
  };
  for (const Case& c : cases) {
    TempFile file(c.text);
    Result run = Tool(std::string("check '") + file.path() + "'");
    const bool error = c.expected.find(": error: ") != std::string::npos;
    EXPECT_EQ(run.status, error || !c.loads ? 1 : 0) << c.text;
    // The library's record, with the English meaning of its code.
    const std::string record = std::string(file.path()) +
                               ": error: the library does not load this file: "
                               "EVL020 ";
    const std::size_t at = run.out.find(record);
    EXPECT_EQ(at == std::string::npos, c.loads) << run.out;
    if (at != std::string::npos) {
      EXPECT_NE(run.out.find("(the tag structure is invalid: not a readable "
                             "localisation file)",
                             at),
                std::string::npos)
          << run.out;
    }
    EXPECT_NE(run.out.find(std::string(file.path()) + c.expected),
              std::string::npos)
        << run.out;
  }
}

// A file the check cannot read is in the JSON report itself, and a dump of
// it gives its error object.
TEST(VeskLocalizeTool, JsonReportsFilesThatCannotBeRead) {
  const Result check = Tool("check --format json /no/such/file.xml");
  EXPECT_EQ(check.status, 2);
  const nlohmann::json report = nlohmann::json::parse(check.out);
  ASSERT_EQ(report.at("findings").size(), 1u);
  EXPECT_EQ(report.at("findings")[0].at("code"), "file-unreadable");
  EXPECT_EQ(report.at("findings")[0].at("file"), "/no/such/file.xml");
  EXPECT_EQ(report.at("summary").at("errors"), 1);
  EXPECT_TRUE(report.at("files")[0].contains("error"));

  TempFile unparsed("<Root>");
  for (const std::string& path : {std::string("/no/such/file.xml"),
                                   std::string(unparsed.path())}) {
    const Result dump = Tool("dump --format json '" + path + "'");
    const nlohmann::json d = nlohmann::json::parse(dump.out);
    EXPECT_EQ(d.at("error").at("code"),
              dump.status == 2 ? "file-unreadable" : "load-failed")
        << path;
    EXPECT_TRUE(d.at("entries").empty());
  }

  // A base that cannot be read or loaded: the report is there all the same.
  const std::string en = "'" + kExamples + "/sample-en.xml'";
  for (const std::string& path : {std::string("/no/such/base.xml"),
                                   std::string(unparsed.path())}) {
    const Result checked = Tool("check --format json --base '" + path + "' " + en);
    const nlohmann::json c = nlohmann::json::parse(checked.out);
    ASSERT_EQ(c.at("findings").size(), 1u) << path;
    EXPECT_EQ(c.at("findings")[0].at("code"),
              checked.status == 2 ? "file-unreadable" : "load-failed");
    EXPECT_EQ(c.at("findings")[0].at("file"), path);
    EXPECT_EQ(c.at("summary").at("errors"), 1);
    const Result counted = Tool("stats --format json --base '" + path + "' " + en);
    EXPECT_EQ(counted.status, checked.status) << path;
    const nlohmann::json t = nlohmann::json::parse(counted.out);
    EXPECT_EQ(t.at("error").at("code"), c.at("findings")[0].at("code"));
    EXPECT_TRUE(t.at("files").empty());
  }
}

// With no --codepage, a file in a double-byte encoding is checked under
// that code page, and the summary and the JSON say which was assumed.
TEST(VeskLocalizeCheck, TakesTheCodePageOfADoubleByteFile) {
  const std::string utf8 =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
      "<Root><LocalizeInfo><Dialog ID=\"D\">"
      "<Function ID=\"F\"><Text>次を検索</Text></Function>"
      "</Dialog></LocalizeInfo></Root>\n";
  TempFile sjis(vesk::test::Encoded(utf8, VESK_CP_SHIFT_JIS));
  std::string eucJp = utf8;
  eucJp.replace(eucJp.find("Shift_JIS"), 9, "EUC-JP");
  TempFile euc(vesk::test::Encoded(eucJp, VESK_CP_EUC_JP));
  TempFile plain(utf8.substr(utf8.find('\n') + 1));
  struct Case {
    std::string args;
    std::string summary;
    int codePage;
    const char* source;
  } cases[] = {
      // 8 bytes under 932: it fits; 12 under UTF-8: it would be cut.
      {std::string("'") + sjis.path() + "'",
       "vesklocalize: 0 error(s), 0 warning(s); code page 932 (the file's "
       "encoding, Shift_JIS)\n",
       932, "encoding"},
      {std::string("--codepage 65001 '") + sjis.path() + "'",
       "vesklocalize: 0 error(s), 1 warning(s); code page 65001 (given with "
       "--codepage)\n",
       65001, "option"},
      {std::string("'") + plain.path() + "'",
       "vesklocalize: 0 error(s), 1 warning(s); code page 65001 (the "
       "default)\n",
       65001, "default"},
      // EUC-JP's host code page: 次を検索 takes 8 bytes there too.
      {std::string("'") + euc.path() + "'",
       "vesklocalize: 0 error(s), 0 warning(s); code page 20932 (the file's "
       "encoding, EUC-JP)\n",
       20932, "encoding"},
  };
  for (const Case& c : cases) {
    const Result text = Tool("check " + c.args + " 2>&1 >/dev/null");
    EXPECT_EQ(text.out, c.summary) << c.args;
    const nlohmann::json report =
        nlohmann::json::parse(Tool("check --format json " + c.args).out);
    EXPECT_EQ(report.at("files")[0].at("codepage"), c.codePage) << c.args;
    EXPECT_EQ(report.at("files")[0].at("codepage_source"), c.source) << c.args;
  }
}

// Each character reference that XML does not allow is an XML error at its
// own place.
TEST(VeskLocalizeCheck, ReportsEachForbiddenCharacterReference) {
  TempFile file(
      "<Root><LocalizeInfo><Menu>\n"
      "  <Text ID=\"a\">&#xD800;</Text>\n"
      "  <Text ID=\"b&#1;\">&#x110000;</Text>\n"
      "</Menu></LocalizeInfo></Root>\n");
  const std::string path = file.path();
  Result run = Tool("check '" + path + "'");
  EXPECT_EQ(run.status, 1);
  const std::string error = ": error: not well-formed XML: character reference ";
  // After the library's verdict, each reference at its place.
  EXPECT_NE(run.out.find(
                "\n" + path + ":2:16" + error +
                "\"&#xD800;\" names U+D800, which XML does not allow [xml-error]\n" +
                path + ":3:14" + error +
                "\"&#1;\" names U+0001, which XML does not allow [xml-error]\n" +
                path + ":3:20" + error +
                "\"&#x110000;\" names no character: Unicode ends at U+10FFFF "
                "[xml-error]\n"),
            std::string::npos)
      << run.out;
}

// A file in Shift_JIS: the positions are the file's own lines and
// character columns, and the texts are shown in the terminal's UTF-8.
TEST(VeskLocalizeCheck, FilesInOtherEncodingsKeepTheirPositions) {
  const std::string utf8 =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
      "<ルート><LocalizeInfo><Sheet ID=\"明細\">\r\n"
      "  <FunctionBar ID=\"F9\"><Text>再計算する</Text></FunctionBar>"
      "<FunctionBar ID=\"F9\"/>\r\n"
      "</Sheet></LocalizeInfo></ルート>\r\n";
  TempFile file(vesk::test::Encoded(utf8, VESK_CP_SHIFT_JIS));
  const std::string path = file.path();
  Result run = Tool("check --codepage 932 '" + path + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            path + ":3:24: warning: \"Text\" is cut to 8 bytes (limit 8): "
                   "\"再計算する\" becomes \"再計算す\" [text-cut]\n" +
                path + ":3:56: error: ID \"F9\" is used again in this sheet's "
                       "function bar entries; this entry replaces the one at 3:3 "
                       "[duplicate-id]\n");
}

TEST(VeskLocalizeTool, ExitCodes) {
  TempFile clean(vesk::test::LocalizeFile(
      "<Menu><Text ID=\"Open\">Open</Text></Menu>"));
  TempFile warned(vesk::test::LocalizeFile(
      "<Menu><Text ID=\"Open\"></Text></Menu>"));
  const std::string c = std::string("'") + clean.path() + "'";
  const std::string w = std::string("'") + warned.path() + "'";
  TempFile unparsed("<Root><LocalizeInfo>");
  const std::string bad = std::string("'") + unparsed.path() + "'";
  const std::string ja = "'" + kExamples + "/sample-ja.xml'";
  const std::string en = "'" + kExamples + "/sample-en.xml'";
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"check " + c, 0},
      {"check " + w, 0},
      {"check --werror " + w, 1},
      {"check " + c + " /no/such/file.xml", 2},
      {"check /", 2},
      {"check --codepage 4242 " + c, 2},
      {"check --format yaml " + c, 2},
      {"", 2},
      {"frobnicate", 2},
      {"--help", 0},
      {"--version", 0},
      {"check --help", 0},
      {"show --help", 0},
      {"dump --help", 0},
      {"diff --help", 0},
      {"show " + c + " menu Open", 0},
      {"show " + c + " menu Close", 1},
      {"show " + c + " shelf", 2},
      {"dump " + c, 0},
      {"dump /no/such/file.xml", 2},
      {"diff " + ja + " " + en, 1},
      {"diff " + en + " " + en, 0},
      {"diff " + ja, 2},
      // One fault, one status: a file that does not parse is 1 under every
      // command, a file that cannot be opened 2.
      {"check " + bad, 1},
      {"dump " + bad, 1},
      {"show " + bad + " menu Open", 1},
      {"diff " + en + " " + bad, 1},
      {"compile " + bad + " -o '" + ::testing::TempDir() + "vesk-never.vlc'", 1},
      {"show /no/such/file.xml", 2},
      {"diff " + en + " /no/such/file.xml", 2},
      // Output that cannot be written is the command failing its work.
      {"check " + w + " >/dev/full", 2},
      {"dump " + c + " >/dev/full", 2},
      {"dump --format json " + c + " >/dev/full", 2},
      {"show " + c + " menu Open >/dev/full", 2},
      {"diff " + ja + " " + en + " >/dev/full", 2},
      {"--help >/dev/full", 2},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Tool(k.args).status, k.status) << k.args;
  }
  EXPECT_EQ(Tool("--version").out, "vesklocalize " VESKLOCALIZE_VERSION "\n");
}

// A FIFO with no writer, a device and a directory are reported as files
// that cannot be read, at once, by every command that reads a file, in
// every place it takes one.
TEST(VeskLocalizeTool, PathsToNoRegularFileAreReportedWithoutWaiting) {
  const std::string fifo = ::testing::TempDir() + "vesk-tool-fifo-" +
                           std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // stderr too; `timeout` turns a wait into a failure.
  const auto run = [](const std::string& args) {
    return vesk::test::RunCommand(std::string("LC_ALL=C.UTF-8 timeout 30 '") +
                                  VESKLOCALIZE_EXE + "' " + args + " 2>&1");
  };
  const std::string en = "'" + kExamples + "/sample-en.xml'";
  const std::string never = " -o '" + ::testing::TempDir() + "vesk-never-written'";
  TempFile units("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n",
                 ".po");
  const std::string po = std::string("'") + units.path() + "'";
  // Each command line, with @ where the path goes.
  const std::string commands[] = {
      "check @",           "check --format json @",
      "dump @",            "dump --format json @",
      "show @ menu Open",  "stats @",
      "stats --format json @", "stats --base @ " + en,
      "check --base @ " + en,  "diff @ " + en,
      "diff " + en + " @", "compile @" + never,
      "merge @ " + en + never, "merge " + en + " @" + never,
      "export --to po @ " + en + never, "export --to xliff " + en + " @" + never,
      "import @ --into " + en + never, "import " + po + " --into @" + never,
      "pseudo @" + never,
  };
  for (const std::string& command : commands) {
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/")}) {
      std::string args = command;
      args.replace(args.find('@'), 1, "'" + path + "'");
      const Result result = run(args);
      EXPECT_EQ(result.status, 2) << args;
      EXPECT_NE(result.out.find("cannot read"), std::string::npos) << args << ": " << result.out;
    }
  }
  const Result result = run("check '" + fifo + "'");
  EXPECT_NE(result.out.find("is not a regular file"), std::string::npos) << result.out;
  ::unlink(fifo.c_str());
}

// dump lists every served key once, ordered by key, with the library's
// values: line breaks expanded, cuts applied, empty texts left out.
TEST(VeskLocalizeTool, DumpListsWhatTheLibraryServes) {
  TempFile file(vesk::test::LocalizeFile(
      "<NamedText><Text ID=\"b\">two\\nlines</Text><Text ID=\"a\">A</Text>"
      "<Text ID=\"a\">A again</Text><Text ID=\"none\"></Text></NamedText>"
      "<Dialog ID=\"D\"><Edit ID=\"E\"><Text>ignored</Text>"
      "<ToolTip>Tip</ToolTip><FontSize>12</FontSize></Edit>"
      "<Function ID=\"F\"><Text>Calculate</Text></Function></Dialog>"));
  Result text = Tool(std::string("dump '") + file.path() + "'");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out,
            "Dialog[D].Control[E].FontSize = 12\n"
            "Dialog[D].Control[E].ToolTip = Tip\n"
            "Dialog[D].Function[F].Text = Calculat\n"
            "NamedText[a] = A again\n"
            "NamedText[b] = two\\r\\nlines\n");
  Result json = Tool(std::string("dump --format json '") + file.path() + "'");
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report.at("codepage"), 65001);
  ASSERT_EQ(report.at("entries").size(), 5u);
  EXPECT_EQ(report.at("entries")[4].at("key"), "NamedText[b]");
  EXPECT_EQ(report.at("entries")[4].at("section"), "named text");
  EXPECT_EQ(report.at("entries")[4].at("value"), "two\r\nlines");
}

// compile writes a catalogue the library maps; show and check name its code
// page, show looks texts up in it, check reports an entry that points
// outside the file, and compile
// replaces an existing catalogue whole and refuses what it cannot compile.
TEST(VeskLocalizeTool, CompileWritesACatalogueThatShowAndCheckDescribe) {
  TempFile out("old bytes", ".vlc");
  const std::string target = std::string("'") + out.path() + "'";
  const std::string ja = "'" + kExamples + "/sample-ja.xml'";
  EXPECT_EQ(Tool("compile --codepage 932 " + ja + " -o " + target).status, 0);
  const std::string catalogue = ReadFile(out.path());
  ASSERT_GT(catalogue.size(), 192u);
  EXPECT_EQ(catalogue.substr(1, 3), "VLC");
  Result show = Tool("show " + target);
  EXPECT_EQ(show.status, 0);
  EXPECT_NE(show.out.find("catalogue for code page 932"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("6 menu texts"), std::string::npos) << show.out;
  Result check = Tool("check " + target);
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("code page 932"), std::string::npos) << check.out;
  Result wrong = Tool("check --codepage 65001 " + target);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.out.find("[catalogue-codepage]"), std::string::npos) << wrong.out;

  // The first menu text's value sent past the end of the file.
  std::string broken = catalogue;
  const std::size_t entries = vesk::test::U32At(
      broken, vesk::test::DescriptorAt(VESK_CATALOGUE_MENU_TEXTS) + vesk::test::kEntriesAt);
  vesk::test::PutU32(broken, entries + 8, static_cast<std::uint32_t>(broken.size()));
  TempFile bad(broken, ".vlc");
  Result reported = Tool(std::string("check '") + bad.path() + "'");
  EXPECT_EQ(reported.status, 1);
  EXPECT_NE(reported.out.find("menu texts entry 0 serves as missing"), std::string::npos)
      << reported.out;
  EXPECT_NE(reported.out.find("[catalogue-entry-bad]"), std::string::npos);
  TempFile cut(catalogue.substr(0, 100), ".vlc");
  Result refused = Tool(std::string("check '") + cut.path() + "'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("[catalogue-refused]"), std::string::npos) << refused.out;

  EXPECT_EQ(Tool("compile " + target + " -o " + target).status, 2);
  EXPECT_EQ(Tool("dump " + target).status, 2);
  // Asked by kind and ID, the catalogue answers as the XML it was compiled
  // from answers a host under its code page.
  for (const char* query :
       {"menu FileOpen", "message NotFound", "menu NoSuch", "book Ledger Summary",
        "sheet Detail Save", "dialog Find LabelWhat", "dialog Find F3",
        "dialog NoSuch Cancel"}) {
    Result fromCatalogue = Tool("show " + target + " " + query);
    Result fromXml = Tool("show --codepage 932 " + ja + " " + query);
    EXPECT_EQ(fromCatalogue.status, fromXml.status) << query;
    EXPECT_EQ(fromCatalogue.out, fromXml.out) << query;
  }
  // It keeps no list of IDs: a record's own texts, and a word on naming an
  // entry; never a silent answer that ignores what was asked.
  Result record = Tool("show " + target + " dialog Find 2>&1");
  EXPECT_EQ(record.status, 0);
  EXPECT_EQ(record.out.find("Caption: "), 0u) << record.out;
  EXPECT_NE(record.out.find("show FILE dialog Find ENTRY"), std::string::npos)
      << record.out;
  Result list = Tool("show " + target + " menu 2>&1");
  EXPECT_EQ(list.status, 2);
  EXPECT_NE(list.out.find("keeps no list of its IDs"), std::string::npos) << list.out;
  EXPECT_EQ(Tool("compile missing.xml -o " + target).status, 2);
  EXPECT_EQ(Tool("compile " + ja).status, 2);  // no -o
  EXPECT_EQ(ReadFile(out.path()), catalogue);  // failures leave it alone

  // Never over its own localisation file, by any name.
  TempFile source(ReadFile(kExamples + "/sample-en.xml"));
  const std::string name = std::string(source.path());
  const std::string folder = name.substr(0, name.rfind('/'));
  const std::string alias = folder + "/./" + name.substr(name.rfind('/') + 1);
  EXPECT_EQ(Tool("compile '" + name + "' -o '" + alias + "'").status, 2);
  EXPECT_EQ(ReadFile(name), ReadFile(kExamples + "/sample-en.xml"));
}

TEST(VeskLocalizeTool, ShowAndDiffAnswerAsAHostSees) {
  const std::string en = "'" + kExamples + "/sample-en.xml'";
  const std::string ja = "'" + kExamples + "/sample-ja.xml'";
  // A control: all five values a host reads, set or not.
  EXPECT_EQ(Tool("show " + en + " dialog Find LabelWhat").out,
            "Control[LabelWhat].Text: Find what:\n"
            "Control[LabelWhat].ToolTip: \n"
            "Control[LabelWhat].FontName: Segoe UI\n"
            "Control[LabelWhat].FontSize: 9\n"
            "Control[LabelWhat].Direction: Normal\n");
  // One the file does not describe: the empty record a host gets.
  Result absent = Tool("show " + en + " dialog Find Nothing");
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.out,
            "Control[Nothing].Text: \nControl[Nothing].ToolTip: \n"
            "Control[Nothing].FontName: \nControl[Nothing].FontSize: 0\n"
            "Control[Nothing].Direction: Normal\n");
  EXPECT_EQ(Tool("show " + en + " dialog Find F3").out,
            "Control[F3].Text: \nControl[F3].ToolTip: \n"
            "Control[F3].FontName: \nControl[F3].FontSize: 0\n"
            "Control[F3].Direction: Normal\n"
            "Function[F3].Text: Next\n"
            "Function[F3].ToolTip: Find the next match\n");
  // Under code page 932 the Japanese label is cut at a character boundary.
  EXPECT_EQ(Tool("show --codepage 932 " + ja + " sheet Detail F9").out,
            "FunctionBar[F9].Text: 再計算す\n"
            "FunctionBar[F9].ToolTip: すべての合計を計算し直します\n");
  Result diff = Tool("diff " + ja + " " + en);
  EXPECT_EQ(diff.status, 1);
  EXPECT_NE(diff.out.find("  control:\n    Dialog[Find].Control[Cancel].ToolTip\n"),
            std::string::npos)
      << diff.out;
  EXPECT_NE(diff.out.find("  menu:\n    Menu[FileClose]\n"), std::string::npos)
      << diff.out;
}

// Output follows the terminal's locale; under a locale whose character set
// the library has no code page for, the tool says so once, on stderr. The
// locales are built for the test with localedef, into a folder of its own.
TEST(VeskLocalizeTool, FollowsTheTerminalsLocaleOrSaysItCannot) {
  const std::string locales = ::testing::TempDir() + "vesk-locales-" +
                              std::to_string(::getpid());
  const std::string made = vesk::test::RunCommand(
      "mkdir -p '" + locales + "' && localedef -i ja_JP -f EUC-JP '" +
      locales + "/ja_JP.eucJP' >/dev/null 2>&1 && localedef -i ru_RU -f KOI8-R '" +
      locales + "/ru_RU.KOI8-R' >/dev/null 2>&1 && echo made").out;
  if (made != "made\n") {
    GTEST_SKIP() << "localedef cannot build the test locales (Debian's "
                    "\"locales\" package, scripts/install-deps.sh tool)";
  }
  const auto run = [&](const std::string& locale) {
    return vesk::test::RunCommand(
        "LOCPATH='" + locales + "' LC_ALL=" + locale + " '" + VESKLOCALIZE_EXE +
        "' show --codepage 932 '" + kExamples +
        "/sample-ja.xml' sheet Detail F9 2>&1");
  };
  const std::string shown =
      "FunctionBar[F9].Text: 再計算す\n"
      "FunctionBar[F9].ToolTip: すべての合計を計算し直します\n";
  const std::string warning = "is not one VeskLocalize supports";
  const Result koi8 = run("ru_RU.KOI8-R");
  EXPECT_EQ(koi8.status, 0);
  ASSERT_NE(koi8.out.find(warning), std::string::npos) << koi8.out;
  EXPECT_EQ(koi8.out.find(warning), koi8.out.rfind(warning)) << "said twice";
  EXPECT_NE(koi8.out.find(shown), std::string::npos) << "not UTF-8: " << koi8.out;
  EXPECT_EQ(run("C.UTF-8").out, shown);
  // EUC-JP, once the library has it as a host code page: the terminal gets
  // EUC-JP bytes, and nothing is said.
  const Result euc = run("ja_JP.eucJP");
  if (VeskGetCodePageInfo(VESK_CP_EUC_JP) != nullptr) {
    EXPECT_EQ(euc.out, vesk::test::Encoded(shown, VESK_CP_EUC_JP));
  } else {
    EXPECT_NE(euc.out.find("\"EUC-JP\" " + warning), std::string::npos)
        << euc.out;
  }
  vesk::test::RunCommand("rm -rf '" + locales + "'");
}

// check --base holds each translated text against its base text, and
// reports each difference at the translation's place with a stable code.
TEST(VeskLocalizeCheck, HoldsTranslatedValuesAgainstTheBase) {
  struct Case {
    const char* base;
    const char* translation;
    const char* code;  // "" for none
  } cases[] = {
      {"&amp;Open %s", "&amp;Ouvrir %s", ""},
      {"Open %s", "Ouvrir %d", "placeholder-mismatch"},
      {"Open %s", "Ouvrir %ls", "placeholder-mismatch"},
      {"%1$s of %2$d", "%2$d sur %1$s", ""},
      {"%1$s of %2$d", "%1$s sur %2$s", "placeholder-mismatch"},
      {"%1 of %2", "%2 sur %1", ""},
      {"%1 of %2", "%1 sur", "placeholder-mismatch"},
      {"{0} of {1}", "{1} sur {0}", ""},
      {"{0} of {1}", "{0} sur {0}", "placeholder-mismatch"},
      {"&amp;Save", "Enregistrer", "accelerator-mismatch"},
      {"Save", "&amp;Enregistrer", "accelerator-mismatch"},
      {"&amp;Save", "&amp;Enregi&amp;strer", "accelerator-twice"},
      {"Salt &amp;&amp; pepper", "Sel &amp;&amp; poivre", ""},
      {"Line\\n", "Ligne", "whitespace-mismatch"},
      {"\\nLine", "Ligne", "whitespace-mismatch"},
      {"Name:", "Nom : ", "whitespace-mismatch"},
      {"Close", "Close", "translation-unchanged"},
  };
  for (const Case& c : cases) {
    TempFile base(vesk::test::LocalizeFile(
        std::string("<Menu><Text ID=\"Other\">x</Text><Text ID=\"T\">") +
        c.base + "</Text></Menu>"));
    TempFile translation(vesk::test::LocalizeFile(
        std::string("<Menu>\n<Text ID=\"T\">") + c.translation +
        "</Text></Menu>"));
    const Result run =
        Tool(std::string("check --format json --unchanged --base '") +
             base.path() + "' '" + translation.path() + "'");
    const nlohmann::json findings = nlohmann::json::parse(run.out).at("findings");
    if (*c.code == '\0') {
      EXPECT_TRUE(findings.empty()) << c.translation << ": " << findings.dump();
      EXPECT_EQ(run.status, 0);
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.translation << ": " << findings.dump();
    EXPECT_EQ(findings[0].at("code"), c.code) << c.translation;
    EXPECT_EQ(findings[0].at("line"), 3) << c.translation;
    EXPECT_EQ(findings[0].at("column"), 1) << c.translation;
    EXPECT_EQ(run.status, std::string(c.code) == "placeholder-mismatch" ? 1 : 0)
        << c.translation;
  }
  // The unchanged text is a warning only when asked for.
  TempFile same(vesk::test::LocalizeFile("<Menu><Text ID=\"T\">Close</Text></Menu>"));
  const std::string path = std::string("'") + same.path() + "'";
  EXPECT_EQ(Tool("check --base " + path + " " + path).out, "");
  EXPECT_EQ(Tool("check --unchanged " + path).status, 2);  // needs --base
}

// stats counts a file's parts, alone or against its base, as
// msgfmt --statistics counts messages.
TEST(VeskLocalizeTool, StatsCountsTranslatedUntranslatedAndOverLimit) {
  TempFile base(vesk::test::LocalizeFile(
      "<Menu><Text ID=\"Open\">Open</Text><Text ID=\"Close\">Close</Text>"
      "</Menu><Dialog ID=\"D\"><Function ID=\"F\"><Text>Calc</Text>"
      "</Function></Dialog>"));
  TempFile translation(vesk::test::LocalizeFile(
      "<Menu><Text ID=\"Open\">Ouvrir</Text><Text ID=\"Close\"></Text>"
      "<Text ID=\"New\">Nouveau</Text></Menu><Dialog ID=\"D\">"
      "<Function ID=\"F\"><Text>Calculer tout</Text></Function></Dialog>"));
  const std::string t = std::string("'") + translation.path() + "'";
  const std::string b = std::string("'") + base.path() + "'";
  Result alone = Tool("stats " + t);
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(alone.out, std::string(translation.path()) +
                           ": 4 parts: 3 translated, 1 untranslated, 1 over "
                           "their limit; code page 65001 (the default)\n");
  Result against = Tool("stats --format json --base " + b + " " + t);
  EXPECT_EQ(against.status, 0);
  const nlohmann::json f = nlohmann::json::parse(against.out).at("files")[0];
  EXPECT_EQ(f.at("parts"), 3);
  EXPECT_EQ(f.at("translated"), 2);
  EXPECT_EQ(f.at("untranslated"), 1);
  EXPECT_EQ(f.at("over_limit"), 1);
  EXPECT_EQ(f.at("not_in_base"), 1);
  // One fault, one status, and the JSON names the file that failed.
  TempFile unparsed("<Root>");
  Result bad = Tool(std::string("stats --format json '") + unparsed.path() + "' " + t);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(nlohmann::json::parse(bad.out).at("files")[0].at("error").at("code"),
            "load-failed");
  EXPECT_EQ(Tool("stats /no/such/file.xml").status, 2);
}

// The README's tool section stays exact: each console example it runs on
// the sample files prints what the tool prints, and its table of finding
// codes is the manual's (which vesklocalize_manual_test holds to the
// sources).
TEST(VeskLocalizeReadme, ToolSectionIsWhatTheToolDoes) {
  const std::string root = kExamples + "/..";
  std::vector<std::string> lines;
  {
    std::istringstream readme(ReadFile(root + "/README.md"));
    for (std::string line; std::getline(readme, line);) lines.push_back(line);
  }
  ASSERT_FALSE(lines.empty());
  int examples = 0;
  bool inConsole = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "```console") inConsole = true;
    if (lines[i] == "```") inConsole = false;
    const std::string prompt = "$ vesklocalize ";
    if (!inConsole || lines[i].rfind(prompt, 0) != 0 ||
        lines[i].find("examples/") == std::string::npos) {
      continue;
    }
    // Only the commands that write nothing are run in the source tree.
    const std::string command = lines[i].substr(
        prompt.size(), lines[i].find(' ', prompt.size()) - prompt.size());
    if (!std::set<std::string>{"check", "show", "dump", "diff", "stats"}.count(
            command)) {
      continue;
    }
    std::string expected;
    for (std::size_t k = i + 1;
         k < lines.size() && lines[k] != "```" && lines[k].rfind("$ ", 0) != 0;
         ++k) {
      expected += lines[k] + "\n";
    }
    EXPECT_EQ(Tool(lines[i].substr(prompt.size()), root).out, expected)
        << lines[i];
    ++examples;
  }
  EXPECT_GE(examples, 4);

  std::set<std::string> inReadme, inManual;
  bool inTable = false;
  for (const std::string& line : lines) {
    if (line.rfind("| code | severity |", 0) == 0) inTable = true;
    if (!inTable) continue;
    if (line.empty() || line[0] != '|') break;
    const std::size_t open = line.find('`');
    const std::size_t close = line.find('`', open + 1);
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::size_t severity = line.find("| ", close) + 2;
    inReadme.insert(line.substr(open + 1, close - open - 1) + " (" +
                    line.substr(severity, line.find(' ', severity) - severity) +
                    ")");
  }
  std::istringstream manual(
      ReadFile(root + "/tools/vesklocalize/vesklocalize.1.md"));
  for (std::string line; std::getline(manual, line);) {
    if (line.size() > 4 && line.rfind("**", 0) == 0 &&
        line.find("** (") != std::string::npos && line.back() == ')') {
      inManual.insert(line.substr(2, line.find("**", 2) - 2) +
                      line.substr(line.find("** (") + 2));
    }
  }
  EXPECT_EQ(inReadme, inManual);
}

}  // namespace

// vesklocalize merge, export, import and pseudo, run as a translator runs
// them: round trips through XLIFF and PO, merges with a changed base, the
// gettext and translate-toolkit programs reading what export writes, and
// pseudo-localised files checked by the tool itself.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ToolSupport.h"

namespace {

using vesk::test::ReadWholeFile;
using vesk::test::RunCommand;
using vesk::test::TempFile;

const std::string kExamples = VESK_EXAMPLES_DIR;

// The arguments reach a shell as text, so callers quote paths themselves and may add redirections
// such as 2>/dev/null.
vesk::test::RunResult Tool(const std::string& args) {
  return vesk::test::RunTool(VESKLOCALIZE_EXE, args);
}

// Single quotes stop the shell from expanding anything in the path. The path itself must not
// contain a single quote, which would end the quoting early.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A file's text in Shift_JIS with CR LF line ends.
std::string ShiftJisCrLf(const std::string& utf8) {
  // The CR is added while the text is still UTF-8. Input must have bare LF line ends, because an
  // existing CR LF would become CR CR LF. The two characters backslash and n inside an XML text
  // are not a line end and pass unchanged.
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  CVeskCodePageConverter converter;
  std::string out;
  // Open reports success with 1 but Convert with 0, so the two checks are not interchangeable. A
  // character with no Shift_JIS form would show up here as a failed expectation and not as a
  // puzzling mismatch later.
  EXPECT_EQ(converter.Open(VESK_CP_UTF8, VESK_CP_SHIFT_JIS), 1);
  EXPECT_EQ(converter.Convert(crlf, &out), 0) << crlf;
  return out;
}

// A path for a file a command writes, removed with the object.
class OutputPath {
 public:
  // TempFile supplies a unique name and creates the file; deleting it at once leaves the name
  // free. A file found there afterwards was therefore written by the command, and a command that
  // wrote nothing leaves nothing to read.
  explicit OutputPath(const char* suffix) : m_file("", suffix) {
    std::remove(m_file.path());
  }
  std::string path() const { return m_file.path(); }

 private:
  TempFile m_file;
};

// The lines of `dump` that one file has and the other has not.
std::set<std::string> DumpChanges(const std::string& before,
                                  const std::string& after) {
  // Splits the dump at line feeds into a set, so the order of lines and repeats do not count. Text
  // after the last line feed would be dropped. Both files are dumped under code page 932 to make
  // their lines comparable.
  auto lines = [](const std::string& path) {
    std::set<std::string> out;
    const std::string text = Tool("dump --codepage 932 " + Quoted(path)).out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      out.insert(text.substr(start, end - start));
    }
    return out;
  };
  const std::set<std::string> a = lines(before), b = lines(after);
  // A text whose value changed appears twice, as "- key = old" and "+ key = new". A text that just
  // one of the dumps lists appears once.
  std::set<std::string> changed;
  for (const std::string& line : b) {
    if (a.count(line) == 0) changed.insert("+ " + line);
  }
  for (const std::string& line : a) {
    if (b.count(line) == 0) changed.insert("- " + line);
  }
  return changed;
}

// The texts are picked for their edge cases: a written \n in a caption, which is kept as it
// stands, and in a button text, where it becomes a line break; a function label, which has a byte
// limit; and escaped &, < and > in a menu text.
constexpr const char* kBase =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Root>\n"
    "  <LocalizeInfo>\n"
    "    <Dialog ID=\"Find\">\n"
    "      <Caption>Find\\nEntry</Caption>\n"
    "      <Button ID=\"FindNext\"><Text>Find\\nNext</Text>"
    "<ToolTip>Find the next match</ToolTip></Button>\n"
    "      <Function ID=\"F3\"><Text>Next</Text></Function>\n"
    "    </Dialog>\n"
    "    <Menu>\n"
    "      <Text ID=\"Open\">&amp;Open &lt;file&gt;</Text>\n"
    "      <Text ID=\"Save\">Save</Text>\n"
    "    </Menu>\n"
    "  </LocalizeInfo>\n"
    "</Root>\n";

// A translation of kBase, with `%s` standing for its encoding, and the
// same with some texts translated differently.
constexpr const char* kTranslation =
    "<?xml version=\"1.0\" encoding=\"%s\"?>\n"
    "<!-- 日本語の表示文字列 -->\n"
    "<Root>\n"
    "  <LocalizeInfo>\n"
    "    <Dialog ID=\"Find\">\n"
    "      <Caption>検索\\nします</Caption>\n"
    "      <Button ID=\"FindNext\"><Text>次を\\n検索</Text>"
    "<ToolTip>次の一致を検索</ToolTip></Button>\n"
    "      <Function ID=\"F3\"><Text>次へ</Text></Function>\n"
    "    </Dialog>\n"
    "    <Menu>\n"
    "      <Text ID=\"Open\">開く(&amp;O)</Text>\n"
    "      <Text ID=\"Save\"></Text>\n"
    "    </Menu>\n"
    "  </LocalizeInfo>\n"
    "</Root>\n";
// Differs from kTranslation in four texts: the FindNext text, the F3 label, and the menu texts
// Open and Save, the last of which was empty. Everything else must stay identical, or the byte
// comparison after an import would fail. The new F3 label has four characters, 8 bytes in
// Shift_JIS, which just fits its limit.
constexpr const char* kChanged =
    "<?xml version=\"1.0\" encoding=\"%s\"?>\n"
    "<!-- 日本語の表示文字列 -->\n"
    "<Root>\n"
    "  <LocalizeInfo>\n"
    "    <Dialog ID=\"Find\">\n"
    "      <Caption>検索\\nします</Caption>\n"
    "      <Button ID=\"FindNext\"><Text>次を\\n探す</Text>"
    "<ToolTip>次の一致を検索</ToolTip></Button>\n"
    "      <Function ID=\"F3\"><Text>次に進む</Text></Function>\n"
    "    </Dialog>\n"
    "    <Menu>\n"
    "      <Text ID=\"Open\">ファイル &lt;開く&gt; (&amp;O)</Text>\n"
    "      <Text ID=\"Save\">保存</Text>\n"
    "    </Menu>\n"
    "  </LocalizeInfo>\n"
    "</Root>\n";

// Replaces the first "%s" and needs one to be there: without it find returns npos and replace
// throws std::out_of_range.
std::string Fill(const char* text, const char* encoding) {
  std::string out = text;
  out.replace(out.find("%s"), 2, encoding);
  return out;
}

// The same text in UTF-16LE, after a byte-order mark.
std::string Utf16(const std::string& utf8) {
  CVeskCodePageConverter converter;
  // FF FE is the little-endian byte-order mark. It goes in before the conversion, which relies on
  // Convert appending to what the string already holds.
  std::string out = "\xFF\xFE";
  EXPECT_EQ(converter.Open(VESK_CP_UTF8, VESK_CP_UTF16LE), 1);
  EXPECT_EQ(converter.Convert(utf8, &out), 0);
  return out;
}

// The name goes into the XML declaration and the function makes the bytes that match it. The two
// must agree, since a file declaring one encoding and written in another would not load.
struct Encoding {
  const char* name;
  std::string (*bytes)(const std::string& utf8);
};
// Only the Shift_JIS entry also changes the line ends to CR LF, so the round trips cover both
// kinds of line end. Lambdas without captures convert to the plain function pointer the struct
// holds.
const Encoding kEncodings[] = {
    {"UTF-8", [](const std::string& utf8) { return utf8; }},
    {"Shift_JIS", ShiftJisCrLf},
    {"UTF-16", Utf16},
};

// export, then import of what it wrote: the same bytes. export of a changed
// translation, imported into the old one: the changed one, byte for byte,
// and dump shows those changes and no other.
TEST(VeskLocalizeExchange, RoundTripsThroughXliffAndPo) {
  // The base stays the same UTF-8 file throughout, while the translation takes each of three
  // encodings and two exchange formats, six combinations in all. The encodings of base and
  // translation therefore differ in some of them.
  TempFile base(kBase);
  for (const Encoding& encoding : kEncodings) {
    const std::string bytes = encoding.bytes(Fill(kTranslation, encoding.name));
    const std::string changedBytes = encoding.bytes(Fill(kChanged, encoding.name));
    TempFile translation(bytes);
    TempFile changed(changedBytes);
    for (const char* format : {"xliff", "po"}) {
      SCOPED_TRACE(std::string(encoding.name) + " " + format);
      OutputPath exported(format == std::string("po") ? ".po" : ".xlf");
      OutputPath result(".xml");
      // The base supplies the source texts and the translation the targets, in that order on the
      // command line.
      ASSERT_EQ(Tool(std::string("export --to ") + format + " -o " +
                     Quoted(exported.path()) + " " + Quoted(base.path()) + " " +
                     Quoted(translation.path()))
                    .status,
                0);
      const std::string units = ReadWholeFile(exported.path());
      // Line breaks travel as line breaks, except where the library keeps
      // "\n" as written; the function label carries its byte limit.
      if (format == std::string("po")) {
        // In PO a text with a line break is written as an empty first string followed by one
        // string per line. The caption's backslash and n are ordinary characters there, so the
        // backslash is itself escaped and the msgid stays on one line.
        EXPECT_NE(units.find("msgid \"\"\n\"Find\\n\"\n\"Next\"\n"),
                  std::string::npos) << units;
        EXPECT_NE(units.find("msgid \"Find\\\\nEntry\"\n"), std::string::npos);
        // The search stops before the code page number because that depends on the encoding of the
        // translation, which is checked separately below.
        EXPECT_NE(units.find("#. dialog Find, function F3, label; cut to 8 "
                             "bytes in code page "),
                  std::string::npos);
      } else {
        EXPECT_NE(units.find("<source>Find\nNext</source>"), std::string::npos)
            << units;
        EXPECT_NE(units.find("<source>Find\\nEntry</source>"), std::string::npos);
        EXPECT_NE(units.find("id=\"Dialog[Find].Function[F3].Text\" "
                             "resname=\"Dialog[Find].Function[F3].Text\" "
                             "xml:space=\"preserve\" approved=\"yes\" maxbytes=\"8\" "
                             "size-unit=\"byte\""),
                  std::string::npos);
      }
      // UTF-8 and UTF-16 translations are both measured in code page 65001; just the Shift_JIS one
      // is measured in 932. The same label can therefore be within its limit in one file and over
      // it in another.
      EXPECT_NE(units.find(encoding.name == std::string("Shift_JIS")
                               ? "code page 932 (Shift_JIS)"
                               : "code page 65001 (UTF-8)"),
                std::string::npos);

      // Importing an export that nobody edited is the strictest test of preservation: the comment,
      // indentation, line ends, byte-order mark and escapes must all come back as they were.
      ASSERT_EQ(Tool("import " + Quoted(exported.path()) + " --into " +
                     Quoted(translation.path()) + " -o " + Quoted(result.path()))
                    .status,
                0);
      EXPECT_EQ(ReadWholeFile(result.path()), bytes);

      // Exports the changed translation over the earlier export file, then imports it into the old
      // translation. The texts thus have to travel through the exchange file, as the import is not
      // given the changed XML.
      ASSERT_EQ(Tool(std::string("export --to ") + format + " -o " +
                     Quoted(exported.path()) + " " + Quoted(base.path()) + " " +
                     Quoted(changed.path()))
                    .status,
                0);
      ASSERT_EQ(Tool("import " + Quoted(exported.path()) + " --into " +
                     Quoted(translation.path()) + " -o " + Quoted(result.path()))
                    .status,
                0);
      EXPECT_EQ(ReadWholeFile(result.path()), changedBytes);
      // Three texts give a pair of lines each and Save gives just a "+" line, because dump prints
      // no line for its empty text: seven lines in all. Dump shows a line break as the visible
      // characters \r\n and prints & and < without XML escapes.
      EXPECT_EQ(DumpChanges(translation.path(), result.path()),
                (std::set<std::string>{
                    "- Dialog[Find].Control[FindNext].Text = 次を\\r\\n検索",
                    "+ Dialog[Find].Control[FindNext].Text = 次を\\r\\n探す",
                    "- Dialog[Find].Function[F3].Text = 次へ",
                    "+ Dialog[Find].Function[F3].Text = 次に進む",
                    "- Menu[Open] = 開く(&O)",
                    "+ Menu[Open] = ファイル <開く> (&O)",
                    "+ Menu[Save] = 保存",
                }));
      EXPECT_EQ(ReadWholeFile(translation.path()), bytes);  // not touched
    }
  }
}

// What import refuses, warns about and skips, each named by the unit's key
// and its place in the imported file.
TEST(VeskLocalizeExchange, ImportReportsEachUnitItCannotTakeAsIs) {
  TempFile base(kBase);
  // Shift_JIS is chosen so that some Unicode characters cannot be stored and so that byte counts
  // are two per Japanese character.
  const std::string bytes = ShiftJisCrLf(Fill(kTranslation, "Shift_JIS"));
  TempFile translation(bytes);
  auto xliff = [](const std::string& key, const std::string& target) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
           "<file original=\"b.xml\" source-language=\"en\" datatype=\"xml\"><body>\n"
           "  <trans-unit id=\"" + key + "\"><source>x</source><target>" +
           target + "</target></trans-unit>\n"
           "</body></file></xliff>\n";
  };
  // One exchange file with a single unit to import, and what the tool should make of it. The PO
  // rows expect "4:1", as the header takes two lines and a blank one follows; the fuzzy row
  // expects "5:1" because its flag line pushes the unit down by one.
  struct Case {
    std::string units;
    const char* suffix;
    std::string options;
    // A warning leaves the status at 0 and an error makes it 1. The label of five characters takes
    // 5 x 2 = 10 bytes against a limit of 8 and is still imported with a warning, while a
    // character that cannot be stored is an error.
    int status;
    std::string report;  // after "FILE:"
    // True when the result exists and differs from the translation. False covers two outcomes, no
    // output file and an output identical to the input, so a skipped unit and a refused one both
    // count as not written.
    bool written;
  } cases[] = {
      {xliff("Menu[Open]", "開く 😀"), ".xlf", "", 1,
       "4:3: error: Menu[Open]: the text holds characters that", false},
      {xliff("Dialog[Find].Function[F3].Text", "次の一致へ"), ".xlf", "", 0,
       "4:3: warning: Dialog[Find].Function[F3].Text: the text takes 10 bytes "
       "in code page 932 (Shift_JIS), over its limit of 8; the library cuts it",
       true},
      {xliff("Menu[Close]", "閉じる"), ".xlf", "", 0,
       "4:3: warning: Menu[Close]: ", false},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
       "msgctxt \"Menu[Open]\"\nmsgid \"Open\"\nmsgstr \"開く ☃\"\n",
       ".po", "", 1, "4:1: error: Menu[Open]: the text holds characters", false},
      // Characters no XML file may hold, which would leave the whole
      // translation unloadable.
      {xliff("Menu[Open]", "開く&#xD800;"), ".xlf", "", 1,
       "4:3: error: Menu[Open]: the text holds U+D800, which XML does not allow",
       false},
      {xliff("Menu[Open]", "開く&#1;"), ".xlf", "", 1,
       "4:3: error: Menu[Open]: the text holds U+0001, which XML does not allow",
       false},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
       "msgctxt \"Menu[Open]\"\nmsgid \"Open\"\nmsgstr \"開く\\a\"\n",
       ".po", "", 1,
       "4:1: error: Menu[Open]: the text holds U+0007, which XML does not allow",
       false},
      {"msgid \"\"\nmsgstr \"\"\n\n"
       "msgctxt \"Menu[Open]\"\nmsgid \"Open\"\nmsgstr \"\xe9t\xe9\"\n",
       ".po", "", 1,
       "4:1: error: Menu[Open]: the text holds the byte 0xE9, which is not UTF-8",
       false},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
       "#, fuzzy\nmsgctxt \"Menu[Open]\"\nmsgid \"Open\"\nmsgstr \"ひらく\"\n",
       ".po", "", 0, "5:1: warning: Menu[Open]: marked fuzzy; not imported",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    TempFile units(c.units, c.suffix);
    OutputPath result(".xml");
    // The result goes to a new path for each row, so one row's import cannot influence the next;
    // the translation is shared and stays as it was.
    const auto run = Tool("import " + Quoted(units.path()) + " --into " +
                          Quoted(translation.path()) + " -o " +
                          Quoted(result.path()) + c.options);
    EXPECT_EQ(run.status, c.status);
    // rfind with position 0 tests whether the output starts with the text. The report must
    // therefore be the first thing printed, while its tail, which some rows leave off, is free to
    // vary.
    EXPECT_EQ(run.out.rfind(std::string(units.path()) + ":" + c.report, 0), 0u)
        << run.out;
    const std::string written = ReadWholeFile(result.path());
    EXPECT_EQ(!written.empty() && written != bytes, c.written);
  }

  // --add-missing puts a part the translation lacks where the base has it.
  TempFile units(xliff("Dialog[Find].Control[Cancel].Text", "取消"), ".xlf");
  // In this base Cancel follows FindNext. That neighbour is what tells the import where the new
  // button belongs.
  TempFile withCancel(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><LocalizeInfo>\n"
      "<Dialog ID=\"Find\">\n"
      "  <Button ID=\"FindNext\"><Text>Find Next</Text></Button>\n"
      "  <Button ID=\"Cancel\"><Text>Cancel</Text></Button>\n"
      "</Dialog></LocalizeInfo></Root>\n");
  // Lacks Cancel and has a Function that the base does not have, so the result shows both the
  // insertion point and that unrelated parts stay.
  TempFile plain(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><LocalizeInfo>\n"
      "<Dialog ID=\"Find\">\n"
      "  <Button ID=\"FindNext\"><Text>次を検索</Text></Button>\n"
      "  <Function ID=\"F3\"><Text>次へ</Text></Function>\n"
      "</Dialog></LocalizeInfo></Root>\n");
  OutputPath result(".xml");
  EXPECT_EQ(Tool("import " + Quoted(units.path()) + " --into " +
                 Quoted(plain.path()) + " -o " + Quoted(result.path()) +
                 " --add-missing --base " + Quoted(withCancel.path()))
                .status,
            0);
  // Cancel lands directly after FindNext, ahead of the Function, on a line of its own with the
  // same two-space indent. It carries the imported text and not the base's "Cancel".
  EXPECT_EQ(ReadWholeFile(result.path()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><LocalizeInfo>\n"
            "<Dialog ID=\"Find\">\n"
            "  <Button ID=\"FindNext\"><Text>次を検索</Text></Button>\n"
            "  <Button ID=\"Cancel\"><Text>取消</Text></Button>\n"
            "  <Function ID=\"F3\"><Text>次へ</Text></Function>\n"
            "</Dialog></LocalizeInfo></Root>\n");
  // Without a base the tool has no place to take for the new part, so this is a usage error and
  // not a fault in the files.
  EXPECT_EQ(Tool("import " + Quoted(units.path()) + " --into " +
                 Quoted(plain.path()) + " --add-missing")
                .status,
            2);  // --add-missing without --base
}

}  // namespace

namespace {

// Inputs and exact expected bytes for one merge. The merged text is compared whole, so a stray
// change to spacing, order or encoding fails the case.
struct MergeCase {
  const char* what;
  std::string base;
  std::string translation;
  std::string merged;
  const char* summary;  // added, obsolete, kept
};

// Runs one merge and returns the merged bytes, with the text the tool wrote to standard error
// placed in *summary. It writes the inputs to fresh files on each call, so the caller can feed a
// result back in as the next translation.
std::string MergeRun(const MergeCase& c, std::string* summary) {
  TempFile base(c.base);
  TempFile translation(c.translation);
  OutputPath merged(".xml");
  // The log sits beside the output file under a derived name. OutputPath knows nothing of it, so
  // it has to be removed by hand below.
  const std::string log = merged.path() + ".log";
  // Goes through RunCommand and not Tool so that standard error can be sent to its own file.
  // LC_ALL=C.UTF-8 fixes the locale, which keeps the result independent of the machine's settings.
  const auto run = RunCommand("LC_ALL=C.UTF-8 '" VESKLOCALIZE_EXE "' merge -o " +
                              Quoted(merged.path()) + " " + Quoted(base.path()) +
                              " " + Quoted(translation.path()) + " 2>" +
                              Quoted(log));
  EXPECT_EQ(run.status, 0);
  *summary = ReadWholeFile(log);
  std::remove(log.c_str());
  EXPECT_EQ(ReadWholeFile(translation.path()), c.translation);  // not touched
  return ReadWholeFile(merged.path());
}

// Added parts go where the base has them, empty, with the base text in a
// comment; parts the base no longer has go into comments; the rest of the
// translation keeps its bytes. A second merge changes nothing.
TEST(VeskLocalizeMerge, BringsATranslationUpToDateWithItsBase) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The first case shows how the counts arise. The base has nine texts, and the translation
  // already has three of them (Open, Close and the FindNext text), giving 3 kept and 9 - 3 = 6
  // added; Quit and Old are missing from the base, giving 2 obsolete. Its "Line -- number" becomes
  // "Line - - number" because XML forbids a double hyphen inside a comment. In the Shift_JIS case
  // é has no code in that encoding, so the comment holds &#xE9; in its place.
  const MergeCase cases[] = {
      {"added, removed and renamed keys; comments kept; a record and its "
       "parts added whole, in the base's order",
       head +
           "<Root>\n"
           "  <LocalizeInfo>\n"
           "    <Dialog ID=\"Find\">\n"
           "      <Caption>Find</Caption>\n"
           "      <Button ID=\"FindNext\"><Text>Find Next</Text>"
           "<ToolTip>Find the next match</ToolTip></Button>\n"
           "      <Button ID=\"Cancel\"><Text>Cancel</Text></Button>\n"
           "    </Dialog>\n"
           "    <Dialog ID=\"Goto\">\n"
           "      <Caption>Go To</Caption>\n"
           "      <Edit ID=\"Line\"><ToolTip>Line -- number</ToolTip></Edit>\n"
           "    </Dialog>\n"
           "    <Menu>\n"
           "      <Text ID=\"Open\">&amp;Open</Text>\n"
           "      <Text ID=\"Save\">Save</Text>\n"
           "      <Text ID=\"Close\">Close</Text>\n"
           "    </Menu>\n"
           "  </LocalizeInfo>\n"
           "</Root>\n",
       head +
           "<!-- Japanese -->\n"
           "<Root>\n"
           "  <LocalizeInfo>\n"
           "    <Menu>\n"
           "      <Text ID=\"Open\">開く</Text>\n"
           "      <!-- keep me -->\n"
           "      <Text ID=\"Close\">閉じる</Text>\n"
           "      <Text ID=\"Quit\">終了</Text>\n"
           "    </Menu>\n"
           "    <Dialog ID=\"Find\">\n"
           "      <Button ID=\"FindNext\"><Text>次を検索</Text></Button>\n"
           "      <Button ID=\"Old\"><Text>古い</Text></Button>\n"
           "    </Dialog>\n"
           "  </LocalizeInfo>\n"
           "</Root>\n",
       head +
           "<!-- Japanese -->\n"
           "<Root>\n"
           "  <LocalizeInfo>\n"
           "    <Menu>\n"
           "      <Text ID=\"Open\">開く</Text>\n"
           "      <Text ID=\"Save\"><!-- untranslated: Save --></Text>\n"
           "      <!-- keep me -->\n"
           "      <Text ID=\"Close\">閉じる</Text>\n"
           "      <!-- obsolete: <Text ID=\"Quit\">終了</Text> -->\n"
           "    </Menu>\n"
           "    <Dialog ID=\"Find\">\n"
           "      <Caption><!-- untranslated: Find --></Caption>\n"
           "      <Button ID=\"FindNext\"><Text>次を検索</Text><ToolTip>"
           "<!-- untranslated: Find the next match --></ToolTip></Button>\n"
           "      <Button ID=\"Cancel\"><Text><!-- untranslated: Cancel --></Text>"
           "</Button>\n"
           "      <!-- obsolete: <Button ID=\"Old\"><Text>古い</Text></Button> -->\n"
           "    </Dialog>\n"
           "    <Dialog ID=\"Goto\">\n"
           "      <Caption><!-- untranslated: Go To --></Caption>\n"
           "      <Edit ID=\"Line\"><ToolTip><!-- untranslated: Line - - number "
           "--></ToolTip></Edit>\n"
           "    </Dialog>\n"
           "  </LocalizeInfo>\n"
           "</Root>\n",
       "6 added, 2 obsolete, 3 kept"},
      {"reordered elements: nothing moves",
       head + "<R><LocalizeInfo><Menu><Text ID=\"A\">A</Text><Text ID=\"B\">B</Text>"
              "</Menu><Sheet ID=\"S\"><FunctionBar ID=\"F1\"><Text>Help</Text>"
              "<ToolTip>Show help</ToolTip></FunctionBar></Sheet></LocalizeInfo></R>\n",
       head + "<R><LocalizeInfo><Sheet ID=\"S\"><FunctionBar ID=\"F1\"><ToolTip>"
              "ヘルプを表示</ToolTip><Text>ヘルプ</Text></FunctionBar></Sheet><Menu>"
              "<Text ID=\"B\">ビー</Text><Text ID=\"A\">エー</Text></Menu>"
              "</LocalizeInfo></R>\n",
       head + "<R><LocalizeInfo><Sheet ID=\"S\"><FunctionBar ID=\"F1\"><ToolTip>"
              "ヘルプを表示</ToolTip><Text>ヘルプ</Text></FunctionBar></Sheet><Menu>"
              "<Text ID=\"B\">ビー</Text><Text ID=\"A\">エー</Text></Menu>"
              "</LocalizeInfo></R>\n",
       "0 added, 0 obsolete, 4 kept"},
      {"a Shift_JIS file with CR LF stays so; a base text it cannot hold is "
       "written with character references",
       head + "<Root><LocalizeInfo>\n  <Menu>\n    <Text ID=\"A\">Café naïve</Text>\n"
              "    <Text ID=\"B\">B</Text>\n  </Menu>\n"
              "  <NamedText><Text ID=\"T\">Title</Text></NamedText>\n"
              "</LocalizeInfo></Root>\n",
       ShiftJisCrLf("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                    "<Root><LocalizeInfo>\n  <Menu>\n    <Text ID=\"B\">ビー</Text>\n"
                    "  </Menu>\n</LocalizeInfo></Root>\n"),
       ShiftJisCrLf("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                    "<Root><LocalizeInfo>\n  <Menu>\n"
                    "    <Text ID=\"A\"><!-- untranslated: Caf&#xE9; na&#xEF;ve --></Text>\n"
                    "    <Text ID=\"B\">ビー</Text>\n  </Menu>\n"
                    "  <NamedText><Text ID=\"T\"><!-- untranslated: Title --></Text>"
                    "</NamedText>\n</LocalizeInfo></Root>\n"),
       "2 added, 0 obsolete, 1 kept"},
      {"a record written as an empty element gets its first part",
       head + "<R><LocalizeInfo><Dialog ID=\"D\"><Caption>Hello</Caption></Dialog>"
              "</LocalizeInfo></R>\n",
       head + "<R>\n  <LocalizeInfo>\n    <Dialog ID=\"D\"/>\n  </LocalizeInfo>\n</R>\n",
       head + "<R>\n  <LocalizeInfo>\n    <Dialog ID=\"D\">\n      <Caption>"
              "<!-- untranslated: Hello --></Caption>\n    </Dialog>\n"
              "  </LocalizeInfo>\n</R>\n",
       "1 added, 0 obsolete, 0 kept"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string summary;
    const std::string merged = MergeRun(c, &summary);
    EXPECT_EQ(merged, c.merged);
    EXPECT_EQ(summary, std::string("vesklocalize merge: ") + c.summary + "\n");
    // Feeds the merged file back in with the same base. This would catch a merge that adds its
    // placeholders a second time or wraps an obsolete part in another comment.
    MergeCase again = c;
    again.translation = merged;
    EXPECT_EQ(MergeRun(again, &summary), merged);
    // The leading colon and space keep "10 added" from passing as "0 added". The kept count is
    // left open, since it differs from case to case.
    EXPECT_NE(summary.find(": 0 added, 0 obsolete, "), std::string::npos) << summary;
  }
}

// What export writes, read by the programs translators use: gettext's own
// (msgfmt, msgmerge, msgcat) and translate-toolkit's xliff2po.
TEST(VeskLocalizeExchange, GettextAndTranslateToolkitReadWhatExportWrites) {
  const std::string en = Quoted(kExamples + "/sample-en.xml");
  const std::string ja = Quoted(kExamples + "/sample-ja.xml");
  // A complete translation, and one that lacks texts (empty targets).
  for (const std::string& pair : {en + " " + ja, ja + " " + en}) {
    // The pair is the base followed by the translation, and the second round swaps the two sample
    // files.
    SCOPED_TRACE(pair);
    OutputPath po(".po");
    OutputPath xliff(".xlf");
    OutputPath converted(".po");
    // The code page is given explicitly so that byte limits are stated for 932 whatever encoding
    // the sample files use.
    ASSERT_EQ(Tool("export --to po --codepage 932 --target-language ja -o " +
                   Quoted(po.path()) + " " + pair)
                  .status,
              0);
    ASSERT_EQ(Tool("export --to xliff --codepage 932 -o " + Quoted(xliff.path()) +
                   " " + pair)
                  .status,
              0);
    const std::string p = Quoted(po.path());
    // The exit status is the whole check here, so the programs' output is thrown away.
    EXPECT_EQ(RunCommand("msgfmt --check-format -o /dev/null " + p).status, 0);
    EXPECT_EQ(RunCommand("msgcat " + p + " >/dev/null").status, 0);
    // Merging the file with itself makes msgmerge read it in both of its roles, as the translation
    // and as the template.
    EXPECT_EQ(RunCommand("msgmerge --quiet -o /dev/null " + p + " " + p).status, 0);
    // No Debian package ships the XLIFF 1.2 schema, so its structure is held
    // to the rules the schema sets for what export writes: the namespace and
    // version, the required attributes, a source first in every unit, a
    // byte limit always with its unit.
    const std::string x = Quoted(xliff.path());
    // The XPath is wrapped in single quotes for the shell, so expressions passed in may use double
    // quotes but not single ones. xmllint prints the count with a line feed, hence the "1\n" and
    // "0\n" below.
    auto count = [&](const std::string& xpath) {
      return RunCommand("xmllint --xpath 'count(" + xpath + ")' " + x).out;
    };
    // The export uses a default namespace, and an unprefixed name in XPath 1.0 matches just
    // elements with no namespace. The expressions therefore test local-name() and namespace-uri()
    // in place of plain names.
    const std::string ns = "namespace-uri()=\"urn:oasis:names:tc:xliff:document:1.2\"";
    EXPECT_EQ(count("/*[local-name()=\"xliff\" and " + ns + " and @version=\"1.2\"]"),
              "1\n");
    // Counts elements outside the XLIFF namespace. The checks below count rule breakers in the
    // same way, so zero is the passing answer.
    EXPECT_EQ(count("//*[not(" + ns + ")]"), "0\n");
    EXPECT_EQ(count("//*[local-name()=\"file\"][not(@original) or "
                    "not(@source-language) or not(@datatype)]"),
              "0\n");
    // *[1] is the first child element, so a source that is present but comes after another element
    // would also be counted.
    EXPECT_EQ(count("//*[local-name()=\"trans-unit\"][not(@id) or "
                    "not(*[1][local-name()=\"source\"])]"),
              "0\n");
    EXPECT_EQ(count("//*[local-name()=\"trans-unit\"][@maxbytes and "
                    "not(@size-unit=\"byte\")]"),
              "0\n");
    // The sample's six function labels and two function-menu texts.
    EXPECT_EQ(count("//*[local-name()=\"trans-unit\"][@maxbytes=\"8\"]"), "6\n");
    EXPECT_EQ(count("//*[local-name()=\"trans-unit\"][@maxbytes=\"16\"]"), "2\n");
    // Turns the XLIFF back into PO with a program that shares no code with the tool, and the
    // result is then searched for keys and texts.
    EXPECT_EQ(RunCommand("xliff2po --progress=none " + Quoted(xliff.path()) + " " +
                         Quoted(converted.path()))
                  .status,
              0);
    const std::string back = ReadWholeFile(converted.path());
    // The unit's key must survive the conversion as a location comment, since without it a
    // translator could not tell equal texts apart.
    EXPECT_NE(back.find("#: Dialog[Find].Function[F3].Text\n"), std::string::npos)
        << back;
    // A finished translation must not arrive marked fuzzy, because import skips fuzzy units and
    // the text would be lost on the way back.
    EXPECT_EQ(back.find("#, fuzzy\nmsgid \"Find Next\"\nmsgstr \"次を検索\"\n"),
              std::string::npos);
    std::remove((converted.path()).c_str());
  }
}

// A pseudo-localised file loads, changes every text and nothing else the
// host looks up, and shows the cuts its longer labels get.
TEST(VeskLocalizeExchange, PseudoChangesEveryTextAndKeepsWhatMustStay) {
  // The menu text packs in the things that must survive: an access key, a doubled &&, printf-style
  // and numbered placeholders, brace placeholders with and without a format, and a written line
  // break. The font name, font size and direction are settings and not texts, so they must come
  // through as they are.
  TempFile base(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R><LocalizeInfo>\n"
      "<Dialog ID=\"D\"><Caption>Files\\n%1</Caption>"
      "<Static ID=\"L\"><Text>Name:</Text><FontName>Segoe UI</FontName>"
      "<FontSize>9</FontSize><Direction>LRotate</Direction></Static>"
      "<Function ID=\"F3\"><Text>Next</Text></Function></Dialog>\n"
      "<Menu><Text ID=\"Open\">&amp;Open %s of %d, %1$s\\nor {0} &amp;&amp; "
      "{1:N2}</Text></Menu>\n"
      "</LocalizeInfo></R>\n");
  OutputPath accented(".xml");
  OutputPath fullWidth(".xml");
  // Without a code page the letters get accents, which takes more than one byte for each replaced
  // letter in UTF-8.
  ASSERT_EQ(Tool("pseudo -o " + Quoted(accented.path()) + " " + Quoted(base.path()))
                .status,
            0);
  // With code page 932 the letters become full-width forms, which Shift_JIS can hold, and --expand
  // 50 asks for half as much padding again: "Next" has four letters and gets two tildes.
  ASSERT_EQ(Tool("pseudo --codepage 932 --expand 50 -o " +
                 Quoted(fullWidth.path()) + " " + Quoted(base.path()))
                .status,
            0);
  const std::string dumped = Tool("dump " + Quoted(accented.path())).out;
  // The F3 label shows the cut at work in UTF-8: "[" takes 1 byte, Ñ and é take 2 each and ẋ takes
  // 3, which makes exactly 8, so the rest is dropped. In the caption the doubled backslash is how
  // dump shows a written \n that was not expanded.
  EXPECT_EQ(dumped,
            "Dialog[D].Caption = [Ƒíĺéš\\\\n%1~~~]\n"
            "Dialog[D].Control[L].Direction = LRotate\n"
            "Dialog[D].Control[L].FontName = Segoe UI\n"
            "Dialog[D].Control[L].FontSize = 9\n"
            "Dialog[D].Control[L].Text = [Ñáɱé:~~]\n"
            "Dialog[D].Function[F3].Text = [Ñéẋ\n"
            "Menu[Open] = [&Oþéñ %s óƒ %d, %1$s\\r\\nóŕ {0} && {1:N2}"
            "~~~~~~~]\n");
  // Full width: two bytes a letter under Shift_JIS, so the label is cut.
  const auto check = Tool("check --codepage 932 " + Quoted(fullWidth.path()));
  // The full-width label has eight characters of two bytes, 16 in all, so the first four remain
  // within the limit of 8. The file keeps the full text and the check reports what the cut would
  // leave.
  EXPECT_NE(check.out.find("\"Text\" is cut to 8 bytes (limit 8): "
                           "\"［Ｎｅｘｔ～～］\" becomes \"［Ｎｅｘ\" [text-cut]"),
            std::string::npos)
      << check.out;
  // The letter after & stays an ordinary O so that the access key still works, while its
  // neighbours and the comma are widened. Matching this UTF-8 text in the raw file also shows that
  // --codepage did not change the file's own encoding.
  EXPECT_NE(ReadWholeFile(fullWidth.path()).find("［&amp;Oｐｅｎ %s ｏｆ %d， %1$s\\n"),
            std::string::npos);
}

// Each command that writes a file writes into a FIFO or a device as it
// stands, as `-o /dev/null` is meant: the bytes go through it and the node
// stays (a rename over it would put a regular file in its place). A device
// that fails the write fails the command.
TEST(VeskLocalizeExchange, OutputToAFifoOrADeviceIsWrittenIntoAsItStands) {
  TempFile base(kBase);
  TempFile translation(Fill(kTranslation, "UTF-8"));
  OutputPath po(".po");
  const std::string b = Quoted(base.path()), t = Quoted(translation.path());
  ASSERT_EQ(Tool("export --to po " + b + " " + t + " -o " + Quoted(po.path())).status, 0);
  // The process ID in the name keeps test programs running at the same time apart; mkfifo fails if
  // the name is already taken.
  const std::string fifo = ::testing::TempDir() + "vesk-output-fifo-" +
                           std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each command line, with @ where the output goes.
  const std::string commands[] = {
      "compile " + b + " -o @",
      "merge " + b + " " + t + " -o @",
      "export --to xliff " + b + " " + t + " -o @",
      "pseudo " + b + " -o @",
      "import " + Quoted(po.path()) + " --into " + t + " -o @",
  };
  for (std::string command : commands) {
    // The position is found once and used for three copies of the command, which works because
    // each copy starts from the unmodified text. The first @ is taken, so the paths before it must
    // not contain one.
    const std::size_t at = command.find('@');
    OutputPath regular(".out");
    std::string toFile = command;
    // An ordinary file is written first, to provide the bytes that the FIFO run is compared with.
    ASSERT_EQ(Tool(toFile.replace(at, 1, Quoted(regular.path())) + " 2>/dev/null").status, 0)
        << toFile;
    OutputPath received(".out");
    std::string toFifo = command;
    // Opening a FIFO for writing blocks until something opens it for reading, so the shell line
    // below starts cat in the background before the tool. It saves the tool's status before
    // calling wait, which would otherwise replace it, and waits so that cat has written its last
    // bytes before the comparison.
    toFifo.replace(at, 1, Quoted(fifo));
    // A reader at the other end; `timeout` turns a wait into a failure.
    const auto run = RunCommand(
        "cat " + Quoted(fifo) + " >" + Quoted(received.path()) +
        " & LC_ALL=C.UTF-8 timeout 30 '" VESKLOCALIZE_EXE "' " + toFifo +
        " 2>/dev/null; status=$?; wait; exit $status");
    EXPECT_EQ(run.status, 0) << toFifo;
    struct stat node {};
    // lstat examines the name itself and does not follow a symbolic link, so a link put in place
    // of the FIFO would not pass either.
    ASSERT_EQ(::lstat(fifo.c_str(), &node), 0);
    EXPECT_TRUE(S_ISFIFO(node.st_mode)) << toFifo << ": the FIFO was replaced";
    EXPECT_EQ(ReadWholeFile(received.path()), ReadWholeFile(regular.path())) << toFifo;
    // On Linux /dev/full opens normally but refuses writes with a "no space" error. The failure
    // thus appears while writing or flushing, and the tool has to notice it there and return 2.
    std::string toFull = command;
    EXPECT_EQ(Tool(toFull.replace(at, 1, "/dev/full") + " 2>/dev/null").status, 2)
        << toFull;
  }
  ::unlink(fifo.c_str());
}

// The README's Translating walk-through, run on examples/translating/ in a
// folder of its own: each command prints what the README shows, the lines
// of ja.po and of the XLIFF unit included.
TEST(VeskLocalizeReadme, TranslatingWalkThroughIsWhatTheToolDoes) {
  const std::string readme = ReadWholeFile(kExamples + "/../README.md");
  // The line feeds around the heading make it match a whole line, so a mention of the word
  // elsewhere in the README is not taken for the section.
  const std::size_t start = readme.find("\n## Translating\n");
  ASSERT_NE(start, std::string::npos);
  std::vector<std::string> lines;
  {
    // The section runs to the next second-level heading. The search starts at start + 1, as it
    // would otherwise find this section's own heading; if no further heading follows, substr
    // simply takes the rest of the file.
    std::istringstream in(readme.substr(start, readme.find("\n## ", start + 1) - start));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const std::string folder = ::testing::TempDir() + "vesk-walk-" +
                             std::to_string(::getpid());
  // Clears away a folder left under the same name and copies in the two files the walk-through
  // starts from. Later commands build on files that earlier ones wrote there, so the README's
  // order matters.
  ASSERT_EQ(RunCommand("rm -rf " + Quoted(folder) + " && mkdir " + Quoted(folder) +
                       " && cp " + Quoted(kExamples) + "/translating/en.xml " +
                       Quoted(kExamples) + "/translating/ja.xml " + Quoted(folder))
                .status,
            0);
  // Runs one README command in the folder and returns what it printed. The parentheses make 2>&1
  // cover the whole command line, pipes included, so messages on standard error are compared as a
  // terminal would show them.
  auto run = [&](const std::string& command) {
    std::string line = command;
    if (line.rfind("vesklocalize ", 0) == 0) {
      // "vesklocalize" has 12 characters, so substr(12) keeps the space and the arguments and
      // swaps just the program name for the built one. Other commands, such as those that display
      // a file, run as written.
      line = "'" VESKLOCALIZE_EXE "'" + line.substr(12);
    }
    return RunCommand("cd " + Quoted(folder) + " && (LC_ALL=C.UTF-8 " + line +
                      ") 2>&1")
        .out;
  };
  // The translator's three texts, as their tool would write them.
  auto translate = [&] {
    // Needs the ja.po that an earlier command of the walk-through exports, so it cannot run before
    // the blocks are reached in order.
    std::string po = ReadWholeFile(folder + "/ja.po");
    for (const auto& [key, text] :
         {std::pair<std::string, std::string>{"Sheet[Detail].FunctionBar[F3].Text", "明細を検索"},
          {"Sheet[Detail].FunctionBar[F3].ToolTip", "明細を検索します"},
          {"Menu[FilePrint]", "印刷(&P)..."}}) {
      // Finds the unit by its key and then the first empty msgstr after it, which is the unit's
      // own as long as that unit is still untranslated. If the key is missing, the second search
      // starts at npos and also fails, and the assertions below stop before the replace.
      const std::size_t unit = po.find("msgctxt \"" + key + "\"\n");
      const std::size_t empty = po.find("msgstr \"\"\n", unit);
      ASSERT_NE(unit, std::string::npos) << key;
      ASSERT_NE(empty, std::string::npos) << key;
      // 10 is the length of msgstr, a space, two quotes and the line feed: 6 + 1 + 2 + 1.
      po.replace(empty, 10, "msgstr \"" + text + "\"\n");
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import reads it. Binary mode keeps the line ends as they are.
    std::ofstream(folder + "/ja-done.po", std::ios::binary) << po;
  };
  // Counted so that the test cannot pass by finding no blocks, for example after the README's
  // fences are changed.
  int commands = 0, xliffLines = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "```xml") {
      // The XLIFF unit export writes with the PO's options.
      const std::string xliff =
          run("vesklocalize export --to xliff --codepage 932 "
              "--target-language ja en.xml ja.xml 2>/dev/null");
      // Each line shown must occur somewhere in the export, but neither the order nor the
      // indentation around it is compared, as the README shows an excerpt.
      for (++i; i < lines.size() && lines[i] != "```"; ++i, ++xliffLines) {
        EXPECT_NE(xliff.find(lines[i]), std::string::npos) << lines[i];
      }
      // Leaves i on the closing fence, which the outer loop's ++i then steps over.
      continue;
    }
    if (lines[i] != "```console") continue;
    // A block may hold several commands. The loop has no step of its own, because the inner loop
    // already stops at the next "$ " line or at the closing fence.
    for (++i; i < lines.size() && lines[i] != "```";) {
      ASSERT_EQ(lines[i].rfind("$ ", 0), 0u) << lines[i];
      const std::string command = lines[i].substr(2);
      std::string shown;
      // Gathers the lines up to the next command as the expected output. A command with none shown
      // is expected to print nothing, and each collected line gets back the line feed that getline
      // removed.
      for (++i; i < lines.size() && lines[i] != "```" && lines[i].rfind("$ ", 0) != 0; ++i) {
        shown += lines[i] + "\n";
      }
      // The README leaves the translating itself to the reader, so the finished file is produced
      // just before the command that imports it.
      if (command.find("import ja-done.po") != std::string::npos) translate();
      EXPECT_EQ(run(command), shown) << command;
      ++commands;
    }
  }
  // Lower bounds and not exact counts, so the README can gain examples without a change here.
  EXPECT_GE(commands, 10);
  EXPECT_GE(xliffLines, 3);
  RunCommand("rm -rf " + Quoted(folder));
}

// The tool's one rule: 1 when a file was read and is wrong, 2 when the
// command could not do its work.
TEST(VeskLocalizeExchange, ExitStatusesFollowTheToolsRule) {
  TempFile base(kBase);
  TempFile translation(Fill(kTranslation, "UTF-8"));
  // Three inputs that can be opened but not parsed: XML that ends with elements still open, XLIFF
  // with the same fault, and a PO string with no closing quote. They belong to status 1, whereas a
  // path that does not exist belongs to status 2.
  TempFile broken("<?xml version=\"1.0\"?>\n<Root><LocalizeInfo>\n");
  TempFile notXliff("<xliff version=\"1.2\"><file>", ".xlf");
  TempFile notPo("msgid \"a\"\nmsgstr \"b\n", ".po");
  OutputPath out(".xml");
  const std::string b = Quoted(base.path()), t = Quoted(translation.path());
  const std::string o = " -o " + Quoted(out.path());
  // The rows put neighbouring situations side by side: the same merge with a good, a missing and a
  // malformed translation gives 0, 2 and 1. An unknown format, an absent --to, a negative --expand
  // and a missing argument are command errors and give 2, and asking for help gives 0.
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"merge " + b + " " + t + o, 0},
      {"merge " + b + " /no/such.xml" + o, 2},
      {"merge " + b + " " + Quoted(broken.path()) + o, 1},
      {"merge " + b, 2},
      {"export --to po " + b + " " + t + o, 0},
      {"export --to yaml " + b + " " + t + o, 2},
      {"export " + b + " " + t + o, 2},
      // Never over the files it reads: the XML would be lost.
      {"export --to po " + b + " " + t + " -o " + t, 2},
      {"export --to xliff " + b + " " + t + " -o " + b, 2},
      {"import /no/such.xlf --into " + t + o, 2},
      {"import " + Quoted(notXliff.path()) + " --into " + t + o, 1},
      {"import " + Quoted(notPo.path()) + " --into " + t + o, 1},
      {"pseudo " + b + o, 0},
      {"pseudo --expand -5 " + b + o, 2},
      {"pseudo " + Quoted(broken.path()) + o, 1},
      {"merge --help", 0},
      {"export --help", 0},
      {"import --help", 0},
      {"pseudo --help", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tool(c.args + " 2>/dev/null").status, c.status) << c.args;
  }
  // Checked after the whole table, so it covers the export that named the translation as its own
  // output as well as the imports that failed.
  EXPECT_EQ(ReadWholeFile(translation.path()), Fill(kTranslation, "UTF-8"));
}

}  // namespace

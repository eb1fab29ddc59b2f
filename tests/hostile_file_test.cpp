// Hostile localisation files and catalogues. The file comes from outside the developers'
// hands, and a load runs inside the host's process: every file here must
// either load correctly or fail cleanly with "EVL020", leaving the root
// Empty, and a load never reads any path but the caller's.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CatalogueSupport.h"
#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;
using vesk::test::LocalizeFile;
using vesk::test::TempFile;

constexpr char kDefault[] = "(default)";

// A root that has loaded (or failed to load) one file.
struct Load {
  explicit Load(const std::string& bytes) : file(bytes), root(new CVeskLocalizeInfo1) {
    result = root->Initialize(file.path());
  }
  std::string Menu(const char* id) { return root->GetMenuText(id, kDefault); }
  std::string Code() const { return root->GetVeskErrorInfo().code; }

  TempFile file;
  VeskRef<CVeskLocalizeInfo1> root;
  int result = 0;
};

// A failed load: "EVL020", and the root Empty.
void ExpectCleanFailure(Load& load, const std::string& what) {
  EXPECT_EQ(load.result, 0) << what;
  EXPECT_EQ(load.Code(), "EVL020") << what;
  EXPECT_EQ(load.root->GetLocalizeMode(), 0) << what;
  EXPECT_EQ(load.root->GetLocalizeInfoFilePath(), "") << what;
  EXPECT_EQ(load.Menu("M"), kDefault) << what;
}

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Every file of `files` fails cleanly, under 932 and under 65001.
template <std::size_t N>
void ExpectEachFailsCleanly(const std::string (&files)[N]) {
  for (const std::string& bytes : files) {
    for (int codePage : {65001, 932}) {
      CodePageScope scope(codePage);
      Load load(bytes);
      ExpectCleanFailure(load, Hex(bytes) + " under " + std::to_string(codePage));
    }
  }
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(HostileFile, HundredThousandNestedElementsLoad) {
  const std::size_t depth = 100000;
  Load load(LocalizeFile("<Menu><Text ID=\"Deep\">head" + Repeat("<a>", depth) +
                         "inner" + Repeat("</a>", depth) +
                         "tail</Text><Text ID=\"After\">after</Text></Menu>"
                         "<Dialog ID=\"D\"><Static ID=\"S\"><Text>label</Text>" +
                         Repeat("<Static>", depth) + Repeat("</Static>", depth) +
                         "</Static></Dialog>"));
  ASSERT_EQ(load.result, 1) << load.Code();
  // A text's value is its own text, not that of the elements inside it.
  EXPECT_EQ(load.Menu("Deep"), "headtail");
  EXPECT_EQ(load.Menu("After"), "after");
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  load.root->GetDialog("D", dialog.Receive());
  VeskRef<CVeskLocalizeInfoControl1> control;
  dialog->GetControl("S", control.Receive());
  EXPECT_EQ(control->GetText(), "label");
}

TEST(HostileFile, MillionAttributesLoad) {
  const std::size_t count = 1000000;
  std::string attributes;
  attributes.reserve(count * 12);
  for (std::size_t i = 0; i < count; ++i) {
    attributes += " a" + std::to_string(i) + "=\"\"";
  }
  Load load(LocalizeFile("<Menu><Text ID=\"First\"" + attributes + ">first</Text><Text" +
                         attributes + " ID=\"Last\">last</Text></Menu>"));
  ASSERT_EQ(load.result, 1) << load.Code();
  EXPECT_EQ(load.Menu("First"), "first");
  EXPECT_EQ(load.Menu("Last"), "last");
}

// Entities that would grow to gigabytes when expanded. Declarations in the
// document type are skipped, never expanded, so a reference to one of them
// stays in the text as written.
TEST(HostileFile, EntityDefinitionsAreNeverExpanded) {
  std::string declarations = "<!ENTITY lol0 \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    declarations += "<!ENTITY lol" + std::to_string(i) + " \"" +
                    Repeat("&lol" + std::to_string(i - 1) + ";", 10) + "\">";
  }
  Load load("<?xml version=\"1.0\"?>\n<!DOCTYPE Root [" + declarations +
            "]>\n<Root><LocalizeInfo><Menu><Text ID=\"Laugh\">&lol9;</Text>"
            "<Text ID=\"Plain\">&amp;Open</Text></Menu></LocalizeInfo></Root>\n");
  ASSERT_EQ(load.result, 1) << load.Code();
  EXPECT_EQ(load.Menu("Laugh"), "&lol9;");
  EXPECT_EQ(load.Menu("Plain"), "&Open");
}

TEST(HostileFile, NulBytesFailCleanly) {
  const std::string cases[] = {
      LocalizeFile(Bytes("<Menu><Text ID=\"M\">a\0b</Text></Menu>")),
      LocalizeFile(Bytes("<Menu><Text ID=\"M\0\">m</Text></Menu>")),
      LocalizeFile(Bytes("<Me\0nu><Text ID=\"M\">m</Text></Menu>")),
      // After the document element: a parser that stops at the NUL would
      // take the file for whole.
      LocalizeFile("<Menu><Text ID=\"M\">m</Text></Menu>") + Bytes("\0<x/>"),
      Bytes("\0") + LocalizeFile("<Menu><Text ID=\"M\">m</Text></Menu>"),
      // U+0000 in UTF-16.
      Bytes("\xFF\xFE<\0R\0>\0\0\0<\0/\0R\0>\0"),
  };
  ExpectEachFailsCleanly(cases);
}

TEST(HostileFile, InvalidTextInTheFilesEncodingFailsCleanly) {
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  const std::string body = "<Root><LocalizeInfo><Menu><Text ID=\"M\">";
  const std::string end = "</Text></Menu></LocalizeInfo></Root>";
  const std::string cases[] = {
      utf8 + body + "\xFF" + end,              // never in UTF-8
      utf8 + body + "\x80" + end,              // a lone continuation byte
      utf8 + body + "\xC3" + end,              // a character cut short
      utf8 + body + "\xC0\xAF" + end,          // an over-long form of "/"
      utf8 + body + "\xED\xA0\x80" + end,      // a UTF-16 surrogate
      utf8 + body + "\xF4\x90\x80\x80" + end,  // beyond U+10FFFF
      body + "\xE8\xA1" + end,                 // no declaration: UTF-8
      sjis + body + "\x81\x20" + end,          // a lead byte, then a space
      sjis + body + "\x95" + end,              // a lead byte, then "<"
      sjis + body + "\xFD" + end,              // never in Shift_JIS
      sjis + body + "\x85\x40" + end,          // a pair with no character
  };
  ExpectEachFailsCleanly(cases);
}

// A small file with every kind of section, cut after each of its bytes. No
// cut before the end of the document element is well-formed XML, so each
// fails cleanly; the cuts after it load the whole content.
TEST(HostileFile, EveryTruncationFailsCleanlyOrLoadsWhole) {
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- texts -->\n"
      "<Root a=\"1\"><LocalizeInfo>"
      "<Book ID=\"B\"><Caption>Book</Caption><Sheet ID=\"S\"><Text>tab</Text></Sheet></Book>"
      "<Sheet ID=\"S\"><FunctionBar ID=\"F\"><Text>bar</Text></FunctionBar></Sheet>"
      "<Dialog ID=\"D\"><Caption>Dlg</Caption><Button ID=\"OK\"><Text>OK</Text></Button>"
      "</Dialog><Menu><Text ID=\"M\">&amp;menu<![CDATA[<cd>]]></Text></Menu>"
      "<Message><Text ID=\"G\">one\\ntwo</Text></Message></LocalizeInfo></Root>\n";
  const std::size_t whole = file.rfind("</Root>") + 7;
  for (std::size_t size = 0; size < file.size(); ++size) {
    Load load(file.substr(0, size));
    const std::string what = "cut after " + std::to_string(size) + " bytes";
    if (size < whole) {
      ExpectCleanFailure(load, what);
      continue;
    }
    ASSERT_EQ(load.result, 1) << what;
    EXPECT_EQ(load.Menu("M"), "&menu<cd>") << what;
    EXPECT_EQ(load.root->GetMessageText("G", kDefault), "one\r\ntwo") << what;
    VeskRef<CVeskLocalizeInfoBook1> book;
    load.root->GetBook("B", book.Receive());
    EXPECT_EQ(book->GetSheetTagName("S"), "tab") << what;
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    load.root->GetSheet("S", sheet.Receive());
    EXPECT_EQ(sheet->GetFunctionBarText("F"), "bar") << what;
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    load.root->GetDialog("D", dialog.Receive());
    VeskRef<CVeskLocalizeInfoControl1> button;
    dialog->GetControl("OK", button.Receive());
    EXPECT_EQ(button->GetText(), "OK") << what;
  }
}

// ---------------------------------------------------------------------------
// Nothing but the caller's path is opened.

// A directory of its own, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = ::testing::TempDir() + "vesk-dirXXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot create a directory";
      return;
    }
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    EXPECT_NE(out, nullptr) << file;
    if (out != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    return file;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Records every file opened in one directory while it watches.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& directory) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd_, 0) << "inotify: " << errno;
    if (fd_ >= 0) {
      EXPECT_GE(::inotify_add_watch(fd_, directory.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
  }
  ~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // The names opened or read since the watch began, one per event.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        names.emplace_back(event->len > 0 ? event->name : "");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_ = -1;
};

int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// A file that names other files every way XML can: the document type's
// external subset, external general and parameter entities, by relative
// path, absolute path and file: URI, a processing instruction and an
// inclusion. None of them may be opened; the one that is a FIFO would
// block whoever opened it for reading, so the load would never end.
TEST(HostileFile, NamedFilesAreNeverOpened) {
  ScratchDir dir;
  const std::string marker = "MARKER-8b1f";
  const std::string outside = dir.Write("outside.txt", marker);
  dir.Write("external.dtd", "<!ENTITY inner \"" + marker + "\">");
  dir.Write("parameter.ent", "<!ENTITY inner \"" + marker + "\">");
  dir.Write("included.xml", "<Text ID=\"Inc\">" + marker + "</Text>");
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = dir.Write(
      "localize.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<?xml-stylesheet href=\"outside.txt\"?>\n"
      "<!DOCTYPE Root SYSTEM \"external.dtd\" [\n"
      "  <!ENTITY relative SYSTEM \"outside.txt\">\n"
      "  <!ENTITY absolute SYSTEM \"" + outside + "\">\n"
      "  <!ENTITY uri SYSTEM \"file://" + outside + "\">\n"
      "  <!ENTITY fifo SYSTEM \"" + fifo + "\">\n"
      "  <!ENTITY public PUBLIC \"-//Vesk//X//EN\" \"outside.txt\">\n"
      "  <!ENTITY % parameter SYSTEM \"parameter.ent\"> %parameter;\n"
      "]>\n"
      "<Root xmlns:xi=\"http://www.w3.org/2001/XInclude\"><LocalizeInfo><Menu>"
      "<Text ID=\"Relative\">&relative;</Text><Text ID=\"Absolute\">&absolute;</Text>"
      "<Text ID=\"Uri\">&uri;</Text><Text ID=\"Fifo\">&fifo;</Text>"
      "<Text ID=\"Public\">&public;</Text><Text ID=\"Inner\">&inner;</Text>"
      "<xi:include href=\"included.xml\"/><Text ID=\"Plain\">plain</Text>"
      "</Menu></LocalizeInfo></Root>\n");

  const int descriptors = OpenDescriptors();
  std::vector<std::string> opened;
  VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
  int result = 0;
  {
    OpenWatch watch(dir.path());
    result = root->Initialize(file.c_str());
    opened = watch.Names();
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
  for (const std::string& name : opened) {
    EXPECT_EQ(name, "localize.xml") << "the load opened or read " << name;
  }
  EXPECT_FALSE(opened.empty()) << "the watch saw not even the file itself";
  ASSERT_EQ(result, 1) << root->GetVeskErrorInfo().code;
  // The references stay as written; nothing of the named files comes in.
  for (const char* id : {"Relative", "Absolute", "Uri", "Fifo", "Public", "Inner", "Inc"}) {
    EXPECT_EQ(root->GetMenuText(id, kDefault).find(marker), std::string::npos) << id;
  }
  EXPECT_EQ(root->GetMenuText("Relative", kDefault), "&relative;");
  EXPECT_EQ(root->GetMenuText("Inc", kDefault), kDefault);
  EXPECT_EQ(root->GetMenuText("Plain", kDefault), "plain");
}

// ---------------------------------------------------------------------------
// Paths that name no regular file. Each load ends, fails with "EVL020" and
// reads nothing: a FIFO with no writer would block an open for reading,
// and a device or a FIFO that is fed without end would be read until
// memory runs out.

// The root's answer to one path.
struct PathLoad {
  explicit PathLoad(const std::string& path) : root(new CVeskLocalizeInfo1) {
    result = root->Initialize(path.c_str());
  }
  VeskRef<CVeskLocalizeInfo1> root;
  int result = 0;
};

TEST(HostileFile, PathsToNoRegularFileFailWithoutReading) {
  ScratchDir dir;
  const std::string silent = dir.path() + "/silent";
  ASSERT_EQ(::mkfifo(silent.c_str(), 0600), 0);
  // A FIFO with a writer that has filled it and would go on: opened for
  // reading and writing, so that opening it waits for nobody.
  const std::string fed = dir.path() + "/fed";
  ASSERT_EQ(::mkfifo(fed.c_str(), 0600), 0);
  const int writer = ::open(fed.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string start = "<?xml version=\"1.0\"?><Root><LocalizeInfo><Menu>";
  EXPECT_EQ(::write(writer, start.data(), start.size()),
            static_cast<ssize_t>(start.size()));
  const std::string endless = "<Text ID=\"M\">endless</Text>";
  while (::write(writer, endless.data(), endless.size()) > 0) {
  }
  const std::string directory = dir.path();
  for (const std::string& path : {silent, fed, directory, std::string("/dev/zero"),
                                  std::string("/dev/urandom"), std::string("/dev/null")}) {
    PathLoad load(path);
    EXPECT_EQ(load.result, 0) << path;
    EXPECT_EQ(load.root->GetVeskErrorInfo().code, "EVL020") << path;
    EXPECT_EQ(load.root->GetLocalizeMode(), 0) << path;
  }
  // The fed FIFO was never read: its bytes are all still there.
  std::string drained(start.size(), '\0');
  EXPECT_EQ(::read(writer, drained.data(), drained.size()),
            static_cast<ssize_t>(start.size()));
  EXPECT_EQ(drained, start);
  ::close(writer);
}

// A regular file whose size says less than it holds (the files under /proc
// say 0) is not read on past its size: it fails as a file that grew.
TEST(HostileFile, FileLongerThanItsSizeFails) {
  PathLoad load("/proc/self/status");
  EXPECT_EQ(load.result, 0);
  EXPECT_EQ(load.root->GetVeskErrorInfo().code, "EVL020");
}

// A file that another process goes on writing while it is loaded, a
// complete document first, then comments after it without end. The load
// reads the file by the size it had when it was opened: it loads, or fails
// with "EVL020", and returns either way.
TEST(HostileFile, FileThatGrowsWhileReadLoadsOrFails) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n<Root><LocalizeInfo><Menu><Text ID=\"M\">menu</Text>"
      "</Menu></LocalizeInfo></Root>\n";
  TempFile file(document);
  std::atomic<bool> done{false};
  std::atomic<bool> grown{false};
  std::thread writer([&] {
    std::FILE* out = std::fopen(file.path(), "ab");
    if (out == nullptr) return;
    const std::string comment = "<!-- " + std::string(4000, 'x') + " -->\n";
    // Up to 16 MB: the first loads overlap the growth, under a memory
    // checker too.
    for (int i = 0; i < 4096 && !done; ++i) {
      std::fwrite(comment.data(), 1, comment.size(), out);
      std::fflush(out);
      grown = true;
    }
    std::fclose(out);
  });
  while (!grown) std::this_thread::yield();
  for (int round = 0; round < 8; ++round) {
    VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
    if (root->Initialize(file.path()) == 1) {
      EXPECT_EQ(root->GetMenuText("M", kDefault), "menu") << round;
    } else {
      EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL020") << round;
      EXPECT_EQ(root->GetLocalizeMode(), 0) << round;
    }
  }
  done = true;
  writer.join();
}

}  // namespace

// ---------------------------------------------------------------------------
// Catalogues. Opening one checks only its header and index bounds; each
// entry is checked when first used, and a bad entry serves as missing.

namespace catalogue {

using vesk::test::DescriptorAt;
using vesk::test::EntryAt;
using vesk::test::PutU32;
using vesk::test::U32At;

const std::string& Source() {
  static const std::string xml = LocalizeFile(
      "<Dialog ID='D'><Caption>Find</Caption>"
      "<Button ID='OK'><Text>Go</Text></Button>"
      "<Function ID='F'><Text>Help</Text></Function></Dialog>"
      "<Sheet ID='S'><ToolButton ID='T'><Text>Save</Text></ToolButton></Sheet>"
      "<Book ID='B'><Caption>Ledger</Caption></Book>"
      "<Menu><Text ID='M1'>Open</Text><Text ID='M2'>Close</Text>"
      "<Text ID='M3'>Quit</Text></Menu>"
      "<Message><Text ID='G'>Gone</Text></Message>");
  return xml;
}

const std::string& Compiled() {
  static const std::string bytes =
      vesk::test::CompileCatalogueOf(Source(), VESK_CP_UTF8);
  return bytes;
}

// Asks `root` for everything the source file serves: each answer is the
// file's or the one a missing entry gets, never anything else. Returns how
// many answers were the file's.
int AskEverything(CVeskLocalizeInfo1* root, const std::string& what) {
  int served = 0;
  const std::pair<const char*, const char*> menus[] = {
      {"M1", "Open"}, {"M2", "Close"}, {"M3", "Quit"}};
  for (const auto& [id, text] : menus) {
    const std::string answer = root->GetMenuText(id, kDefault);
    EXPECT_TRUE(answer == text || answer == kDefault) << what << " " << id;
    served += answer == text;
  }
  const std::string message = root->GetMessageText("G", kDefault);
  EXPECT_TRUE(message == "Gone" || message == kDefault) << what;
  served += message == "Gone";
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog("D", dialog.Receive());
  VeskRef<CVeskLocalizeInfoControl1> ok;
  dialog->GetControl("OK", ok.Receive());
  const bool whole = dialog->GetCaption() == "Find";
  // A record is built whole or not at all.
  EXPECT_EQ(ok->GetText(), whole ? "Go" : "") << what;
  EXPECT_EQ(dialog->GetFunctionText("F"), whole ? "Help" : "") << what;
  served += whole;
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root->GetSheet("S", sheet.Receive());
  const std::string save = sheet->GetToolButtonText("T");
  EXPECT_TRUE(save == "Save" || save.empty()) << what;
  served += save == "Save";
  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook("B", book.Receive());
  const std::string caption = book->GetCaption();
  EXPECT_TRUE(caption == "Ledger" || caption.empty()) << what;
  served += caption == "Ledger";
  return served;
}

constexpr int kEverything = 7;

// The problems `vesklocalize check` would report.
std::size_t Problems(const std::string& bytes) {
  TempFile file(bytes, ".vlc");
  VeskCatalogueInfo info;
  std::string error;
  EXPECT_EQ(VeskInspectCatalogue(file.path(), &info, &error), 1) << error;
  return info.problems.size();
}

TEST(HostileCatalogue, TheWholeCatalogueServesEverything) {
  Load load(Compiled());
  ASSERT_EQ(load.result, 1) << load.Code();
  EXPECT_EQ(AskEverything(load.root.Get(), "whole"), kEverything);
  EXPECT_EQ(Problems(Compiled()), 0u);
}

TEST(HostileCatalogue, EveryTruncationIsRefused) {
  const std::string& whole = Compiled();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    Load load(whole.substr(0, size));
    ExpectCleanFailure(load, "cut to " + std::to_string(size) + " bytes");
  }
}

// A truncation whose size field is mended: the header passes, and every
// entry that now reaches past the end serves as missing.
TEST(HostileCatalogue, EveryTruncationWithItsSizeMendedServesOnlyWholeEntries) {
  const std::string& whole = Compiled();
  for (std::size_t size = 192; size <= whole.size(); ++size) {
    std::string cut = whole.substr(0, size);
    PutU32(cut, vesk::test::kCatalogueSizeField, static_cast<std::uint32_t>(size));
    Load load(cut);
    const std::string what = "cut to " + std::to_string(size) + " bytes";
    if (load.result == 0) {
      ExpectCleanFailure(load, what);
      continue;
    }
    const int served = AskEverything(load.root.Get(), what);
    if (size == whole.size()) {
      EXPECT_EQ(served, kEverything);
    }
  }
}

TEST(HostileCatalogue, OffsetsPastTheEndServeAsMissing) {
  const std::string& whole = Compiled();
  const auto size = static_cast<std::uint32_t>(whole.size());
  struct Case {
    const char* what;
    VESK_CATALOGUE_TABLE table;
    const char* key;
    std::size_t field;  // within the entry
    std::uint32_t value;
  };
  const Case cases[] = {
      {"a value past the end", VESK_CATALOGUE_MENU_TEXTS, "M2", 8, size},
      {"a value that runs past the end", VESK_CATALOGUE_MENU_TEXTS, "M2", 12, size},
      {"an offset that wraps", VESK_CATALOGUE_MENU_TEXTS, "M2", 8, 0xFFFFFFFFu},
      {"a key past the end", VESK_CATALOGUE_MENU_TEXTS, "M2", 0, size},
      {"a record past the end", VESK_CATALOGUE_DIALOGS, "D", 8, size - 4},
  };
  for (const Case& c : cases) {
    std::string bytes = whole;
    PutU32(bytes, EntryAt(bytes, c.table, c.key) + c.field, c.value);
    Load load(bytes);
    ASSERT_EQ(load.result, 1) << c.what;
    EXPECT_EQ(AskEverything(load.root.Get(), c.what), kEverything - 1) << c.what;
    EXPECT_EQ(Problems(bytes), 1u) << c.what;
  }
}

TEST(HostileCatalogue, ARecordThatCountsMoreThanItHoldsServesAsMissing) {
  std::string bytes = Compiled();
  const std::size_t entry = EntryAt(bytes, VESK_CATALOGUE_DIALOGS, "D");
  // The body: caption (8 bytes), then the function labels' count.
  PutU32(bytes, U32At(bytes, entry + 8) + 8, 0x7FFFFFFFu);
  Load load(bytes);
  ASSERT_EQ(load.result, 1);
  EXPECT_EQ(AskEverything(load.root.Get(), "a huge count"), kEverything - 1);
  VeskRef<CVeskLocalizeInfoDialog1> first, second;
  load.root->GetDialog("D", first.Receive());
  load.root->GetDialog("D", second.Receive());
  EXPECT_NE(first.Get(), second.Get());  // new empty records, as for none
  EXPECT_EQ(Problems(bytes), 1u);
}

TEST(HostileCatalogue, OverlappingEntriesServeTheBytesTheyName) {
  std::string bytes = Compiled();
  const std::size_t m1 = EntryAt(bytes, VESK_CATALOGUE_MENU_TEXTS, "M1");
  const std::size_t m2 = EntryAt(bytes, VESK_CATALOGUE_MENU_TEXTS, "M2");
  const std::size_t m3 = EntryAt(bytes, VESK_CATALOGUE_MENU_TEXTS, "M3");
  // M2 shares M1's text; M3's text is the magic and the header after it.
  PutU32(bytes, m2 + 8, U32At(bytes, m1 + 8));
  PutU32(bytes, m2 + 12, U32At(bytes, m1 + 12));
  PutU32(bytes, m3 + 8, 1);
  PutU32(bytes, m3 + 12, 3);
  Load load(bytes);
  ASSERT_EQ(load.result, 1);
  EXPECT_EQ(load.Menu("M1"), "Open");
  EXPECT_EQ(load.Menu("M2"), "Open");
  EXPECT_EQ(load.Menu("M3"), "VLC");
  EXPECT_EQ(Problems(bytes), 0u);
}

TEST(HostileCatalogue, HugeCountsAndIndexesPastTheEndAreRefused) {
  const std::string& whole = Compiled();
  const std::size_t menu = DescriptorAt(VESK_CATALOGUE_MENU_TEXTS);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"a huge entry count", menu + vesk::test::kCount, 0xFFFFFFFFu},
      {"more entries than buckets", menu + vesk::test::kCount, 1000},
      {"a huge bucket count", menu + vesk::test::kBuckets, 0x80000000u},
      {"a bucket count that is no power of two", menu + vesk::test::kBuckets, 6},
      {"no probe at all", menu + vesk::test::kMaxProbe, 0},
      {"more probes than buckets", menu + vesk::test::kMaxProbe, 1000},
      {"buckets past the end", menu + vesk::test::kBucketsAt, 0xFFFFFFF0u},
      {"entries past the end", menu + vesk::test::kEntriesAt,
       static_cast<std::uint32_t>(whole.size() - 8)},
      {"another version", 8, 2},
      {"another header size", 20, 100},
      {"a size field too large", vesk::test::kCatalogueSizeField,
       static_cast<std::uint32_t>(whole.size() + 1)},
  };
  for (const Case& c : cases) {
    std::string bytes = whole;
    PutU32(bytes, c.at, c.value);
    Load load(bytes);
    ExpectCleanFailure(load, c.what);
  }
}

TEST(HostileCatalogue, AFullIndexEndsEveryLookup) {
  std::string bytes = Compiled();
  const std::size_t menu = DescriptorAt(VESK_CATALOGUE_MENU_TEXTS);
  const std::uint32_t buckets = U32At(bytes, menu + vesk::test::kBuckets);
  const std::uint32_t at = U32At(bytes, menu + vesk::test::kBucketsAt);
  // Every bucket taken, by an entry whose tag matches no key, and every
  // bucket to be probed.
  for (std::uint32_t i = 0; i < buckets; ++i) {
    PutU32(bytes, at + 8 * i, 0x5A5A5A5Au);
    PutU32(bytes, at + 8 * i + 4, 1);
  }
  PutU32(bytes, menu + vesk::test::kMaxProbe, buckets);
  Load load(bytes);
  ASSERT_EQ(load.result, 1);
  EXPECT_EQ(load.Menu("M1"), kDefault);
  EXPECT_EQ(load.Menu("absent"), kDefault);
}

TEST(HostileCatalogue, AnotherCodePageIsRefused) {
  CodePageScope japanese(VESK_CP_SHIFT_JIS);
  Load load(Compiled());
  ExpectCleanFailure(load, "compiled for UTF-8, opened under 932");
}

}  // namespace catalogue

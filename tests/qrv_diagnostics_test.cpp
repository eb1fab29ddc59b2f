// Positions, attribute names and load errors that the tag reader offers
// checking tools.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeTag.h"
#include "TestSupport.h"
#include "VeskQRVDiagnostics.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using vesk::test::TempFile;

// Puts small XML texts through temporary files and checks what the diagnostic calls report of
// them: tag positions, attribute names, why a file cannot be read and where a load failed. Load
// makes a document through the factory, asks it to keep positions when a test wants them, and only
// then loads the file. The document comes back even when the load failed, because a load error is
// asked of that same document. MarkPosition builds on Load for the position test.
VeskRef<CVeskQRVDocument1> Load(const TempFile& file, bool positions,
                                int* loaded) {
  CVeskBaseClass* object = nullptr;
  EXPECT_EQ(VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &object), 1);
  VeskRef<CVeskQRVDocument1> document(static_cast<CVeskQRVDocument1*>(object));
  if (positions) document->Prepare(VESKQRV_PREPARE_POSITIONS, 1);
  *loaded = document->LoadFile(file.path());
  return document;
}

// Where the child named "Mark" of the root starts.
VeskQRVPosition MarkPosition(const std::string& text) {
  TempFile file(text);
  int loaded = 0;
  VeskRef<CVeskQRVDocument1> document = Load(file, true, &loaded);
  EXPECT_EQ(loaded, 1) << text;
  VeskRef<CVeskQRVTag1> root, mark;
  VeskQRVPosition at;
  // The conditions run in order: root is used only after GetRootTag has filled it, and a failed
  // load skips the query, so at goes back as it was constructed.
  if (loaded && document->GetRootTag(root.Receive()) &&
      root->GetTag("Mark", mark.Receive())) {
    EXPECT_EQ(VeskQRVGetTagPosition(mark.Get(), &at), 1);
  }
  return at;
}

// Lines and columns count from 1 and point at the tag's opening bracket: in the first case <R>
// fills columns 1 to 3, so Mark starts at 4. References count as written: in the seventh case the
// last line has <T>, &lt; and </T>, 3 + 4 + 4 = 11 characters, which puts Mark at 12.
TEST(QrvDiagnostics, TagPositionsAreTheFilesLinesAndCharacterColumns) {
  struct Case {
    const char* text;
    int line, column;
  } cases[] = {
      {"<R><Mark/></R>", 1, 4},
      {"<R>\n  <Mark/></R>", 2, 3},
      {"<R>\r\n\r\n <Mark/></R>", 3, 2},            // CR LF ends one line
      {"<R>\r\r\r<Mark/></R>", 4, 1},               // so does a lone CR
      {"\xEF\xBB\xBF<R>\n<Mark/></R>", 2, 1},       // the mark is no character
      {"<R a=\"x\ny\">\xE6\x97\xA5\xE6\x9C\xAC<Mark/></R>", 2, 6},  // 2 chars
      {"<R><T>a\r\nb &amp; c</T>\r\n<T>&lt;</T><Mark/></R>", 3, 12},
      // Decoded from Shift_JIS before parsing: still the file's columns.
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
       "<R>\x93\xFA\x96\x7B<Mark/></R>", 2, 6},
  };
  for (const Case& c : cases) {
    VeskQRVPosition at = MarkPosition(c.text);
    EXPECT_EQ(at.line, c.line) << c.text;
    EXPECT_EQ(at.column, c.column) << c.text;
  }
}

TEST(QrvDiagnostics, OnlyDocumentsAskedToKeepPositionsAnswer) {
  TempFile file("<R><Mark/></R>");
  int loaded = 0;
  VeskRef<CVeskQRVDocument1> document = Load(file, false, &loaded);
  ASSERT_EQ(loaded, 1);
  VeskRef<CVeskQRVTag1> root;
  ASSERT_EQ(document->GetRootTag(root.Receive()), 1);
  VeskQRVPosition at;
  // The tag itself loaded normally; without the Prepare call the answer is 0, the same as for a
  // null tag.
  EXPECT_EQ(VeskQRVGetTagPosition(root.Get(), &at), 0);
  EXPECT_EQ(VeskQRVGetTagPosition(nullptr, &at), 0);
}

TEST(QrvDiagnostics, AttributeNamesComeInDocumentOrder) {
  TempFile file("<R id=\"1\" ID=\"2\" Caption=\"3\"/>");
  int loaded = 0;
  VeskRef<CVeskQRVDocument1> document = Load(file, false, &loaded);
  VeskRef<CVeskQRVTag1> root;
  ASSERT_EQ(document->GetRootTag(root.Receive()), 1);
  std::vector<std::string> names;
  ASSERT_EQ(VeskQRVGetAttrNames(root.Get(), &names), 1);
  // XML names are case-sensitive, so id and ID are two attributes and both are listed.
  EXPECT_EQ(names, (std::vector<std::string>{"id", "ID", "Caption"}));
  // A tag of another reader, or no tag, has no names to give.
  VeskRef<vesk::test::FakeTag> foreign(
      vesk::test::FakeTag::Build(vesk::test::E("R", "1")));
  EXPECT_EQ(VeskQRVGetAttrNames(foreign.Get(), &names), 0);
  EXPECT_EQ(VeskQRVGetAttrNames(nullptr, &names), 0);
  EXPECT_EQ(VeskQRVGetAttrNames(root.Get(), nullptr), 0);
  // The three refused calls leave the list as the successful one filled it.
  EXPECT_EQ(names, (std::vector<std::string>{"id", "ID", "Caption"}));
}

TEST(QrvDiagnostics, CanReadFileSaysWhyAFileCannotBeRead) {
  TempFile file("<R/>");
  const std::string folder = ::testing::TempDir();
  struct Case {
    std::string path;
    int result;
    const char* reason;
  };
  std::vector<Case> cases = {
      {file.path(), 1, ""},
      {std::string(file.path()) + ".missing", 0, "no such file or directory"},
      {folder, 0, "is a directory"},
  };
#if !defined(_WIN32)
  // A name longer than a file system allows.
  cases.push_back({folder + std::string(300, 'n'), 0, "cannot be opened"});
  cases.push_back({"/dev/null", 0, "is not a regular file (a FIFO, a device or a socket)"});
  // Declared at function level so that the file still exists when the loop below tries its path.
  TempFile locked("<R/>");
  ::chmod(locked.path(), 0);
  if (::geteuid() != 0) {  // root reads it all the same
    cases.push_back({locked.path(), 0, "permission denied"});
  }
#endif
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(VeskQRVCanReadFile(c.path.c_str(), &reason), c.result) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  std::string reason;
  EXPECT_EQ(VeskQRVCanReadFile(nullptr, &reason), 0);
  EXPECT_EQ(reason, "no path");
  // The path is readable, yet a null reason pointer alone makes the call answer 0.
  EXPECT_EQ(VeskQRVCanReadFile(file.path(), nullptr), 0);
}

TEST(QrvDiagnostics, LoadErrorsAreReportedAtTheirPlace) {
  struct Case {
    const char* text;
    bool positions;
    int found, line, column;
  } cases[] = {
#if defined(_WIN32)
      // XmlLite reports a mismatched end tag just after it, pugixml at its
      // name: the line is the same.
      {"<R>\r\n  <A></B>\r\n</R>", true, 1, 2, 10},
#else
      {"<R>\r\n  <A></B>\r\n</R>", true, 1, 2, 8},
#endif
      {"<R>\n<A></B>\n</R>", false, 0, 0, 0},  // not kept, not answered
      {"<R/>", true, 0, 0, 0},                 // it loaded
  };
  for (const Case& c : cases) {
    TempFile file(c.text);
    int loaded = 0;
    // The positions flag also decides whether an error is kept: the second text has the same kind
    // of mismatch as the first, but nothing is reported for it.
    VeskRef<CVeskQRVDocument1> document = Load(file, c.positions, &loaded);
    VeskQRVPosition at;
    std::string message;
    EXPECT_EQ(VeskQRVGetLoadError(document.Get(), &at, &message), c.found)
        << c.text;
    EXPECT_EQ(at.line, c.line) << c.text;
    EXPECT_EQ(at.column, c.column) << c.text;
    EXPECT_EQ(message.empty(), c.found == 0) << c.text;
  }
}

}  // namespace

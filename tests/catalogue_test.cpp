// Compiled catalogues: the same answers as the localisation file they are
// compiled from, under every host code page, and the root's rules (mode,
// reinitialising, records that outlive it, references) as after an XML load.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Corpus.h"
#include "CatalogueSupport.h"
#include "RecordSupport.h"
#include "Served.h"
#include "Tool.h"
#include "TestSupport.h"
#include "VeskCatalogue.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::NewRoot;
using vesk::test::RefCount;
using vesk::test::TempFile;

namespace fs = std::filesystem;

// Reads in binary mode so that no line end is translated on the way. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Compile(const std::string& path, int codePage) {
  return vesk::test::CompileCatalogue(path.c_str(), codePage);
}

// Every host code page the library supports.
std::vector<int> HostCodePages() {
  std::vector<int> pages;
  for (int page = 1; page < 65536; ++page) {
    // Only those the platform converts too (Wine has no 51949).
    CVeskCodePageConverter converter;
    // The library's own table is asked first, so the converter is opened only for pages the
    // library knows. Each page gets a fresh converter.
    if (VeskGetCodePageInfo(page) != nullptr && converter.Open(VESK_CP_UTF8, page)) {
      pages.push_back(page);
    }
  }
  return pages;
}

// Every fixture, sample and corpus file, and a generated corpus of every
// section.
std::vector<std::string> Files(const std::string& generated) {
  std::vector<std::string> files;
  for (const char* dir :
       {VESK_EXAMPLES_DIR, VESK_TEST_DATA_DIR, VESK_FUZZ_CORPUS_DIR "/localize",
        VESK_FUZZ_CORPUS_DIR "/encoding"}) {
    // The walk does not descend into subdirectories, which is why the two corpus directories are
    // listed one by one.
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().string();
      if (entry.is_regular_file() && name.find(".xml") != std::string::npos) {
        files.push_back(name);
      }
    }
  }
  // Directory order is unspecified, so sorting keeps the order of the comparisons the same from
  // run to run. The generated file goes last.
  std::sort(files.begin(), files.end());
  files.push_back(generated);
  return files;
}

TEST(CatalogueTest, ServesWhatTheFileServesUnderEveryCodePage) {
  std::ostringstream corpus;
  vesk::bench::WriteXml(corpus, 600, vesk::bench::Shape::kMixed);
  // Files() only keeps the path, so this object has to stay alive through the whole loop.
  TempFile generated(corpus.str());
  const std::vector<int> pages = HostCodePages();
  ASSERT_GE(pages.size(), 15u);
  int compared = 0;
  for (const std::string& file : Files(generated.path())) {
    for (int page : pages) {
      SCOPED_TRACE(file + " under code page " + std::to_string(page));
      const std::string bytes = Compile(file, page);
      // A skipped pair is not counted in compared, so the floor at the end of the test counts real
      // comparisons only.
      if (bytes.empty()) continue;  // the library does not load it
      TempFile catalogue(bytes, ".vlc");
      // Every part the file writes, as the tool's walk finds it, asked of
      // both roots through the format table's getters, byte for byte.
      const vesktool::ServedFile walked = vesktool::Serve(file, page);
      ASSERT_EQ(walked.error, "");
      // The catalogue was compiled for this page, so the host must be switched to it before either
      // root is initialised and stay there while the getters run.
      CodePageScope host(page);
      auto fromXml = NewRoot();
      auto fromCatalogue = NewRoot();
      ASSERT_EQ(fromXml->Initialize(file.c_str()), 1);
      ASSERT_EQ(fromCatalogue->Initialize(catalogue.path()), 1);
      for (const vesktool::ServedPart& part : walked.parts) {
        // The walk gives record and entry names in UTF-8, while the getters take them in the
        // host's code page, so both are converted before they are asked for.
        const std::string record =
            vesktool::Convert(part.record, VESK_CP_UTF8, page);
        const std::string entry =
            vesktool::Convert(part.entry, VESK_CP_UTF8, page);
        // The same getter is called on both roots with the same arguments, so a difference can
        // only come from where the root was loaded.
        EXPECT_EQ(part.part->serve(fromCatalogue.Get(), record.c_str(),
                                   entry.c_str()),
                  part.part->serve(fromXml.Get(), record.c_str(), entry.c_str()))
            << part.key;
      }
      ++compared;
    }
  }
  // Most files load under most code pages; a table that compared nothing
  // would prove nothing.
  EXPECT_GT(compared, 400);
}

// A small file with one of everything, and its catalogue for UTF-8.
class CatalogueRootTest : public ::testing::Test {
 protected:
  // The entries cover the edge cases the tests ask about: a dialog with nothing in it, a menu text
  // that is empty, a written "\n" that is served as a line break, and function texts longer than
  // what is served.
  CatalogueRootTest()
      : host_(VESK_CP_UTF8),
        xml_(vesk::test::LocalizeFile(
            "<Book ID='B'><Caption>Ledger</Caption>"
            "<Sheet ID='T'><Text>Tab\\n1</Text></Sheet></Book>"
            "<Sheet ID='S'><FunctionMenu ID='M'><Text>Sort the entries by "
            "amount</Text></FunctionMenu></Sheet>"
            "<Dialog ID='D'><Caption>Find</Caption>"
            "<Button ID='OK'><Text>Go</Text><FontSize>9</FontSize></Button>"
            "<Function ID='F1'><Text>Help me now</Text></Function></Dialog>"
            "<Dialog ID='Empty'/>"
            "<Menu><Text ID='Open'>&amp;Open</Text><Text ID='Blank'></Text></Menu>"
            "<Message><Text ID='Gone'>No entry.\\nTry again.</Text></Message>"
            "<NamedText><Text ID='Title'>Vesk</Text></NamedText>")),
        catalogue_(Compile(xml_.path(), VESK_CP_UTF8), ".vlc") {}

  // Members are initialised in the order declared here. The code page must be set first, and the
  // XML file must exist before catalogue_ is compiled from its path.
  CodePageScope host_;
  TempFile xml_;
  TempFile catalogue_;
};

TEST_F(CatalogueRootTest, AnotherCodePageIsRefusedWithEVL020) {
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(catalogue_.path()), 1);
  CodePageScope japanese(VESK_CP_SHIFT_JIS);
  // The root still holds the catalogue loaded above. The refused load must drop it, so the mode
  // falls to 0, the path is emptied and "Open" gives the caller's default.
  EXPECT_EQ(root->Initialize(catalogue_.path()), 0);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL020");
  EXPECT_EQ(root->GetLocalizeMode(), 0);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), "");
  EXPECT_EQ(root->GetMenuText("Open", "dflt"), "dflt");
}

TEST_F(CatalogueRootTest, ServesTextsAndRecordsWithTheModeAsAFileDoes) {
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(catalogue_.path()), 1);
  EXPECT_EQ(root->GetLocalizeMode(), 1);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), catalogue_.path());
  EXPECT_EQ(root->GetMenuText("Open", "x"), "&Open");
  // An empty text counts as absent, so the caller's default comes back.
  EXPECT_EQ(root->GetMenuText("Blank", "keep"), "keep");
  EXPECT_EQ(root->GetMessageText("Gone", "x"), "No entry.\r\nTry again.");
  EXPECT_EQ(root->GetNamedText("Title", "x"), "Vesk");
  // "Open" is a menu ID; the tables are searched separately, so the named texts do not find it.
  EXPECT_EQ(root->GetNamedText("Open", "other table"), "other table");
  EXPECT_EQ(root->GetMenuText(nullptr, nullptr), "");

  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog("D", dialog.Receive());
  EXPECT_EQ(dialog->GetCaption(), "Find");
  // Function texts are cut to 8 characters: "Help me now" keeps "Help me " with its trailing
  // blank.
  EXPECT_EQ(dialog->GetFunctionText("F1"), "Help me ");
  VeskRef<CVeskLocalizeInfoControl1> ok;
  dialog->GetControl("OK", ok.Receive());
  EXPECT_EQ(ok->GetText(), "Go");
  EXPECT_EQ(ok->GetFontSize(), 9);
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root->GetSheet("S", sheet.Receive());
  // Function menu texts are cut at 16 characters, so "Sort the entries by amount" loses " by
  // amount".
  EXPECT_EQ(sheet->GetFunctionMenuText("M"), "Sort the entries");
  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook("B", book.Receive());
  EXPECT_EQ(book->GetSheetTagName("T"), "Tab\r\n1");

  // With the mode off the getters answer defaults, and GetDialog hands out a different, empty
  // record instead of the one obtained earlier. Turning the mode on again needs no new load.
  ASSERT_EQ(root->SetLocalizeMode(0), 1);
  EXPECT_EQ(root->GetMenuText("Open", "off"), "off");
  VeskRef<CVeskLocalizeInfoDialog1> off;
  root->GetDialog("D", off.Receive());
  EXPECT_NE(off.Get(), dialog.Get());
  EXPECT_EQ(off->GetCaption(), "");
  ASSERT_EQ(root->SetLocalizeMode(1), 1);
  EXPECT_EQ(root->GetMenuText("Open", "x"), "&Open");
}

TEST_F(CatalogueRootTest, TextsStayInPlaceAndDefaultsArePooled) {
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(catalogue_.path()), 1);
  // The getters return references, so the test compares addresses. The hundred new defaults below
  // would expose storage that moves its strings as it grows.
  const std::string& open = root->GetMenuText("Open", "x");
  const std::string& missing = root->GetMenuText("Nope", "default");
  for (int i = 0; i < 100; ++i) {
    root->GetNamedText(("k" + std::to_string(i)).c_str(),
                       ("d" + std::to_string(i)).c_str());
  }
  EXPECT_EQ(&root->GetMenuText("Open", "y"), &open);
  // The same default text asked through another getter yields the same pooled string, whichever
  // table missed.
  EXPECT_EQ(&root->GetMessageText("Other", "default"), &missing);
  EXPECT_EQ(open, "&Open");
}

TEST_F(CatalogueRootTest, RecordsAreSharedAndOutliveTheRootAndItsMapping) {
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(catalogue_.path()), 1);
  VeskRef<CVeskLocalizeInfoDialog1> first, second, empty1, empty2;
  root->GetDialog("D", first.Receive());
  root->GetDialog("D", second.Receive());
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(RefCount(first.Get()), 3u);  // two hosts and the registry
  // A record with no texts is filed too, and shared, as from the file.
  root->GetDialog("Empty", empty1.Receive());
  root->GetDialog("Empty", empty2.Receive());
  EXPECT_EQ(empty1.Get(), empty2.Get());
  VeskRef<CVeskLocalizeInfoControl1> ok;
  first->GetControl("OK", ok.Receive());

  // Reinitialising from the XML, then dropping everything: the records
  // live on, with their texts, after the catalogue is unmapped.
  ASSERT_EQ(root->Initialize(xml_.path()), 1);
  // Reinitialising drops the registry's reference, so the count goes from 3 to 2: first and
  // second.
  EXPECT_EQ(RefCount(first.Get()), 2u);
  VeskRef<CVeskLocalizeInfoDialog1> fromXml;
  root->GetDialog("D", fromXml.Receive());
  EXPECT_NE(fromXml.Get(), first.Get());
  root->Uninitialize();
  EXPECT_EQ(first->GetCaption(), "Find");
  EXPECT_EQ(ok->GetText(), "Go");
  EXPECT_EQ(root->GetMenuText("Open", "x"), "x");
  second.Reset();
  // With the registry and second gone, first holds the last reference.
  EXPECT_EQ(RefCount(first.Get()), 1u);
}

TEST_F(CatalogueRootTest, AMissingCatalogueIsEVL010) {
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(catalogue_.path()), 1);
  const std::string missing = std::string(catalogue_.path()) + ".gone";
  // The failed load also ends the service of the catalogue loaded before it, as the mode of 0
  // shows. A file that is not there has its own code, apart from the EVL020 of a refused one.
  EXPECT_EQ(root->Initialize(missing.c_str()), 0);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL010");
  EXPECT_EQ(root->GetLocalizeMode(), 0);
}

TEST_F(CatalogueRootTest, InspectionNamesTheCodePageAndCounts) {
  VeskCatalogueInfo info;
  std::string error;
  ASSERT_EQ(VeskInspectCatalogue(catalogue_.path(), &info, &error), 1) << error;
  EXPECT_EQ(info.codePage, VESK_CP_UTF8);
  // "D" and "Empty" both count, since a dialog without texts is still filed.
  EXPECT_EQ(info.counts[VESK_CATALOGUE_DIALOGS], 2u);
  EXPECT_EQ(info.counts[VESK_CATALOGUE_MENU_TEXTS], 1u);  // the empty one goes
  EXPECT_TRUE(info.problems.empty());
  EXPECT_EQ(VeskIsCatalogueFile(catalogue_.path()), 1);
  EXPECT_EQ(VeskIsCatalogueFile(xml_.path()), 0);
  EXPECT_EQ(VeskInspectCatalogue(xml_.path(), &info, &error), 0);
}

TEST_F(CatalogueRootTest, OnlyAFileLoadedFromXmlIsWritten) {
  std::string bytes;
  auto root = NewRoot();
  // The first root has loaded nothing and the second is loaded from a catalogue. Neither can be
  // written, and bytes stays empty after both attempts.
  EXPECT_EQ(VeskWriteCatalogue(root.Get(), VESK_CP_UTF8, &bytes), 0);
  ASSERT_EQ(root->Initialize(catalogue_.path()), 1);
  EXPECT_EQ(VeskWriteCatalogue(root.Get(), VESK_CP_UTF8, &bytes), 0);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadFile(catalogue_.path()).substr(1, 3), "VLC");
}

}  // namespace

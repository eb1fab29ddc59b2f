// The root over a fake tag reader: every load step and every child read can
// fail, and whatever fails, the root reports "EVL020", ends empty, and
// releases every record, tag and document it had obtained.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "FakeReader.h"
#include "FakeTag.h"
#include "RecordSupport.h"
#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::E;
using vesk::test::Element;
using vesk::test::FakeTag;
using vesk::test::LiveAllocations;
using vesk::test::NewRoot;
using vesk::test::RefCount;
using vesk::test::TempFile;
using vesk::test::Tree;
using vesk::test::V;

// Three of everything, so that the third can fail.
Element File() {
  std::vector<Element> info;
  for (const char* id : {"B1", "B2", "B3"}) {
    info.push_back(E("Book", id,
                     {V("Caption", "book"), E("Sheet", "1", {V("Text", "t")}),
                      E("Sheet", "2"), E("Sheet", "3")}));
  }
  for (const char* id : {"S1", "S2", "S3"}) {
    info.push_back(E("Sheet", id,
                     {E("FunctionBar", "1"), E("FunctionBar", "2"),
                      E("FunctionBar", "3"), E("ToolButton", "T", {V("Text", "t")})}));
  }
  for (const char* id : {"D1", "D2", "D3"}) {
    info.push_back(E("Dialog", id,
                     {V("Caption", "dialog"), E("Static", "1", {V("Text", "s")}),
                      E("Button", "2"), E("Function", "F1"), E("Function", "F2"),
                      E("Function", "F3")}));
  }
  for (const char* section : {"Menu", "Message", "NamedText"}) {
    info.push_back(
        E(section, nullptr, {E("Text", "1"), E("Text", "2"), E("Text", "3")}));
  }
  return E("Root", nullptr, {E("LocalizeInfo", nullptr, std::move(info))});
}

using ChildFailure = std::function<void(FakeTag* root, FakeTag* info)>;

// One way for a load to fail: a step of the document, or a child read.
struct FailureCase {
  const char* what;
  bool create = true;
  int prepare = 1;
  int load = 1;
  bool rootTag = true;
  ChildFailure fail = [](FakeTag*, FakeTag*) {};
};

// A child read that fails: the third child named `name` of the first
// `parent` element (of "LocalizeInfo" itself when `parent` is null).
FailureCase Third(const char* what, const char* parent, const char* name) {
  FailureCase c{what};
  c.fail = [parent, name](FakeTag*, FakeTag* info) {
    (parent != nullptr ? info->Child(parent) : info)->FailGetTag(name, 2);
  };
  return c;
}

TEST(RootOverFakeReader, EveryFailedStepIsEvl020AndReleasesEverything) {
  FailureCase noLocalizeInfo{"no LocalizeInfo"};
  noLocalizeInfo.fail = [](FakeTag* root, FakeTag*) {
    root->FailGetTag("LocalizeInfo", 0);
  };
  const FailureCase cases[] = {
      {"no document", false},
      {"Prepare fails", true, 0},
      {"LoadFile fails", true, 1, 0},
      {"no root tag", true, 1, 1, false},
      noLocalizeInfo,
      Third("third Book", nullptr, "Book"),
      Third("third Sheet", nullptr, "Sheet"),
      Third("third Dialog", nullptr, "Dialog"),
      Third("third menu text", "Menu", "Text"),
      Third("third message text", "Message", "Text"),
      Third("third named text", "NamedText", "Text"),
      Third("a book's third tab", "Book", "Sheet"),
      Third("a sheet's third function bar", "Sheet", "FunctionBar"),
      Third("a dialog's third child", "Dialog", nullptr),
      Third("a dialog's third function", "Dialog", "Function"),
  };
  TempFile path("");  // the root asks the file system first
  for (const FailureCase& c : cases) {
    auto good = Tree(File());
    auto bad = Tree(File());
    c.fail(bad.Get(), bad->Child("LocalizeInfo"));
    FakeReaderScript goodScript;
    goodScript.root = good.Get();
    FakeReaderScript badScript;
    badScript.create = c.create;
    badScript.prepare = c.prepare;
    badScript.load = c.load;
    badScript.root = c.rootTag ? bad.Get() : nullptr;

    auto root = NewRoot();
    // Loads the good tree, then fails on the bad one.
    const auto cycle = [&] {
      FakeReaderSetScript(goodScript);
      EXPECT_EQ(root->Initialize(path.path()), 1) << c.what;
      FakeReaderSetScript(badScript);
      EXPECT_EQ(root->Initialize(path.path()), 0) << c.what;
    };

    FakeReaderSetScript(goodScript);
    ASSERT_EQ(root->Initialize(path.path()), 1) << c.what;
    VeskRef<CVeskLocalizeInfoBook1> book;
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    root->GetBook("B1", book.Receive());
    root->GetSheet("S3", sheet.Receive());
    root->GetDialog("D2", dialog.Receive());
    ASSERT_EQ(book->GetCaption(), "book") << c.what;
    ASSERT_EQ(sheet->GetToolButtonText("T"), "t") << c.what;
    ASSERT_EQ(dialog->GetCaption(), "dialog") << c.what;

    FakeReaderSetScript(badScript);
    EXPECT_EQ(root->Initialize(path.path()), 0) << c.what;
    EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL020") << c.what;
    EXPECT_EQ(root->GetLocalizeMode(), 0) << c.what;
    EXPECT_EQ(root->GetLocalizeInfoFilePath(), "") << c.what;
    EXPECT_EQ(root->GetMenuText("1", "default"), "default") << c.what;
    // The earlier load's records went with the registries; ours live on.
    EXPECT_EQ(RefCount(book.Get()), 1u) << c.what;
    EXPECT_EQ(RefCount(sheet.Get()), 1u) << c.what;
    EXPECT_EQ(RefCount(dialog.Get()), 1u) << c.what;
    EXPECT_EQ(dialog->GetCaption(), "dialog") << c.what;
    // Every tag and document obtained was released.
    EXPECT_TRUE(good->Balanced()) << c.what;
    EXPECT_TRUE(bad->Balanced()) << c.what;
    EXPECT_EQ(FakeReaderLiveDocuments(), 0) << c.what;

    // And so was every record filed before the failure: repeating the
    // same loads leaves nothing behind.
    cycle();
    const long live = LiveAllocations();
    cycle();
    cycle();
    EXPECT_EQ(LiveAllocations(), live) << c.what;
  }
  FakeReaderSetScript(FakeReaderScript{});
}

}  // namespace

// References between the root, its registries, the records and the hosts:
// one reference per lookup, replaced and emptied entries released, records
// that outlive whoever filed them.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "RecordSupport.h"
#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::LiveAllocations;
using vesk::test::LocalizeFile;
using vesk::test::NewRoot;
using vesk::test::RefCount;
using vesk::test::TempFile;

// Every registry and the control table see an ID twice.
const std::string kDuplicates = LocalizeFile(
    "<Book ID=\"B\"><Caption>early</Caption></Book>"
    "<Book ID=\"B\"><Caption>book</Caption><Sheet ID=\"1\"><Text>tab</Text></Sheet></Book>"
    "<Sheet ID=\"S\"><ToolButton ID=\"T\"><Text>early</Text></ToolButton></Sheet>"
    "<Sheet ID=\"S\"><ToolButton ID=\"T\"><Text>button</Text></ToolButton></Sheet>"
    "<Dialog ID=\"D\"><Caption>early</Caption></Dialog>"
    "<Dialog ID=\"D\"><Caption>dialog</Caption>"
    "<Button ID=\"C\"><Text>button</Text></Button>"
    "<Edit ID=\"C\"><ToolTip>edit</ToolTip></Edit></Dialog>");

TEST(References, EveryLookupHandsOutOneReference) {
  TempFile file(kDuplicates);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);

  // Each of these lambdas returns the base class, so that one std::function type can hold the
  // lookups of all four kinds. They check with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  const auto book = [&](const char* id) {
    CVeskLocalizeInfoBook1* out = nullptr;
    EXPECT_EQ(root->GetBook(id, &out), 1);
    return static_cast<CVeskBaseClass*>(out);
  };
  const auto sheet = [&](const char* id) {
    CVeskLocalizeInfoSheet1* out = nullptr;
    EXPECT_EQ(root->GetSheet(id, &out), 1);
    return static_cast<CVeskBaseClass*>(out);
  };
  const auto dialog = [&](const char* id) {
    CVeskLocalizeInfoDialog1* out = nullptr;
    EXPECT_EQ(root->GetDialog(id, &out), 1);
    return static_cast<CVeskBaseClass*>(out);
  };
  // Kept for the whole test: the control lookups go through this dialog, and its reference is the
  // second one counted for "D" in the cases.
  VeskRef<CVeskLocalizeInfoDialog1> filedDialog;
  root->GetDialog("D", filedDialog.Receive());
  const auto control = [&](const char* id) {
    CVeskLocalizeInfoControl1* out = nullptr;
    EXPECT_EQ(filedDialog->GetControl(id, &out), 1);
    return static_cast<CVeskBaseClass*>(out);
  };

  const struct {
    const char* what;
    std::function<CVeskBaseClass*(const char*)> lookup;
    const char* id;
    // References that remain once the two taken by the loop are given back. A value of 0 means
    // that the lookup makes a new record each time.
    unsigned long others;  // references held by the table and by us
    // With mode 0 the root answers even a filed ID with a new record, so "D" counts 0 there
    // although filedDialog still holds the filed one. The control lookup asks the dialog and not
    // the root, so the mode does not affect it.
    int mode;
  } cases[] = {
      {"filed book", book, "B", 1, 1},
      {"filed sheet", sheet, "S", 1, 1},
      {"filed dialog", dialog, "D", 2, 1},  // filedDialog holds one
      {"filed control", control, "C", 1, 1},
      {"new book", book, "x", 0, 1},
      {"new sheet", sheet, "x", 0, 1},
      {"new dialog", dialog, "x", 0, 1},
      {"new control", control, "x", 0, 1},
      {"book while off", book, "B", 0, 0},
      {"sheet while off", sheet, "S", 0, 0},
      {"dialog while off", dialog, "D", 0, 0},
      {"control while off", control, "C", 1, 0},  // the dialog's own table
  };
  for (const auto& c : cases) {
    ASSERT_EQ(root->SetLocalizeMode(c.mode), 1);
    CVeskBaseClass* first = c.lookup(c.id);
    CVeskBaseClass* second = c.lookup(c.id);
    ASSERT_TRUE(first != nullptr && second != nullptr) << c.what;
    if (c.others == 0) {
      // Both records are alive at this point, so different addresses prove that they are separate
      // objects.
      EXPECT_NE(first, second) << c.what;
      EXPECT_EQ(first->Release(), 0u) << c.what;
      EXPECT_EQ(second->Release(), 0u) << c.what;
    } else {
      EXPECT_EQ(first, second) << c.what;
      // For "filed dialog", 2 others and the two lookups make 4; the releases then return 3 and 2.
      // The filed record is left as it was found, which later cases rely on.
      EXPECT_EQ(RefCount(first), c.others + 2) << c.what;
      EXPECT_EQ(second->Release(), c.others + 1) << c.what;
      EXPECT_EQ(first->Release(), c.others) << c.what;
    }
  }
}

TEST(References, ReplacedEntriesAreReleased) {
  TempFile file(kDuplicates);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog("D", dialog.Receive());
  EXPECT_EQ(dialog->GetCaption(), "dialog") << "the later element wins";
  VeskRef<CVeskLocalizeInfoControl1> control;
  dialog->GetControl("C", control.Receive());
  // The Edit came after the Button under the same ID and replaced it whole, so the Button's text
  // is gone.
  EXPECT_EQ(control->GetText(), "");
  EXPECT_EQ(control->GetToolTip(), "edit");
  // Both references must go before the allocations are counted. A record still held here would
  // outlive the next load and shift the count.
  control.Reset();
  dialog.Reset();

  // Each load files two records under one ID in every registry and two
  // controls under one ID; the earlier ones must go, every time.
  ASSERT_EQ(root->Initialize(file.path()), 1);
  // The baseline is taken after a repeated load, so each further load replaces exactly what it
  // files and the number must not move. Three rounds make a record left behind by each load add
  // up.
  const long live = LiveAllocations();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(root->Initialize(file.path()), 1);
  EXPECT_EQ(LiveAllocations(), live);
}

TEST(References, RecordsOutliveTheRootThatFiledThem) {
  TempFile file(kDuplicates);
  TempFile empty(LocalizeFile(""));
  const struct {
    const char* what;
    // The root is passed by reference so that a case can also drop it, as "destroyed" does with
    // Reset.
    std::function<void(VeskRef<CVeskLocalizeInfo1>&)> then;
    // Only switching off leaves the entries filed, so one reference remains there. In the other
    // cases the tables are emptied or gone.
    unsigned long kept;  // references the root's tables still hold
  } cases[] = {
      {"reinitialised",
       [&](VeskRef<CVeskLocalizeInfo1>& r) { EXPECT_EQ(r->Initialize(empty.path()), 1); },
       0},
      {"failed to reload",
       [&](VeskRef<CVeskLocalizeInfo1>& r) { EXPECT_EQ(r->Initialize("/no/such"), 0); },
       0},
      {"uninitialised", [](VeskRef<CVeskLocalizeInfo1>& r) { r->Uninitialize(); }, 0},
      {"switched off",
       [](VeskRef<CVeskLocalizeInfo1>& r) { EXPECT_EQ(r->SetLocalizeMode(0), 1); },
       1},
      {"destroyed", [](VeskRef<CVeskLocalizeInfo1>& r) { r.Reset(); }, 0},
  };
  for (const auto& c : cases) {
    // Every case needs a root of its own, since the action may leave it empty, switched off or
    // destroyed.
    auto root = NewRoot();
    ASSERT_EQ(root->Initialize(file.path()), 1);
    VeskRef<CVeskLocalizeInfoBook1> book;
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    VeskRef<CVeskLocalizeInfoControl1> control;
    root->GetBook("B", book.Receive());
    root->GetSheet("S", sheet.Receive());
    root->GetDialog("D", dialog.Receive());
    dialog->GetControl("C", control.Receive());
    dialog.Reset();  // the control outlives its dialog as well

    c.then(root);
    // From here on the root may no longer exist. The values must come from the records alone.
    EXPECT_EQ(book->GetCaption(), "book") << c.what;
    EXPECT_EQ(book->GetSheetTagName("1"), "tab") << c.what;
    EXPECT_EQ(sheet->GetToolButtonText("T"), "button") << c.what;
    EXPECT_EQ(control->GetToolTip(), "edit") << c.what;
    // Detach gives up the pointer without releasing it, so the Release made by hand is the only
    // one and its result is the number of references left elsewhere.
    EXPECT_EQ(book.Detach()->Release(), c.kept) << c.what;
    EXPECT_EQ(sheet.Detach()->Release(), c.kept) << c.what;
    // In the "switched off" case the remaining reference is that of the dialog's control table;
    // the dialog is still filed in the root although the test has let go of it.
    EXPECT_EQ(control.Detach()->Release(), c.kept) << c.what;
  }
}

TEST(Lookups, ANullIdNamesNoEntry) {
  // Entries filed under the empty ID must not answer a host that passes none.
  TempFile file(LocalizeFile(
      "<Book><Caption>no id</Caption></Book><Sheet><ToolButton><Text>t</Text>"
      "</ToolButton></Sheet><Dialog><Caption>no id</Caption><Static><Text>s"
      "</Text></Static></Dialog><Menu><Text>no id</Text></Menu>"));
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  // An element without an ID is filed under the empty string, so "" finds it, while the null ID on
  // the next line falls back to the default passed in.
  EXPECT_EQ(root->GetMenuText("", "d"), "no id");
  EXPECT_EQ(root->GetMenuText(nullptr, "d"), "d");
  EXPECT_EQ(root->GetMessageText(nullptr, "d"), "d");
  // With no default either, the answer is an empty string.
  EXPECT_EQ(root->GetNamedText(nullptr, nullptr), "");
  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook(nullptr, book.Receive());
  EXPECT_EQ(book->GetCaption(), "");
  EXPECT_EQ(RefCount(book.Get()), 1u) << "a new record";
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root->GetSheet("", sheet.Receive());
  EXPECT_EQ(sheet->GetToolButtonText(""), "t");
  EXPECT_EQ(sheet->GetToolButtonText(nullptr), "");
  root->GetSheet(nullptr, sheet.Receive());
  // A count of 1 means that no table holds the record, so it is not the sheet filed under "".
  EXPECT_EQ(RefCount(sheet.Get()), 1u);
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  root->GetDialog(nullptr, dialog.Receive());
  EXPECT_EQ(dialog->GetCaption(), "");
  // The dialog filed under "" must be the current one for the control lookup below. It has a
  // Static with the text "s" under the empty ID, so a null ID that was treated as "" would return
  // "s".
  root->GetDialog("", dialog.Receive());
  EXPECT_EQ(dialog->GetCaption(), "no id");
  VeskRef<CVeskLocalizeInfoControl1> control;
  dialog->GetControl(nullptr, control.Receive());
  EXPECT_EQ(control->GetText(), "");
  EXPECT_EQ(RefCount(control.Get()), 1u);
}

}  // namespace

// The Dialog record: which children are controls, function labels and
// their cuts, merging, failures and the control table's references.

#include <string>

#include <gtest/gtest.h>

#include "FakeTag.h"
#include "RecordSupport.h"
#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::E;
using vesk::test::Element;
using vesk::test::Hex;
using vesk::test::RefCount;
using vesk::test::ShiftJisCuts;
using vesk::test::Tree;
using vesk::test::V;

using Dialog = CVeskLocalizeInfoDialog1;
using Control = CVeskLocalizeInfoControl1;

// GetControl returns 1 and hands out a record even for an ID that is not filed, so the result can
// be dereferenced but does not tell whether the control exists. Filed answers that. The returned
// VeskRef owns the lookup's reference.
VeskRef<Control> ControlOf(Dialog& dialog, const char* id) {
  VeskRef<Control> control;
  EXPECT_EQ(dialog.GetControl(id, control.Receive()), 1);
  EXPECT_TRUE(control) << id;
  return control;
}

// Whether `id` has a filed record: two lookups hand out the same object.
bool Filed(Dialog& dialog, const char* id) {
  // Both references must be held until the comparison. If the first were dropped before the second
  // lookup, a new record could be placed at the same address and an unfiled ID would look filed.
  VeskRef<Control> first = ControlOf(dialog, id);
  VeskRef<Control> second = ControlOf(dialog, id);
  return first.Get() == second.Get();
}

// Controls, functions and captions are mixed on purpose, together with near misses: a control
// nested inside another, a type in lower case, an unknown type, an element without an ID, and a
// function ID given twice.
const Element kFind = E(
    "Dialog", "Find",
    {E("Function", "F3", {V("Text", "Next"), V("ToolTip", "Find\\nnext")}),
     E("Button", "Ok", {V("Text", "OK")}),
     V("Caption", "Find\\nEntry"),
     V("Caption", "second caption"),
     E("Group", "Box",
       {V("Text", "Direction"), E("Static", "Nested", {V("Text", "inner")})}),
     E("button", "Lower", {V("Text", "lower case")}),
     E("Label", "Other", {V("Text", "not a control")}),
     E("Function", "AsControl", {V("Text", "fn")}),
     E("Edit", nullptr, {V("ToolTip", "no id")}),
     E("Function", "F4", {V("Text", "Prev")}),
     E("Function", "F4", {V("Text", "Previous")})});

TEST(DialogRecord, FilesTheDirectControlChildrenWhereverTheyStand) {
  Dialog dialog;
  auto tag = Tree(kFind);
  ASSERT_EQ(dialog.Initialize(tag.Get()), 1);
  EXPECT_TRUE(tag->Balanced()) << "every child tag released";
  EXPECT_EQ(dialog.GetCaption(), "Find\\nEntry") << "first, not expanded";

  // The entry for "" is the Edit without an ID, which is filed under the empty string. "ok" is not
  // found although "Ok" is, because IDs are compared with their case.
  const struct {
    const char* id;
    bool filed;
    const char* text;
  } cases[] = {
      {"Ok", true, "OK"},          {"Box", true, "Direction"},
      {"", true, ""},              {"Nested", false, ""},
      {"Lower", false, ""},        {"Other", false, ""},
      {"AsControl", false, ""},    {"ok", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Filed(dialog, c.id), c.filed) << c.id;
    // For an ID that is not filed, the text comes from a new empty record, so it must be "" and
    // not that of the skipped element.
    EXPECT_EQ(ControlOf(dialog, c.id)->GetText(), c.text) << c.id;
  }
  EXPECT_EQ(ControlOf(dialog, "")->GetToolTip(), "no id");

  EXPECT_EQ(dialog.GetFunctionText("F3"), "Next");
  EXPECT_EQ(dialog.GetFunctionToolTip("F3"), "Find\r\nnext");
  EXPECT_EQ(dialog.GetFunctionText("F4"), "Previous") << "the later wins";
  EXPECT_EQ(dialog.GetFunctionToolTip("F4"), "") << "and brings no tooltip";
  // Functions are kept apart from controls: the same ID that finds no control record above finds
  // its label here.
  EXPECT_EQ(dialog.GetFunctionText("AsControl"), "fn");
  EXPECT_EQ(dialog.GetFunctionText("f3"), "");
  EXPECT_EQ(dialog.GetFunctionText(nullptr), "") << "no ID finds nothing";
}

TEST(DialogRecord, EmptyDialogAnswersEmpty) {
  Dialog dialog;
  auto tag = Tree(E("Dialog", "D"));
  ASSERT_EQ(dialog.Initialize(tag.Get()), 1);
  EXPECT_EQ(dialog.GetCaption(), "");
  EXPECT_FALSE(Filed(dialog, "x"));
  EXPECT_EQ(ControlOf(dialog, "x")->GetText(), "");
  EXPECT_EQ(dialog.GetFunctionText("x"), "");
  EXPECT_EQ(dialog.GetFunctionToolTip("x"), "");
}

TEST(DialogRecord, FunctionLabelsAreCutToEightBytes) {
  // Code page 932 is Shift JIS, where a character takes one or two bytes. The place of a cut
  // depends on it, so the scope must stay alive while the dialog is loaded and read.
  CodePageScope scope(932);
  for (const auto& c : ShiftJisCuts()) {
    // The shared cases cover more than one limit; only those written for function labels apply
    // here.
    if (c.limit != vesk::kFunctionTextLimit) continue;
    Dialog dialog;
    // The same string serves as text and tooltip, so one load shows that the first is cut and the
    // second is only expanded.
    auto tag = Tree(E("Dialog", "D",
                      {E("Function", "F",
                         {V("Text", c.written), V("ToolTip", c.written)})}));
    ASSERT_EQ(dialog.Initialize(tag.Get()), 1);
    // Compared as hex digits, since a difference inside a two-byte character would be hard to read
    // as text.
    EXPECT_EQ(Hex(dialog.GetFunctionText("F")), Hex(c.stored)) << c.what;
    EXPECT_EQ(Hex(dialog.GetFunctionToolTip("F")),
              Hex(vesk::ExpandLineBreaks(c.written)))
        << "tooltips are never cut: " << c.what;
  }
}

// A second Initialize adds to the tables instead of clearing them. Here "1" comes only from the
// first element, "2" from both and "3" only from the second, so each way an entry can end up is
// covered.
TEST(DialogRecord, ALaterElementReplacesAndReleases) {
  Dialog dialog;
  auto first = Tree(E("Dialog", "A",
                      {V("Caption", "A"), E("Button", "1", {V("Text", "a1")}),
                       E("Button", "2", {V("Text", "a2")}),
                       E("Function", "1", {V("Text", "fa1")}),
                       E("Function", "2", {V("Text", "fa2")})}));
  ASSERT_EQ(dialog.Initialize(first.Get()), 1);
  // Held across the second load, so the count can be seen to fall from 2 to 1 when the table lets
  // the record go.
  VeskRef<Control> heldA2 = ControlOf(dialog, "2");
  EXPECT_EQ(RefCount(heldA2.Get()), 2u) << "the table's and ours";

  // Another kind under the same ID replaces the record.
  auto second = Tree(E("Dialog", "B",
                       {V("Caption", "B"), E("Edit", "2", {V("ToolTip", "b2")}),
                        E("Static", "3", {V("Text", "b3")}),
                        E("Function", "2", {V("Text", "fb2")}),
                        E("Function", "3", {V("Text", "fb3")})}));
  ASSERT_EQ(dialog.Initialize(second.Get()), 1);
  EXPECT_EQ(RefCount(heldA2.Get()), 1u) << "the replaced record was released";
  EXPECT_EQ(heldA2->GetText(), "a2") << "and lives on for its holder";
  EXPECT_EQ(dialog.GetCaption(), "B");
  EXPECT_EQ(ControlOf(dialog, "1")->GetText(), "a1");
  // A record is replaced as a whole. The new Edit has no text, and "a2" must not shine through
  // from the old Button.
  EXPECT_EQ(ControlOf(dialog, "2")->GetText(), "");
  EXPECT_EQ(ControlOf(dialog, "2")->GetToolTip(), "b2");
  EXPECT_EQ(ControlOf(dialog, "3")->GetText(), "b3");
  EXPECT_EQ(dialog.GetFunctionText("1"), "fa1");
  EXPECT_EQ(dialog.GetFunctionText("2"), "fb2");
  EXPECT_EQ(dialog.GetFunctionText("3"), "fb3");

  // Uninitialize empties the tables and releases the records; the caption
  // stays, and a new Initialize fills the tables again.
  VeskRef<Control> held1 = ControlOf(dialog, "1");
  dialog.Uninitialize();
  // The count was 2, the table's and ours; emptying the table takes one away.
  EXPECT_EQ(RefCount(held1.Get()), 1u);
  EXPECT_EQ(dialog.GetCaption(), "B");
  EXPECT_FALSE(Filed(dialog, "1"));
  EXPECT_EQ(dialog.GetFunctionText("1"), "");
  EXPECT_EQ(dialog.GetFunctionToolTip("1"), "");
  // Calling it twice in a row is allowed, and the dialog can still be loaded afterwards.
  dialog.Uninitialize();
  ASSERT_EQ(dialog.Initialize(first.Get()), 1);
  EXPECT_EQ(ControlOf(dialog, "1")->GetText(), "a1");
}

TEST(DialogRecord, AChildThatCannotBeReadFailsTheWholeDialog) {
  // The index counts from 0. With a name it counts among the children of that name, so
  // {"Function", 2} fails at the Function with ID "3", after two others were read.
  const struct {
    const char* name;  // null: the walk over all children
    int index;
  } failures[] = {{nullptr, 0}, {nullptr, 2}, {"Function", 2}};
  for (const auto& f : failures) {
    Dialog dialog;
    // This first load succeeds and files "Old" as control and as function, so the failed load that
    // follows can be seen to drop earlier entries too and not only its own.
    auto good = Tree(E("Dialog", "D",
                       {E("Button", "Old", {V("Text", "old")}),
                        E("Function", "Old", {V("Text", "old")})}));
    ASSERT_EQ(dialog.Initialize(good.Get()), 1);
    VeskRef<Control> held = ControlOf(dialog, "Old");

    auto bad = Tree(E("Dialog", "D",
                      {V("Caption", "read"), E("Button", "1"),
                       E("Function", "1", {V("Text", "f1")}),
                       E("Function", "2", {V("Text", "f2")}),
                       E("Button", "3"), E("Function", "3")}));
    bad->FailGetTag(f.name, f.index);
    EXPECT_EQ(dialog.Initialize(bad.Get()), 0) << f.index;
    EXPECT_TRUE(bad->Balanced()) << "child tags released on failure";
    // The caption is there even when the walk fails at its very first child, so it does not depend
    // on the walk, and the emptying leaves it alone.
    EXPECT_EQ(dialog.GetCaption(), "read");
    EXPECT_EQ(RefCount(held.Get()), 1u) << "earlier records released too";
    // "Old" belongs to the earlier load, "1" and "3" to the failed one. None may be left in either
    // table.
    for (const char* id : {"Old", "1", "3"}) {
      EXPECT_FALSE(Filed(dialog, id)) << id;
      EXPECT_EQ(dialog.GetFunctionText(id), "") << id;
    }
  }
}

TEST(DialogRecord, LookupsHandOutOneReferenceEach) {
  Dialog dialog;
  auto tag = Tree(E("Dialog", "D", {E("Static", "S", {V("Text", "s")})}));
  ASSERT_EQ(dialog.Initialize(tag.Get()), 1);
  // Plain pointers are used here so that each reference is given back by hand and the count
  // returned by Release can be checked.
  Control* first = nullptr;
  Control* second = nullptr;
  dialog.GetControl("S", &first);
  dialog.GetControl("S", &second);
  EXPECT_EQ(first, second);
  // One reference is the table's and one belongs to each of the two lookups.
  EXPECT_EQ(RefCount(first), 3u);
  Control* fresh = nullptr;
  Control* other = nullptr;
  dialog.GetControl("Missing", &fresh);
  dialog.GetControl("Missing", &other);
  ASSERT_TRUE(fresh != nullptr && other != nullptr);
  EXPECT_NE(fresh, other);
  EXPECT_FALSE(Filed(dialog, nullptr));
  // No table holds a record made for an unknown ID, so the caller's Release is the last one. The
  // filed record below ends at 1 instead, which is the table's reference.
  EXPECT_EQ(fresh->Release(), 0u);
  EXPECT_EQ(other->Release(), 0u);
  EXPECT_EQ(second->Release(), 2u);
  EXPECT_EQ(first->Release(), 1u);
}

TEST(DialogRecord, ControlRecordsOutliveTheirDialog) {
  auto* dialog = new Dialog;
  auto tag = Tree(E("Dialog", "D",
                    {E("Static", "S", {V("Text", "kept"), V("FontSize", "9")})}));
  ASSERT_EQ(dialog->Initialize(tag.Get()), 1);
  VeskRef<Control> control = ControlOf(*dialog, "S");
  // Releasing the dialog ends it and drops its table's reference. The control goes from 2 to 1 and
  // must not need anything of the dialog for its values.
  EXPECT_EQ(dialog->Release(), 0u);
  EXPECT_EQ(control->GetText(), "kept");
  EXPECT_EQ(control->GetFontSize(), 9);
  EXPECT_EQ(RefCount(control.Get()), 1u) << "only ours is left";
}

// A host's record class of its own: a failed load empties it through the
// host's override.
template <class Record>
class Counting : public Record {
 public:
  // Only a virtual call arrives here. If Initialize named the base version directly, the record
  // would be emptied but `calls` would stay 0. Forwarding to the base is needed so that the
  // emptying still happens.
  void Uninitialize() override {
    ++calls;
    Record::Uninitialize();
  }
  int calls = 0;
};

TEST(RecordFailures, AFailedLoadEmptiesThroughTheVirtualUninitialize) {
  // Builds three children of one kind, of which the last cannot be fetched, so two have been read
  // when the load fails.
  auto bad = [](const char* element, const char* child) {
    auto tag = Tree(E(element, "X", {E(child, "1"), E(child, "2"), E(child, "3")}));
    tag->FailGetTag(child, 2);
    return tag;
  };
  Counting<Dialog> dialog;
  auto dialogTag = bad("Dialog", "Function");
  EXPECT_EQ(dialog.Initialize(dialogTag.Get()), 0);
  EXPECT_EQ(dialog.calls, 1);
  Counting<CVeskLocalizeInfoSheet1> sheet;
  auto sheetTag = bad("Sheet", "FunctionBar");
  EXPECT_EQ(sheet.Initialize(sheetTag.Get()), 0);
  EXPECT_EQ(sheet.calls, 1);
  // A book differs from dialog and sheet: it also returns 0, but Uninitialize is not called, so
  // the tab names read before the failure remain.
  Counting<CVeskLocalizeInfoBook1> book;
  auto bookTag = bad("Book", "Sheet");
  EXPECT_EQ(book.Initialize(bookTag.Get()), 0);
  EXPECT_EQ(book.calls, 0) << "a book keeps what it read";
}

TEST(RecordFailures, ExhaustedMemoryPassesThroughAndReleasesTheChildTag) {
  // The third element's "Text" cannot be read; the two before it stay.
  const auto tree = [](const char* element, const char* child) {
    auto tag = Tree(E(element, "X",
                      {E(child, "1", {V("Text", "one")}),
                       E(child, "2", {V("Text", "two")}),
                       E(child, "3", {V("Text", "three")})}));
    // Index 2 is the third child. It can be fetched, and the exception comes only when its text is
    // read, while its tag is still held.
    tag->Child(child, 2)->ThrowOnValue("Text");
    return tag;
  };
  {
    Dialog dialog;
    auto tag = tree("Dialog", "Static");
    // The exception reaches the caller instead of being turned into a result of 0. Unlike after a
    // child that cannot be fetched, the dialog is not emptied, so "2" is still filed.
    EXPECT_THROW(dialog.Initialize(tag.Get()), std::bad_alloc);
    EXPECT_TRUE(tag->Balanced());
    EXPECT_EQ(ControlOf(dialog, "2")->GetText(), "two");
    EXPECT_FALSE(Filed(dialog, "3")) << "the unread record was released";
  }
  {
    Dialog dialog;
    auto tag = tree("Dialog", "Function");
    EXPECT_THROW(dialog.Initialize(tag.Get()), std::bad_alloc);
    EXPECT_TRUE(tag->Balanced());
    // Function labels follow the same rule as controls: those read before the exception stay.
    EXPECT_EQ(dialog.GetFunctionText("2"), "two");
  }
  {
    CVeskLocalizeInfoSheet1 sheet;
    auto tag = tree("Sheet", "ToolButton");
    EXPECT_THROW(sheet.Initialize(tag.Get()), std::bad_alloc);
    EXPECT_TRUE(tag->Balanced());
    EXPECT_EQ(sheet.GetToolButtonText("2"), "two");
  }
  {
    CVeskLocalizeInfoBook1 book;
    auto tag = tree("Book", "Sheet");
    EXPECT_THROW(book.Initialize(tag.Get()), std::bad_alloc);
    EXPECT_TRUE(tag->Balanced());
    EXPECT_EQ(book.GetSheetTagName("2"), "two");
  }
}

}  // namespace

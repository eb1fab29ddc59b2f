// The Sheet record (tool buttons, function menu, function bar) and the Book
// record (caption and sheet-tab labels).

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
using vesk::test::ShiftJisCuts;
using vesk::test::Tree;
using vesk::test::V;

using Sheet = CVeskLocalizeInfoSheet1;
using Book = CVeskLocalizeInfoBook1;
using SheetGetter = std::string (Sheet::*)(const char*);

// Pointers to member functions let the tables and loops below choose a getter as plain data and
// call it with (sheet.*getter)(id). They need the five getters to share one signature, a const
// char* ID in and a std::string out.
constexpr SheetGetter kButtonText = &Sheet::GetToolButtonText;
constexpr SheetGetter kButtonTip = &Sheet::GetToolButtonToolTip;
constexpr SheetGetter kMenuText = &Sheet::GetFunctionMenuText;
constexpr SheetGetter kBarText = &Sheet::GetFunctionBarText;
constexpr SheetGetter kBarTip = &Sheet::GetFunctionBarToolTip;

// Much longer than the limits that the function menu and bar texts are cut to, so a button text,
// button tip or bar tip that comes back with all 300 characters shows that no such cut was applied
// to it.
const std::string kLong(300, 'x');

// One tag holds the same ID "K" under three kinds of element, so a getter that looked in the wrong
// map would return another kind's text. The remaining children cover duplicates, a missing ID,
// long texts and an element nested one level too deep.
TEST(SheetRecord, EachKindKeepsItsOwnEntries) {
  Sheet sheet;
  auto tag = Tree(E(
      "Sheet", "S",
      {E("ToolButton", "K", {V("Text", "button"), V("ToolTip", "button\\ntip")}),
       E("FunctionMenu", "K", {V("Text", "menu"), V("ToolTip", "ignored")}),
       E("FunctionBar", "K", {V("Text", "bar"), V("ToolTip", "bar tip")}),
       E("ToolButton", "Dup", {V("Text", "early"), V("ToolTip", "early tip")}),
       E("ToolButton", "Dup", {V("Text", "late")}),
       E("FunctionBar", nullptr, {V("Text", "no id")}),
       E("ToolButton", "Long", {V("Text", kLong), V("ToolTip", kLong)}),
       E("FunctionBar", "Long", {V("Text", "Long"), V("ToolTip", kLong)}),
       E("Group", "Other", {E("ToolButton", "Nested", {V("Text", "x")})})}));
  ASSERT_EQ(sheet.Initialize(tag.Get()), 1);
  EXPECT_TRUE(tag->Balanced());
  // A later entry replaces an earlier one whole: the second "Dup" has no ToolTip, so its tip reads
  // "" and not "early tip". An element without an ID is filed under "", but just for its own kind,
  // so the bar finds "no id" there and the button finds nothing. IDs are case-sensitive ("k"
  // misses "K"), and a null or unknown ID gives "".
  const struct {
    SheetGetter getter;
    const char* id;
    std::string expected;
  } cases[] = {
      {kButtonText, "K", "button"},   {kButtonTip, "K", "button\r\ntip"},
      {kMenuText, "K", "menu"},       {kBarText, "K", "bar"},
      {kBarTip, "K", "bar tip"},      {kButtonText, "Dup", "late"},
      {kButtonTip, "Dup", ""},        {kBarText, "", "no id"},
      {kButtonText, "", ""},          {kButtonText, "k", ""},
      {kButtonText, "Long", kLong},   {kButtonTip, "Long", kLong},
      {kBarTip, "Long", kLong},       {kButtonText, "Nested", ""},
      {kButtonText, nullptr, ""},     {kBarTip, "Missing", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((sheet.*c.getter)(c.id), c.expected) << (c.id ? c.id : "null");
  }
}

// Under code page 932 a cut must respect two-byte characters. The same written text goes into a
// menu, a bar and a button entry, so the uncut bar tip and button text serve as a control for the
// cut one.
TEST(SheetRecord, MenuAndBarTextsAreCut) {
  CodePageScope scope(932);
  for (const auto& c : ShiftJisCuts()) {
    Sheet sheet;
    auto tag = Tree(E("Sheet", "S",
                      {E("FunctionMenu", "F", {V("Text", c.written)}),
                       E("FunctionBar", "F",
                         {V("Text", c.written), V("ToolTip", c.written)}),
                       E("ToolButton", "F", {V("Text", c.written)})}));
    ASSERT_EQ(sheet.Initialize(tag.Get()), 1);
    // Texts that are not cut still have their written line breaks expanded, so the control value
    // is the expanded text and not c.written.
    const std::string whole = vesk::ExpandLineBreaks(c.written);
    // A row describes one limit, and just the getter for that limit is compared with c.stored; the
    // other kind would be cut at a different length.
    const SheetGetter cut =
        c.limit == vesk::kFunctionMenuLimit ? kMenuText : kBarText;
    // Comparing hex keeps a failure readable when a cut falls near half of a two-byte character.
    EXPECT_EQ(Hex((sheet.*cut)("F")), Hex(c.stored)) << c.what;
    EXPECT_EQ(Hex(sheet.GetFunctionBarToolTip("F")), Hex(whole)) << c.what;
    EXPECT_EQ(Hex(sheet.GetToolButtonText("F")), Hex(whole)) << c.what;
  }
}

// A second Initialize adds to what the first one filed: "2" is in both tags and takes the newer
// "b2", while "1" and "3" come from one tag each. A failed Initialize behaves differently and
// drops the earlier entries too.
TEST(SheetRecord, InitializeMergesAndAFailureEmptiesEverything) {
  Sheet sheet;
  auto first = Tree(E("Sheet", "A",
                      {E("ToolButton", "1", {V("Text", "a1")}),
                       E("ToolButton", "2", {V("Text", "a2")}),
                       E("FunctionBar", "1", {V("Text", "bar")})}));
  auto second = Tree(E("Sheet", "B",
                       {E("ToolButton", "2", {V("Text", "b2")}),
                        E("ToolButton", "3", {V("Text", "b3")})}));
  ASSERT_EQ(sheet.Initialize(first.Get()), 1);
  ASSERT_EQ(sheet.Initialize(second.Get()), 1);
  EXPECT_EQ(sheet.GetToolButtonText("1"), "a1");
  EXPECT_EQ(sheet.GetToolButtonText("2"), "b2");
  EXPECT_EQ(sheet.GetToolButtonText("3"), "b3");
  sheet.Uninitialize();
  EXPECT_EQ(sheet.GetToolButtonText("1"), "");
  EXPECT_EQ(sheet.GetFunctionBarText("1"), "");

  for (const char* kind : {"ToolButton", "FunctionMenu", "FunctionBar"}) {
    // Fills the sheet again, so that the failing load has older entries to remove as well as its
    // own.
    ASSERT_EQ(sheet.Initialize(first.Get()), 1);
    auto three = Tree(E("Sheet", "S",
                        {E(kind, "1", {V("Text", "1")}),
                         E(kind, "2", {V("Text", "2")}),
                         E(kind, "3", {V("Text", "3")})}));
    // The index counts from zero, so two entries of this kind are read before the third read
    // fails.
    three->FailGetTag(kind, 2);
    EXPECT_EQ(sheet.Initialize(three.Get()), 0) << kind;
    EXPECT_TRUE(three->Balanced()) << kind;
    // Asks all five getters, since a failure in one kind must also empty the other kinds.
    for (SheetGetter getter :
         {kButtonText, kButtonTip, kMenuText, kBarText, kBarTip}) {
      for (const char* id : {"1", "2"}) {
        EXPECT_EQ((sheet.*getter)(id), "") << kind << " " << id;
      }
    }
  }
}

TEST(BookRecord, CaptionAndTabLabels) {
  Book book;
  auto tag = Tree(E("Book", "B",
                    {E("Sheet", "1", {V("Text", "one\\ntab"), V("Text", "x")}),
                     V("Caption", "Ledger\\nBook"),
                     V("Caption", "second"),
                     E("Sheet", "2", {V("Text", "early")}),
                     E("Sheet", "2", {V("Text", "late")}),
                     E("Sheet", "Empty", {V("Text", "")}),
                     E("Sheet", "NoText"),
                     E("Sheet", nullptr, {V("Text", "no id")}),
                     E("Tab", "3", {V("Text", "not a sheet")})}));
  ASSERT_EQ(book.Initialize(tag.Get()), 1);
  EXPECT_TRUE(tag->Balanced());
  // The caption keeps the backslash and the n as two characters, while the tab label "1" below has
  // them turned into CR LF.
  EXPECT_EQ(book.GetCaption(), "Ledger\\nBook") << "first, not expanded";
  const struct {
    const char* id;
    const char* label;
  } cases[] = {
      {"1", "one\r\ntab"}, {"2", "late"},  {"Empty", ""}, {"NoText", ""},
      {"", "no id"},       {"3", ""},      {"one", ""},   {nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(book.GetSheetTagName(c.id), c.label) << (c.id ? c.id : "null");
  }

  // Uninitialize empties the tab labels but leaves the caption, so the two must not be assumed to
  // share a lifetime.
  book.Uninitialize();
  EXPECT_EQ(book.GetCaption(), "Ledger\\nBook") << "the caption stays";
  EXPECT_EQ(book.GetSheetTagName("1"), "");
}

// Unlike the sheet, a book whose load fails keeps the earlier labels and whatever the failed load
// had already read.
TEST(BookRecord, InitializeMergesAndAFailureKeepsWhatWasRead) {
  Book book;
  auto empty = Tree(E("Book", "E"));
  ASSERT_EQ(book.Initialize(empty.Get()), 1);
  EXPECT_EQ(book.GetCaption(), "");
  EXPECT_EQ(book.GetSheetTagName(""), "");

  auto a = Tree(E("Book", "A",
                  {V("Caption", "A"), E("Sheet", "1", {V("Text", "a1")}),
                   E("Sheet", "2", {V("Text", "a2")})}));
  auto b = Tree(E("Book", "B",
                  {V("Caption", "B"), E("Sheet", "2", {V("Text", "b2")}),
                   E("Sheet", "3", {V("Text", "b3")})}));
  ASSERT_EQ(book.Initialize(a.Get()), 1);
  ASSERT_EQ(book.Initialize(b.Get()), 1);
  EXPECT_EQ(book.GetCaption(), "B");
  EXPECT_EQ(book.GetSheetTagName("1"), "a1");
  EXPECT_EQ(book.GetSheetTagName("2"), "b2");
  EXPECT_EQ(book.GetSheetTagName("3"), "b3");

  auto bad = Tree(E("Book", "C",
                    {V("Caption", "C"), E("Sheet", "4", {V("Text", "c4")}),
                     E("Sheet", "5", {V("Text", "c5")}),
                     E("Sheet", "6", {V("Text", "c6")})}));
  // Tabs "4" and "5" are filed before the third read fails, and the caption has changed to "C" by
  // then, so the book ends as a mix of three loads.
  bad->FailGetTag("Sheet", 2);
  EXPECT_EQ(book.Initialize(bad.Get()), 0);
  EXPECT_TRUE(bad->Balanced());
  EXPECT_EQ(book.GetCaption(), "C");
  EXPECT_EQ(book.GetSheetTagName("1"), "a1") << "nothing is undone";
  EXPECT_EQ(book.GetSheetTagName("4"), "c4");
  EXPECT_EQ(book.GetSheetTagName("5"), "c5");
  EXPECT_EQ(book.GetSheetTagName("6"), "");
}

}  // namespace

// The Control record: which children each control type reads, how font
// sizes and directions are read, repeated Initialize, copy and assignment.

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeTag.h"
#include "RecordSupport.h"
#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::E;
using vesk::test::Element;
using vesk::test::RefCount;
using vesk::test::Tree;
using vesk::test::V;

// The five values of a record, for comparing in one go.
struct Values {
  // The fields are filled by position in Of, kEmpty and the expected values below. A change of
  // their order must be made in each of those places, and swapping two of the strings would still
  // compile.
  std::string text;
  std::string toolTip;
  std::string fontName;
  int fontSize;
  VESKLOCALIZE_DIRECTION_TYPE direction;
  // Compares all five fields, so a single EXPECT_EQ also notices a value that changed when it
  // should not have.
  bool operator==(const Values&) const = default;
};

// GoogleTest finds this through the namespace of Values and uses it to print both sides of a
// failed comparison. Without it the output would be raw bytes.
std::ostream& operator<<(std::ostream& os, const Values& v) {
  return os << "{" << v.text << "|" << v.toolTip << "|" << v.fontName << "|"
            << v.fontSize << "|" << v.direction << "}";
}

// The strings are copied into the result, so a snapshot stays as it was when the record is loaded
// again or released.
Values Of(CVeskLocalizeInfoControl1& c) {
  return {c.GetText(), c.GetToolTip(), c.GetFontName(), c.GetFontSize(),
          c.GetDirection()};
}

// Stands for a fresh record and also for one loaded from children that are present but empty. The
// two cannot be told apart by their values.
const Values kEmpty{"", "", "", 0, VESKLOCALIZE_DIRECTION_NORMAL};

// Initializes `record` from `e` and checks that the record kept no tag.
void Load(CVeskLocalizeInfoControl1& record, const Element& e) {
  // The tag tree lives only as long as this call. Whatever callers read from the record afterwards
  // must therefore be held by the record itself.
  auto tag = Tree(e);
  EXPECT_EQ(record.Initialize(tag.Get()), 1) << e.name;
  EXPECT_TRUE(tag->Balanced()) << e.name;
  EXPECT_EQ(RefCount(tag.Get()), 1u) << "the tag is only borrowed";
}

// Each call starts from a new record, so a child that was not read shows up as an empty value or 0
// and never as a leftover of an earlier case.
Values Loaded(const Element& e) {
  CVeskLocalizeInfoControl1 record;
  Load(record, e);
  return Of(record);
}

TEST(ControlRecord, NewRecordsAreEmpty) {
  CVeskLocalizeInfoControl1 constructed;
  EXPECT_EQ(Of(constructed), kEmpty);
  CVeskBaseClass* object = nullptr;
  ASSERT_EQ(VeskLocalizeCreateInstance(CIDLOCALIZE_CONTROL, &object), 1);
  VeskRef<CVeskLocalizeInfoControl1> created(
      static_cast<CVeskLocalizeInfoControl1*>(object));
  EXPECT_EQ(Of(*created), kEmpty);
  // Uninitialize is called here without any Initialize before it; the record has to accept that
  // and stay empty.
  created->Uninitialize();
  EXPECT_EQ(Of(*created), kEmpty);
}

TEST(ControlRecord, EachTypeReadsItsOwnChildren) {
  const struct {
    const char* type;
    // `font` covers two children, FontName and FontSize, which are read or skipped together.
    bool text, toolTip, font, direction;
  } cases[] = {
      {"Static", true, true, true, true},
      {"Group", true, false, true, false},
      {"Edit", false, true, true, false},
      {"Button", true, true, true, false},
      {"CheckBox", true, true, true, false},
      {"RadioButton", true, true, true, false},
      {"ComboBox", false, true, true, false},
      {"ListBox", false, true, true, false},
      {"ListView", false, true, true, false},
      {"TreeView", false, true, true, false},
      {"Tab", false, false, true, false},
      // Not control types: nothing is read, and Initialize still succeeds.
      {"static", false, false, false, false},
      {"STATIC", false, false, false, false},
      {"Static ", false, false, false, false},
      {"Function", false, false, false, false},
  };
  for (const auto& c : cases) {
    // Every element carries all five children, so an empty value means that the type skipped the
    // child, not that it was missing. The direction is RRotate because Normal is also the default
    // and could not show whether it was read.
    const Values values = Loaded(E(c.type, "Id",
                                   {V("Text", "text"), V("ToolTip", "tip"),
                                    V("FontName", "Font"), V("FontSize", "11"),
                                    V("Direction", "RRotate")}));
    // For "Group" this gives {"text", "", "Font", 0 replaced by 11, normal}: text and font are
    // read, tooltip and direction keep their defaults.
    const Values expected{
        c.text ? "text" : "", c.toolTip ? "tip" : "", c.font ? "Font" : "",
        c.font ? 11 : 0,
        c.direction ? VESKLOCALIZE_DIRECTION_RROTATE
                    : VESKLOCALIZE_DIRECTION_NORMAL};
    EXPECT_EQ(values, expected) << c.type;
  }
  // The library's own table, used by the file checker too, says the same.
  std::vector<std::string> types;
  // The vectors are compared element by element, so the library's table must list the types in the
  // same order as the cases above. A new control type needs an entry in both.
  for (const vesk::ControlType& type : vesk::ControlTypes()) {
    types.push_back(type.name);
  }
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    // Every real control type reads the font, so this flag also separates the eleven types from
    // the four names that are none.
    if (c.font) expected.push_back(c.type);
  }
  EXPECT_EQ(types, expected);
}

// Leading white space and one sign are accepted, then digits up to the first other character.
// "12pt" gives 12, "1.5" stops at the point and gives 1, "0x1A" stops at the x and gives 0.
// Without a digit in that place the size is 0, as for "- 3".
TEST(ControlRecord, FontSizeIsReadAsALeadingDecimal) {
  const struct {
    const char* written;
    int size;
  } cases[] = {
      {"12", 12},         {"  12", 12},   {"\n\t 12", 12}, {"12pt", 12},
      {"-3", -3},         {"+4", 4},      {"1.5", 1},      {"007", 7},
      {"big", 0},         {"", 0},        {"0x1A", 0},     {".5", 0},
      {"- 3", 0},         {"\xEF\xBC\x91\xEF\xBC\x92", 0},  // full-width "12"
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},  // beyond int: the nearest limit
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Loaded(E("Edit", "E", {V("FontSize", c.written)})).fontSize,
              c.size)
        << "[" << c.written << "]";
  }
}

// The whole value must match a keyword apart from case. Blanks are not trimmed, unlike in front of
// a font size, and whatever is not a keyword gives the normal direction instead of failing the
// load.
TEST(ControlRecord, DirectionKeywordsIgnoreCaseOnStaticOnly) {
  const struct {
    const char* type;
    const char* written;
    VESKLOCALIZE_DIRECTION_TYPE direction;
  } cases[] = {
      {"Static", "LRotate", VESKLOCALIZE_DIRECTION_LROTATE},
      {"Static", "lrotate", VESKLOCALIZE_DIRECTION_LROTATE},
      {"Static", "LROTATE", VESKLOCALIZE_DIRECTION_LROTATE},
      {"Static", "rROTate", VESKLOCALIZE_DIRECTION_RROTATE},
      {"Static", "normal", VESKLOCALIZE_DIRECTION_NORMAL},
      {"Static", "LRotate ", VESKLOCALIZE_DIRECTION_NORMAL},
      {"Static", " LRotate", VESKLOCALIZE_DIRECTION_NORMAL},
      {"Static", "", VESKLOCALIZE_DIRECTION_NORMAL},
      {"Static", "1", VESKLOCALIZE_DIRECTION_NORMAL},
      {"Static", "Left", VESKLOCALIZE_DIRECTION_NORMAL},
      {"Button", "LRotate", VESKLOCALIZE_DIRECTION_NORMAL},
      {"Group", "RRotate", VESKLOCALIZE_DIRECTION_NORMAL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Loaded(E(c.type, "S", {V("Direction", c.written)})).direction,
              c.direction)
        << c.type << " [" << c.written << "]";
  }
}

TEST(ControlRecord, LineBreaksAreExpandedAndOnlyTheFirstChildCounts) {
  // In the source "\\n" is a backslash followed by the letter n, two characters in the tag, and
  // the record turns them into CR LF. The font name is expanded like the texts. Of the two sizes 9
  // and 10 the first is kept.
  const Values values = Loaded(
      E("Static", "S",
        {V("Text", "one\\ntwo"), V("Text", "second"), V("ToolTip", "a\\nb"),
         V("FontName", "x\\ny"), V("FontSize", "9"), V("FontSize", "10"),
         V("Direction", "LRotate"), V("Direction", "RRotate")}));
  EXPECT_EQ(values, (Values{"one\r\ntwo", "a\r\nb", "x\r\ny", 9,
                            VESKLOCALIZE_DIRECTION_LROTATE}));
}

TEST(ControlRecord, InitializeOverwritesOnlyWhatItReads) {
  // One record goes through all steps, so each `after` builds on the step before it. Reordering or
  // removing a step changes what the following ones must expect.
  CVeskLocalizeInfoControl1 record;
  const struct {
    Element element;
    Values after;
  } steps[] = {
      {E("Static", "S",
         {V("Text", "first"), V("ToolTip", "tip"), V("FontName", "F"),
          V("FontSize", "8"), V("Direction", "LRotate")}),
       {"first", "tip", "F", 8, VESKLOCALIZE_DIRECTION_LROTATE}},
      // A Button reads no direction; a missing child changes nothing.
      {E("Button", "B", {V("Direction", "RRotate"), V("FontSize", "12")}),
       {"first", "tip", "F", 12, VESKLOCALIZE_DIRECTION_LROTATE}},
      // A Tab reads neither text nor tooltip.
      {E("Tab", "T", {V("Text", "tab"), V("ToolTip", "tab tip")}),
       {"first", "tip", "F", 12, VESKLOCALIZE_DIRECTION_LROTATE}},
      // Not a control type: nothing at all.
      {E("Dialog", "D", {V("Text", "no"), V("FontSize", "1")}),
       {"first", "tip", "F", 12, VESKLOCALIZE_DIRECTION_LROTATE}},
      // Children that are present but empty empty their values.
      {E("Static", "S",
         {V("Text", ""), V("ToolTip", ""), V("FontName", ""), V("FontSize", ""),
          V("Direction", "")}),
       kEmpty},
  };
  for (const auto& step : steps) {
    Load(record, step.element);
    EXPECT_EQ(Of(record), step.after) << step.element.name;
    // Since the values survive this call, the next step starts from them and not from an empty
    // record.
    record.Uninitialize();
    EXPECT_EQ(Of(record), step.after) << "Uninitialize keeps the values";
  }
}

TEST(ControlRecord, CopiesCarryTheValuesButNotTheCount) {
  const Values loaded{"text", "tip", "Font", 10, VESKLOCALIZE_DIRECTION_LROTATE};
  // These records are created with new because they end through Release, whose result is checked
  // down to 0 at the end of the test.
  auto* source = new CVeskLocalizeInfoControl1;
  Load(*source, E("Static", "S",
                  {V("Text", "text"), V("ToolTip", "tip"), V("FontName", "Font"),
                   V("FontSize", "10"), V("Direction", "LRotate")}));
  source->AddRef();
  source->AddRef();  // three references now

  // The source stands at three references here, so a count copied along with the values would show
  // as 3 instead of 1.
  auto* copy = new CVeskLocalizeInfoControl1(*source);
  EXPECT_EQ(Of(*copy), loaded);
  EXPECT_EQ(RefCount(copy), 1u);

  // Assignment takes the values and keeps the target's own count.
  auto* target = new CVeskLocalizeInfoControl1;
  // Two references make the target's count differ both from the source's three and from a new
  // record's one. Either value would show up after the assignment.
  target->AddRef();
  *target = *source;
  EXPECT_EQ(Of(*target), loaded);
  EXPECT_EQ(RefCount(target), 2u);
  *target = *target;
  EXPECT_EQ(Of(*target), loaded) << "self-assignment changes nothing";
  EXPECT_EQ(RefCount(target), 2u);

  // Copies are independent of their source.
  Load(*source, E("Button", "B", {V("Text", "changed")}));
  EXPECT_EQ(copy->GetText(), "text");
  EXPECT_EQ(target->GetText(), "text");

  // By value, as a host may hold it.
  CVeskLocalizeInfoControl1 byValue(*copy);
  // These two are plain local objects that end with their scope, so no Release is called on them.
  CVeskLocalizeInfoControl1 assigned;
  assigned = byValue;
  EXPECT_EQ(Of(assigned), loaded);

  EXPECT_EQ(copy->Release(), 0u) << "a copy goes with one Release";
  EXPECT_EQ(target->Release(), 1u);
  EXPECT_EQ(target->Release(), 0u);
  // The creation and the two AddRef calls make three references, counted down as 2, 1, 0. The
  // pointer must not be used after the last one.
  EXPECT_EQ(source->Release(), 2u);
  EXPECT_EQ(source->Release(), 1u);
  EXPECT_EQ(source->Release(), 0u);
}

}  // namespace

// The text rules: line breaks, cuts and the control type table.

#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;

struct ExpandCase {
  int codePage;
  std::string in;
  std::string out;
};

TEST(ExpandLineBreaks, ReplacesBackslashNOnly) {
  const ExpandCase cases[] = {
      {65001, "", ""},
      {65001, "plain", "plain"},
      {65001, "a\\nb", "a\r\nb"},
      {65001, "\\n\\n", "\r\n\r\n"},
      {65001, "\\\\n", "\\\r\n"},
      {65001, "a\\tb\\", "a\\tb\\"},
      {65001, "\\N", "\\N"},
      // Shift_JIS: the 5C of 表 (95 5C) and ソ (83 5C) is not a backslash.
      {932, "\x95\x5Cn", "\x95\x5Cn"},
      {932, "\x83\x5Cn", "\x83\x5Cn"},
      {932, "\x95\x5C\\n", "\x95\x5C\r\n"},
      {932, "\xB1\\n", "\xB1\r\n"},  // half-width katakana is one byte
      {932, "\x95", "\x95"},         // a lead byte at the end
      // The same bytes under UTF-8 are a backslash.
      {65001, "\x95\x5Cn", "\x95\r\n"},
      // UTF-8: 表 is E8 A1 A8, no backslash inside.
      {65001, "\xE8\xA1\xA8\\n", "\xE8\xA1\xA8\r\n"},
  };
  for (const ExpandCase& c : cases) {
    CodePageScope scope(c.codePage);
    EXPECT_EQ(Hex(vesk::ExpandLineBreaks(c.in)), Hex(c.out))
        << c.codePage << " [" << Hex(c.in) << "]";
  }
}

TEST(ControlTypes, ElevenTypesMatchedExactly) {
  ASSERT_EQ(vesk::ControlTypes().size(), 11u);
  EXPECT_STREQ(vesk::ControlTypes()[0].name, "Static");
  EXPECT_STREQ(vesk::ControlTypes()[10].name, "Tab");
  for (const vesk::ControlType& type : vesk::ControlTypes()) {
    EXPECT_EQ(vesk::FindControlType(type.name), &type);
    EXPECT_TRUE(type.fields & vesk::kFieldFontName) << type.name;
    EXPECT_TRUE(type.fields & vesk::kFieldFontSize) << type.name;
  }
  for (const char* name : {"static", "STATIC", "Static ", " Static", "", "Function",
                           "Dialog"}) {
    EXPECT_EQ(vesk::FindControlType(name), nullptr) << "[" << name << "]";
  }
}

TEST(ControlTypes, DirectionKeywordsIgnoreCaseOnly) {
  const struct {
    const char* value;
    VESKLOCALIZE_DIRECTION_TYPE direction;
    bool known;
  } cases[] = {
      {"Normal", VESKLOCALIZE_DIRECTION_NORMAL, true},
      {"lrotate", VESKLOCALIZE_DIRECTION_LROTATE, true},
      {"LROTATE", VESKLOCALIZE_DIRECTION_LROTATE, true},
      {"rRoTaTe", VESKLOCALIZE_DIRECTION_RROTATE, true},
      {"LRotate ", VESKLOCALIZE_DIRECTION_NORMAL, false},
      {"", VESKLOCALIZE_DIRECTION_NORMAL, false},
      {"1", VESKLOCALIZE_DIRECTION_NORMAL, false},
  };
  for (const auto& c : cases) {
    bool known = !c.known;
    EXPECT_EQ(vesk::ParseDirectionKeyword(c.value, &known), c.direction)
        << c.value;
    EXPECT_EQ(known, c.known) << c.value;
  }
}

}  // namespace

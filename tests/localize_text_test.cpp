// The text rules: line breaks, cuts and the control type table.

#include <cstddef>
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
      {1252, "a\\nb\\\\n\\", "a\r\nb\\\r\n\\"},  // single-byte: the same rules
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
    // A text given up to it and a C string expand the same way.
    EXPECT_EQ(Hex(vesk::ExpandLineBreaks(std::string(c.in))), Hex(c.out))
        << c.codePage << " [" << Hex(c.in) << "]";
    EXPECT_EQ(Hex(vesk::ExpandLineBreaks(c.in.c_str())), Hex(c.out))
        << c.codePage << " [" << Hex(c.in) << "]";
  }
}

struct CutCase {
  int codePage;
  std::size_t limit;
  std::string in;
  std::string out;
};

TEST(LeftMultiByte, CutsByTheClassOfTheByteAtTheLimit) {
  const CutCase cases[] = {
      // Shift_JIS: あ 82 A0, ｱ B1 (one byte), 表 95 5C.
      {932, 8, "", ""},
      {932, 8, "\x01\x02\x03", "\x01\x02\x03"},  // short texts are not looked at
      {932, 8, "123456789", "12345678"},                 // single byte at the cut
      {932, 8, "12345678\x82\xA0", "12345678"},        // lead byte at the cut
      {932, 8, "1234567\x82\xA0", "1234567"},          // trail byte: cut before
      {932, 8, "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0", "\x82\xA0\x82\xA0\x82\xA0\x82\xA0"},
      {932, 8, "1234567\x95\x5C", "1234567"},          // 5C as a trail byte
      {932, 8, "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9", "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8"},
      // An illegal byte at the cut keeps the text whole.
      {932, 8, "1234567\r\nab", "1234567\r\nab"},
      {932, 8, "12345678\r\n", "12345678\r\n"},
      {932, 8, "12345678\x7F", "12345678\x7F"},
      {932, 8, "12345678\x80", "12345678\x80"},
      {932, 8, "12345678\xFD", "12345678\xFD"},
      {932, 8, "1234567\x82\x20", "1234567\x82\x20"},  // lead without a trail
      // A broken character before the cut does not shift the scan.
      {932, 8, "12\x82\x0A" "5678x", "12\x82\x0A" "5678"},
      {932, 16, "123456789012345\x82\xA0", "123456789012345"},
      // UTF-8: the cut goes where the character holding the cut byte starts.
      {65001, 8, "1234567\xE3\x81\x82", "1234567"},
      {65001, 8, "123456\xE3\x81\x82", "123456"},
      {65001, 8, "12345678\xE3\x81\x82", "12345678"},
      {65001, 8, "1234567\xF0\x9F\x98\x80", "1234567"},
      {65001, 8, "1234567\r\n", "1234567\r\n"},
      // GBK: 啊 B0 A1.
      {936, 8, "1234567\xB0\xA1", "1234567"},
      // EUC-JP: 再計算する is BA C6 B7 D7 BB BB A4 B9 A4 EB; a half-width
      // katakana is 8E and one byte (ｱ 8E B1); JIS X 0212 is 8F and two
      // (丂 8F B0 A1).
      {20932, 8, "\xBA\xC6\xB7\xD7\xBB\xBB\xA4\xB9\xA4\xEB", "\xBA\xC6\xB7\xD7\xBB\xBB\xA4\xB9"},
      {20932, 8, "A\xBA\xC6\xB7\xD7\xBB\xBB\xA4\xB9\xA4\xEB", "A\xBA\xC6\xB7\xD7\xBB\xBB"},
      {20932, 8, "\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4\x8E\xB5", "\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4"},
      {20932, 8, "1\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4", "1\x8E\xB1\x8E\xB2\x8E\xB3"},
      {20932, 8, "12345\x8F\xB0\xA1", "12345\x8F\xB0\xA1"},  // fits
      {20932, 8, "123456\x8F\xB0\xA1", "123456"},   // its third byte at the cut
      {20932, 8, "1234567\x8F\xB0\xA1", "1234567"},  // its second byte
      {20932, 8, "12345678\x8F\xB0\xA1", "12345678"},  // its first
      // An invalid byte at the cut keeps the text whole, as under 932.
      {20932, 8, "Refresh\r\nall", "Refresh\r\nall"},
      {20932, 8, "1234567\x8F\x41xy", "1234567\x8F\x41xy"},
      {20932, 8, "12345678\xA0", "12345678\xA0"},
      {20932, 8, "1234567\x8E\xE0", "1234567\x8E\xE0"},  // 8E takes no E0
      // A code page without double-byte characters cuts every byte.
      {1252, 8, "1234567\r\n", "1234567\r"},
      {1252, 8, "1234567\xE9\xE9", "1234567\xE9"},
  };
  for (const CutCase& c : cases) {
    CodePageScope scope(c.codePage);
    EXPECT_EQ(Hex(vesk::LeftMultiByte(c.in, c.limit)), Hex(c.out))
        << c.codePage << " " << c.limit << " [" << Hex(c.in) << "]";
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

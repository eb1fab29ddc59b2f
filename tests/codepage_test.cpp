// The process code page: setting it, the byte tables, and conversion.

#if !defined(_WIN32)
#include <errno.h>
#include <iconv.h>
#endif

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VeskBase.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;

TEST(CodePage, SupportedCodePagesCanBeSet) {
  CodePageScope scope(65001);
  for (int codePage : {932, 936, 949, 950, 65001, 1250, 1251, 1252, 1253, 1254,
                       1255, 1256, 1257, 1258, 874, 28591, 20127}) {
    EXPECT_EQ(VeskSetMultiByteCodePage(codePage), 0) << codePage;
    EXPECT_EQ(VeskGetMultiByteCodePage(), codePage);
    ASSERT_NE(VeskGetCodePageInfo(codePage), nullptr) << codePage;
    EXPECT_EQ(VeskGetCodePageInfo(codePage)->codePage, codePage);
  }
}

TEST(CodePage, UnsupportedCodePageChangesNothing) {
  CodePageScope scope(932);
  for (int codePage : {0, 1, -1, 437, 1200, 1201, 20932, 51949, 65000, 99999}) {
    EXPECT_EQ(VeskSetMultiByteCodePage(codePage), -1) << codePage;
    EXPECT_EQ(VeskGetMultiByteCodePage(), 932) << codePage;
    EXPECT_EQ(VeskGetCodePageInfo(codePage), nullptr) << codePage;
  }
}

#if !defined(_WIN32)  // the platform's iconv is the reference here
// For every double-byte code page: each byte that iconv reads as the start
// of a longer character is a lead byte in our table.
TEST(CodePage, DoubleByteLeadBytesAgreeWithIconv) {
  const struct {
    int codePage;
    const char* iconvName;
  } pages[] = {{932, "CP932"}, {936, "CP936"}, {949, "CP949"}, {950, "CP950"}};
  for (const auto& page : pages) {
    const VeskCodePageInfo* info = VeskGetCodePageInfo(page.codePage);
    ASSERT_NE(info, nullptr);
    iconv_t cd = iconv_open("UTF-8", page.iconvName);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
        << page.iconvName;
    int leads = 0;
    for (int b = 0; b < 256; ++b) {
      char in[1] = {static_cast<char>(b)};
      char out[16];
      char* inPtr = in;
      char* outPtr = out;
      std::size_t inLeft = 1;
      std::size_t outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
      if (result == static_cast<std::size_t>(-1) && errno == EINVAL) {
        ++leads;
        EXPECT_TRUE(info->kind[b] & VESK_KIND_LEAD)
            << page.codePage << ": byte " << b << " starts a character";
        EXPECT_EQ(info->length[b], 2) << page.codePage << ": byte " << b;
      }
    }
    EXPECT_GE(leads, 60) << page.codePage;
    iconv_close(cd);
  }
}
#endif

struct ByteTypeCase {
  int codePage;
  std::string text;
  std::size_t offset;
  int type;
  std::size_t start;
};

TEST(CodePage, ByteTypesFollowTheRunTime) {
  const ByteTypeCase cases[] = {
      // Shift_JIS: "表" is 95 5C, the 5C a trail byte, not a backslash.
      {932, "a\x95\x5C", 0, VESK_BYTE_SINGLE, 0},
      {932, "a\x95\x5C", 1, VESK_BYTE_LEAD, 1},
      {932, "a\x95\x5C", 2, VESK_BYTE_TRAIL, 1},
      {932, "\xB1", 0, VESK_BYTE_SINGLE, 0},      // half-width katakana
      {932, "\r\n", 0, VESK_BYTE_ILLEGAL, 0},     // control characters
      {932, "\r\n", 1, VESK_BYTE_ILLEGAL, 1},
      {932, "\x81\x0D", 1, VESK_BYTE_ILLEGAL, 1},  // a lead without a trail
      {932, "\xFD", 0, VESK_BYTE_ILLEGAL, 0},
      {932, "\x81\x81\x81", 2, VESK_BYTE_LEAD, 2},
      // GBK, UHC and Big5 each with their own trail ranges.
      {936, "\x81\x40", 1, VESK_BYTE_TRAIL, 0},
      {949, "\x81\x5B", 1, VESK_BYTE_ILLEGAL, 1},
      {949, "\x81\x61", 1, VESK_BYTE_TRAIL, 0},
      {950, "\xA4\x7F", 1, VESK_BYTE_ILLEGAL, 1},
      {950, "\xA4\xA1", 1, VESK_BYTE_TRAIL, 0},
      // UTF-8: continuation bytes are trail bytes of their character.
      {65001, "a\xE8\xA1\xA8", 1, VESK_BYTE_LEAD, 1},
      {65001, "a\xE8\xA1\xA8", 2, VESK_BYTE_TRAIL, 1},
      {65001, "a\xE8\xA1\xA8", 3, VESK_BYTE_TRAIL, 1},
      {65001, "\xA1", 0, VESK_BYTE_ILLEGAL, 0},  // a stray continuation
      {65001, "\xE8\x41", 1, VESK_BYTE_ILLEGAL, 1},
      {65001, "\xC0", 0, VESK_BYTE_ILLEGAL, 0},
      // A single-byte code page: every byte is a character.
      {1252, "\r\xE9\x81", 0, VESK_BYTE_SINGLE, 0},
      {1252, "\r\xE9\x81", 2, VESK_BYTE_SINGLE, 2},
  };
  for (const ByteTypeCase& c : cases) {
    const VeskCodePageInfo* info = VeskGetCodePageInfo(c.codePage);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(VeskGetByteType(*info, c.text.data(), c.text.size(), c.offset),
              c.type)
        << c.codePage << " [" << Hex(c.text) << "] at " << c.offset;
    EXPECT_EQ(VeskGetCharStart(*info, c.text.data(), c.text.size(), c.offset),
              c.start)
        << c.codePage << " [" << Hex(c.text) << "] at " << c.offset;
  }
}

TEST(CodePage, CharLengthNeverReachesPastTheText) {
  const VeskCodePageInfo& sjis = *VeskGetCodePageInfo(932);
  const VeskCodePageInfo& utf8 = *VeskGetCodePageInfo(65001);
  EXPECT_EQ(VeskGetCharLength(sjis, "\x95\x5C", 2, 0), 2u);
  EXPECT_EQ(VeskGetCharLength(sjis, "\x95", 1, 0), 1u);
  EXPECT_EQ(VeskGetCharLength(sjis, "\x95\x0D", 2, 0), 1u);
  EXPECT_EQ(VeskGetCharLength(utf8, "\xE8\xA1\xA8", 3, 0), 3u);
  EXPECT_EQ(VeskGetCharLength(utf8, "\xE8\xA1", 2, 0), 1u);
  EXPECT_EQ(VeskGetCharLength(utf8, "\xF0\x9F\x98\x80", 4, 0), 4u);
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct ConversionCase {
  int from;
  int to;
  std::string in;
  long result;  // replaced characters, or -1
  std::string out;
};

TEST(CodePageConverter, ConvertsReplacesAndRejects) {
  const ConversionCase cases[] = {
      {65001, 932, "\xE8\xA1\xA8", 0, "\x95\x5C"},          // 表
      {932, 65001, "\x95\x5C\x5C", 0, "\xE8\xA1\xA8\\"},    // 表 and a backslash
      {65001, 932, "a\xC3\xA9z", 1, "a?z"},                 // é has no Shift_JIS
      {65001, 1252, "\xE8\xA1\xA8\xC3\xA9", 1, "?\xE9"},
      {65001, 932, "a\xFF", -1, ""},                        // not UTF-8
      {932, 65001, "\x95", -1, ""},                         // cut in a character
      {65001, 65001, "", 0, ""},
      // Half-width katakana grow from one byte to three, past the room a
      // conversion first makes: the text still comes back whole.
      {932, 65001, std::string(64, '\xB1'), 0, Repeated("\xEF\xBD\xB1", 64)},
      {65001, 932, "\xF0\x9F\x98\x80", 1, "?"},  // beyond the BMP
#if !defined(_WIN32)  // Wine has no code page 20936
      {20936, 65001, "\xB1\xED", 0, "\xE8\xA1\xA8"},  // 表 in GB2312 proper
#endif
  };
  for (const ConversionCase& c : cases) {
    CVeskCodePageConverter converter;
    ASSERT_EQ(converter.Open(c.from, c.to), 1) << c.from << "->" << c.to;
    std::string out;
    EXPECT_EQ(converter.Convert(c.in, &out), c.result) << Hex(c.in);
    if (c.result >= 0) {
      EXPECT_EQ(Hex(out), Hex(c.out)) << Hex(c.in);
    }
  }
}

TEST(CodePageConverter, OneConverterServesManyTexts) {
  CVeskCodePageConverter converter;
  ASSERT_EQ(converter.Open(65001, 932), 1);
  std::string out;
  for (int i = 0; i < 3; ++i) {
    out.clear();
    EXPECT_EQ(converter.Convert("\xE3\x83\x95", &out), 0);  // フ
    EXPECT_EQ(Hex(out), "83 74");
  }
  std::string big(100000, 'x');
  out.clear();
  EXPECT_EQ(converter.Convert(big, &out), 0);
  EXPECT_EQ(out, big);
}

TEST(CodePageConverter, ClosedOrUnknownConvertsNothing) {
  CVeskCodePageConverter converter;
  std::string out = "kept";
  EXPECT_FALSE(converter.IsOpen());
  EXPECT_EQ(converter.Convert("x", &out), -1);
  EXPECT_EQ(converter.Open(65001, 12345), 0);
  EXPECT_FALSE(converter.IsOpen());
  ASSERT_EQ(converter.Open(65001, 932), 1);
  converter.Close();
  EXPECT_EQ(converter.Convert("x", &out), -1);
}

}  // namespace

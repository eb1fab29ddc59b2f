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

// Whether the platform converts from and to `codePage` (Wine has no code
// page 51949, which Windows has).
bool PlatformConverts(int codePage) {
  CVeskCodePageConverter converter;
  return converter.Open(VESK_CP_UTF8, codePage) == 1;
}

TEST(CodePage, SupportedCodePagesCanBeSet) {
  CodePageScope scope(65001);
  for (int codePage : {932, 936, 949, 950, 20932, 51949, 65001, 1250, 1251, 1252,
                       1253, 1254, 1255, 1256, 1257, 1258, 874, 28591, 20127}) {
    if (!PlatformConverts(codePage)) {
      EXPECT_EQ(codePage, 51949) << "the platform converts every other one";
      continue;
    }
    EXPECT_EQ(VeskSetMultiByteCodePage(codePage), 0) << codePage;
    EXPECT_EQ(VeskGetMultiByteCodePage(), codePage);
    ASSERT_NE(VeskGetCodePageInfo(codePage), nullptr) << codePage;
    EXPECT_EQ(VeskGetCodePageInfo(codePage)->codePage, codePage);
  }
}

TEST(CodePage, UnsupportedCodePageChangesNothing) {
  CodePageScope scope(932);
  for (int codePage : {0, 1, -1, 437, 1200, 1201, 51932, 65000, 99999}) {
    EXPECT_EQ(VeskSetMultiByteCodePage(codePage), -1) << codePage;
    EXPECT_EQ(VeskGetMultiByteCodePage(), 932) << codePage;
    EXPECT_EQ(VeskGetCodePageInfo(codePage), nullptr) << codePage;
  }
}

#if !defined(_WIN32)  // the platform's iconv is the reference here
// iconv's verdict on `bytes` alone: 0 a whole character (or several), 1 the
// start of a longer one, -1 no character.
int IconvReads(iconv_t cd, const std::string& bytes) {
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char out[32];
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) return 0;
  return errno == EINVAL ? 1 : -1;
}

// For every multibyte code page, against iconv: each byte that starts a
// longer character is a lead byte of the table, of the length iconv reads;
// each byte that continues one is a trail byte of the table, so that no
// character is ever taken for less than it is.
TEST(CodePage, MultiByteTablesAgreeWithIconv) {
  const struct {
    int codePage;
    const char* iconvName;
    int leads;  // at least
  } pages[] = {{932, "CP932", 50},   {936, "CP936", 120},   {949, "CP949", 120},
               {950, "CP950", 85},   {20932, "EUC-JP", 75},  {51949, "EUC-KR", 85}};
  for (const auto& page : pages) {
    const VeskCodePageInfo* info = VeskGetCodePageInfo(page.codePage);
    ASSERT_NE(info, nullptr);
    iconv_t cd = iconv_open("UTF-8", page.iconvName);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
        << page.iconvName;
    int leads = 0;
    for (int b = 0; b < 256; ++b) {
      std::string bytes(1, static_cast<char>(b));
      // Longer while iconv still waits for more, by a byte it takes there.
      while (IconvReads(cd, bytes) == 1) {
        int t = 0x40;
        while (t < 256 && IconvReads(cd, bytes + static_cast<char>(t)) < 0) ++t;
        if (t == 256) break;
        bytes += static_cast<char>(t);
      }
      // Only a byte that starts some character counts: iconv waits after
      // a few that start none (0xA0 in EUC-JP, for one).
      if (bytes.size() == 1 || IconvReads(cd, bytes) != 0) continue;
      ++leads;
      EXPECT_TRUE(info->kind[b] & VESK_KIND_LEAD)
          << page.codePage << ": byte " << b << " starts a character";
      EXPECT_EQ(info->length[b], bytes.size()) << page.codePage << ": byte " << b;
      for (int t = 0; t < 256; ++t) {
        if (IconvReads(cd, std::string(1, static_cast<char>(b)) + static_cast<char>(t)) >= 0) {
          EXPECT_TRUE((info->kind[t] & VESK_KIND_TRAIL) && t <= info->lastTrail[b])
              << page.codePage << ": byte " << t << " follows " << b;
        }
      }
    }
    EXPECT_GE(leads, page.leads) << page.codePage;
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
      // EUC-JP: two bytes of 0xA1 to 0xFE; 0x8E and a half-width katakana;
      // 0x8F and two more bytes (JIS X 0212). EUC-KR: two bytes.
      {20932, "a\xC9\xBD", 2, VESK_BYTE_TRAIL, 1},     // 表
      {20932, "\x8E\xB1", 0, VESK_BYTE_LEAD, 0},        // ｱ
      {20932, "\x8E\xB1", 1, VESK_BYTE_TRAIL, 0},
      {20932, "\x8F\xB0\xA1", 1, VESK_BYTE_TRAIL, 0},  // 丂
      {20932, "\x8F\xB0\xA1", 2, VESK_BYTE_TRAIL, 0},
      {20932, "\x8F\xB0\xA1\xC9", 3, VESK_BYTE_LEAD, 3},
      {20932, "\x8F\xB0\x41", 2, VESK_BYTE_ILLEGAL, 2},
      {20932, "\x8E\x41", 1, VESK_BYTE_ILLEGAL, 1},
      {20932, "\x8E\xDF", 1, VESK_BYTE_TRAIL, 0},     // the last katakana
      {20932, "\x8E\xE0", 1, VESK_BYTE_ILLEGAL, 1},   // past them
      {20932, "\x8E\xE0\xA1", 2, VESK_BYTE_LEAD, 2},  // E0 broke off, starts nothing
      {20932, "\xA0", 0, VESK_BYTE_ILLEGAL, 0},
      {20932, "\r\n", 1, VESK_BYTE_ILLEGAL, 1},
      {51949, "\xB0\xA1", 1, VESK_BYTE_TRAIL, 0},      // 가
      {51949, "\x81\x41", 0, VESK_BYTE_ILLEGAL, 0},    // UHC's, not EUC-KR's
      {51949, "\xB0\x41", 1, VESK_BYTE_ILLEGAL, 1},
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
  const VeskCodePageInfo& eucJp = *VeskGetCodePageInfo(20932);
  EXPECT_EQ(VeskGetCharLength(eucJp, "\x8F\xB0\xA1", 3, 0), 3u);
  EXPECT_EQ(VeskGetCharLength(eucJp, "\x8F\xB0", 2, 0), 1u);
  EXPECT_EQ(VeskGetCharLength(eucJp, "\x8E\xB1", 2, 0), 2u);
  EXPECT_EQ(VeskGetCharLength(eucJp, "\x8E\xE0", 2, 0), 1u);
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
      // To UTF-16 of either order; a character beyond the BMP as a pair.
      {65001, 1200, "A\xE8\xA1\xA8\xF0\x9F\x98\x80", 0,
       std::string("A\x00\x68\x88\x3D\xD8\x00\xDE", 8)},
      {65001, 1201, "A\xE8\xA1\xA8", 0, std::string("\x00" "A\x88\x68", 4)},
#if !defined(_WIN32)  // Wine has no code page 20936
      {20936, 65001, "\xB1\xED", 0, "\xE8\xA1\xA8"},  // 表 in GB2312 proper
#endif
      // EUC-JP and EUC-KR, both ways.
      {65001, 20932, "\xE8\xA1\xA8\xEF\xBD\xB1", 0, "\xC9\xBD\x8E\xB1"},  // 表ｱ
      {20932, 65001, "\xC9\xBD\x8E\xB1", 0, "\xE8\xA1\xA8\xEF\xBD\xB1"},
      {65001, 20932, "a\xEA\xB0\x80", 1, "a?"},  // 가: no Hangul in EUC-JP
#if !defined(_WIN32)  // Wine's code page 20932 has no JIS X 0212
      {65001, 20932, "\xC3\xA9", 0, "\x8F\xAB\xB1"},  // é, in three bytes
      {20932, 65001, "\x8F\xB0\xA1", 0, "\xE4\xB8\x82"},  // 丂
#endif
      {20932, 65001, "\x8E\xE0", -1, ""},
      {65001, 51949, "\xEA\xB0\x80", 0, "\xB0\xA1"},   // 가
      {51949, 65001, "\xB0\xA1", 0, "\xEA\xB0\x80"},
      {65001, 51949, "\xEA\xB0\x82", 1, "?"},            // 갂: UHC has it, EUC-KR not
  };
  for (const ConversionCase& c : cases) {
    if (!PlatformConverts(c.from) || !PlatformConverts(c.to)) {
      EXPECT_TRUE(c.from == 51949 || c.to == 51949) << c.from << "->" << c.to;
      continue;
    }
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

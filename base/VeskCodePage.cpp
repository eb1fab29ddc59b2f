// The process code page and the byte table of each supported host code
// page.
//
// The tables follow the C run-time's _mbsbtype: under a double-byte code
// page a byte is a lead byte, a trail byte (only after a lead), a printable
// single-byte character, or illegal; control characters are illegal. Under
// UTF-8 the same classes hold for lead and continuation bytes, so that a cut
// never splits a character. Under a single-byte code page every byte is a
// single-byte character.

#include <array>

#include "VeskBase.h"
#include "VeskLocaleCodeset.h"
#include "VeskPlatform.h"

namespace {

struct Range {
  unsigned char first;
  unsigned char last;
};

constexpr void Mark(VeskCodePageInfo& info, Range range, unsigned char kind,
                    unsigned char length) {
  for (int b = range.first; b <= range.last; ++b) {
    info.kind[b] |= kind;
    if (kind & VESK_KIND_LEAD) info.length[b] = length;
  }
}

// A table of nothing yet: every byte one long, and a lead byte, once there
// is one, taking every trail byte.
constexpr VeskCodePageInfo Blank(int codePage) {
  VeskCodePageInfo info{codePage, {}, {}, {}};
  for (auto& length : info.length) length = 1;
  for (auto& last : info.lastTrail) last = 0xFF;
  return info;
}

constexpr VeskCodePageInfo SingleByte(int codePage) {
  VeskCodePageInfo info = Blank(codePage);
  Mark(info, {0x00, 0xFF}, VESK_KIND_SINGLE, 1);
  return info;
}

template <std::size_t NSingle, std::size_t NLead, std::size_t NTrail>
constexpr VeskCodePageInfo DoubleByte(int codePage,
                                      const Range (&single)[NSingle],
                                      const Range (&lead)[NLead],
                                      const Range (&trail)[NTrail]) {
  VeskCodePageInfo info = Blank(codePage);
  for (Range r : single) Mark(info, r, VESK_KIND_SINGLE, 1);
  for (Range r : lead) Mark(info, r, VESK_KIND_LEAD, 2);
  for (Range r : trail) Mark(info, r, VESK_KIND_TRAIL, 1);
  return info;
}

constexpr VeskCodePageInfo Utf8() {
  VeskCodePageInfo info = Blank(65001);
  Mark(info, {0x20, 0x7E}, VESK_KIND_SINGLE, 1);
  Mark(info, {0x80, 0xBF}, VESK_KIND_TRAIL, 1);
  Mark(info, {0xC2, 0xDF}, VESK_KIND_LEAD, 2);
  Mark(info, {0xE0, 0xEF}, VESK_KIND_LEAD, 3);
  Mark(info, {0xF0, 0xF4}, VESK_KIND_LEAD, 4);
  return info;
}

// EUC-JP (code page 20932): JIS X 0208 in two bytes of 0xA1 to 0xFE;
// half-width katakana as 0x8E and one byte of 0xA1 to 0xDF; JIS X 0212 as
// 0x8F and two bytes of 0xA1 to 0xFE.
constexpr VeskCodePageInfo EucJp() {
  VeskCodePageInfo info = Blank(VESK_CP_EUC_JP);
  Mark(info, {0x20, 0x7E}, VESK_KIND_SINGLE, 1);
  Mark(info, {0xA1, 0xFE}, VESK_KIND_LEAD, 2);
  Mark(info, {0x8E, 0x8E}, VESK_KIND_LEAD, 2);
  Mark(info, {0x8F, 0x8F}, VESK_KIND_LEAD, 3);
  Mark(info, {0xA1, 0xFE}, VESK_KIND_TRAIL, 1);
  info.lastTrail[0x8E] = 0xDF;
  return info;
}

constexpr Range kPrintableAscii[] = {{0x20, 0x7E}};

const std::array<VeskCodePageInfo, 17> kTables = {
    // Shift_JIS as Microsoft maps it: half-width katakana are single bytes.
    DoubleByte(932, {{0x20, 0x7E}, {0xA1, 0xDF}}, {{0x81, 0x9F}, {0xE0, 0xFC}},
               {{0x40, 0x7E}, {0x80, 0xFC}}),
    // GBK: 0x80 is the euro sign.
    DoubleByte(936, {{0x20, 0x7E}, {0x80, 0x80}}, {{0x81, 0xFE}},
               {{0x40, 0x7E}, {0x80, 0xFE}}),
    // Unified Hangul Code.
    DoubleByte(949, kPrintableAscii, {{0x81, 0xFE}},
               {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}}),
    // Big5.
    DoubleByte(950, kPrintableAscii, {{0x81, 0xFE}},
               {{0x40, 0x7E}, {0xA1, 0xFE}}),
    EucJp(),
    // EUC-KR: KS X 1001 in two bytes of 0xA1 to 0xFE, nothing else (UHC,
    // code page 949, is its superset).
    DoubleByte(VESK_CP_EUC_KR, kPrintableAscii, {{0xA1, 0xFE}}, {{0xA1, 0xFE}}),
    Utf8(),
    SingleByte(874),
    SingleByte(1250),
    SingleByte(1251),
    SingleByte(1252),
    SingleByte(1253),
    SingleByte(1254),
    SingleByte(1255),
    SingleByte(1256),
    SingleByte(1257),
    SingleByte(1258),
};

const VeskCodePageInfo kLatin1 = SingleByte(28591);
const VeskCodePageInfo kAscii = SingleByte(20127);

}  // namespace

const VeskCodePageInfo* VeskGetCodePageInfo(int codePage) {
  if (codePage == kLatin1.codePage) return &kLatin1;
  if (codePage == kAscii.codePage) return &kAscii;
  for (const VeskCodePageInfo& info : kTables) {
    if (info.codePage == codePage) return &info;
  }
  return nullptr;
}

int VeskGetMultiByteCodePage() { return vesk::platform::GetProcessCodePage(); }

const char* VeskUnsupportedLocaleCodeset() {
  return vesk::platform::UnsupportedLocaleCodeset();
}

int VeskSetMultiByteCodePage(int codePage) {
  if (VeskGetCodePageInfo(codePage) == nullptr) return -1;
  return vesk::platform::SetProcessCodePage(codePage) ? 0 : -1;
}

namespace {

struct ByteScan {
  int type;           // VESK_BYTE_TYPE of the byte at the offset
  std::size_t start;  // where its character starts
};

// The _mbsbtype scan from the start of the text up to `offset`.
ByteScan Scan(const VeskCodePageInfo& info, const char* text,
              std::size_t size, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  ByteScan scan{VESK_BYTE_ILLEGAL, 0};
  std::size_t pending = 0;  // trail bytes still owed to the last lead byte
  unsigned char lastTrail = 0xFF;  // the highest of them that lead takes
  for (std::size_t i = 0; i <= offset && i < size; ++i) {
    unsigned char kind = info.kind[bytes[i]];
    if (pending > 0) {
      if ((kind & VESK_KIND_TRAIL) && bytes[i] <= lastTrail) {
        scan.type = VESK_BYTE_TRAIL;
        --pending;
      } else {
        // A byte that breaks off a character is illegal there.
        pending = 0;
        scan = {VESK_BYTE_ILLEGAL, i};
      }
      continue;
    }
    scan.start = i;
    if (kind & VESK_KIND_LEAD) {
      scan.type = VESK_BYTE_LEAD;
      pending = info.length[bytes[i]] - 1u;
      lastTrail = info.lastTrail[bytes[i]];
    } else if (kind & VESK_KIND_SINGLE) {
      scan.type = VESK_BYTE_SINGLE;
    } else {
      scan.type = VESK_BYTE_ILLEGAL;
    }
  }
  return scan;
}

}  // namespace

int VeskGetByteType(const VeskCodePageInfo& info, const char* text,
                    std::size_t size, std::size_t offset) {
  return Scan(info, text, size, offset).type;
}

std::size_t VeskGetCharStart(const VeskCodePageInfo& info, const char* text,
                             std::size_t size, std::size_t offset) {
  return Scan(info, text, size, offset).start;
}

std::size_t VeskGetCharLength(const VeskCodePageInfo& info, const char* text,
                              std::size_t size, std::size_t pos) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (!(info.kind[bytes[pos]] & VESK_KIND_LEAD)) return 1;
  std::size_t length = info.length[bytes[pos]];
  std::size_t n = 1;
  while (n < length && pos + n < size &&
         (info.kind[bytes[pos + n]] & VESK_KIND_TRAIL) &&
         bytes[pos + n] <= info.lastTrail[bytes[pos]]) {
    ++n;
  }
  return n == length ? n : 1;
}

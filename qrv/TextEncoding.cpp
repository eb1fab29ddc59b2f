// Encoding detection and decoding of localisation files.
//
// The parser reads bytes as they are. That is right for UTF-8, and also for
// the host's own multibyte code page, whose later bytes never fall below
// 0x40 and so never look like markup. Such files are only checked, in
// place. A file in any other encoding is decoded to UTF-8 once, before
// parsing; the tag reader then converts each string it hands out.

#include "TextEncoding.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "VeskBase.h"

namespace vesk::qrv {
namespace {

// ---------------------------------------------------------------------------
// Encoding names.

struct EncodingName {
  const char* name;
  int codePage;
};

// The names of the XML declaration and the code pages that read them. Both
// Shift_JIS and its Windows names read with Microsoft's mapping, in which
// 0x5C is the backslash that the files mean. GB2312 reads as GBK, its
// superset, as Windows does. windows-125x, cp125x and ISO-8859-n are
// recognised by their number, below.
constexpr EncodingName kEncodingNames[] = {
    {"UTF-8", VESK_CP_UTF8},
    {"UTF8", VESK_CP_UTF8},
    {"UTF-16", VESK_CP_UTF16LE},
    {"UTF-16LE", VESK_CP_UTF16LE},
    {"UTF-16BE", VESK_CP_UTF16BE},
    {"Shift_JIS", VESK_CP_SHIFT_JIS},
    {"Shift-JIS", VESK_CP_SHIFT_JIS},
    {"MS_Kanji", VESK_CP_SHIFT_JIS},
    {"csShiftJIS", VESK_CP_SHIFT_JIS},
    {"Windows-31J", VESK_CP_SHIFT_JIS},
    {"csWindows31J", VESK_CP_SHIFT_JIS},
    {"CP932", VESK_CP_SHIFT_JIS},
    {"MS932", VESK_CP_SHIFT_JIS},
    {"windows-932", VESK_CP_SHIFT_JIS},
    {"SJIS", VESK_CP_SHIFT_JIS},
    {"x-sjis", VESK_CP_SHIFT_JIS},
    {"EUC-JP", VESK_CP_EUC_JP},
    {"csEUCPkdFmtJapanese", VESK_CP_EUC_JP},
    {"Extended_UNIX_Code_Packed_Format_for_Japanese", VESK_CP_EUC_JP},
    {"x-euc-jp", VESK_CP_EUC_JP},
    {"GBK", VESK_CP_GBK},
    {"CP936", VESK_CP_GBK},
    {"MS936", VESK_CP_GBK},
    {"windows-936", VESK_CP_GBK},
    {"GB2312", VESK_CP_GBK},
    {"csGB2312", VESK_CP_GBK},
    {"EUC-CN", VESK_CP_GBK},
    {"Big5", VESK_CP_BIG5},
    {"csBig5", VESK_CP_BIG5},
    {"CP950", VESK_CP_BIG5},
    {"windows-950", VESK_CP_BIG5},
    {"EUC-KR", VESK_CP_EUC_KR},
    {"csEUCKR", VESK_CP_EUC_KR},
    {"CP949", VESK_CP_UHC},
    {"UHC", VESK_CP_UHC},
    {"windows-949", VESK_CP_UHC},
    {"ks_c_5601-1987", VESK_CP_UHC},
    {"windows-874", 874},
    {"CP874", 874},
    {"US-ASCII", VESK_CP_US_ASCII},
    {"ASCII", VESK_CP_US_ASCII},
    {"ANSI_X3.4-1968", VESK_CP_US_ASCII},
    {"csASCII", VESK_CP_US_ASCII},
    {"ISO646-US", VESK_CP_US_ASCII},
    {"latin1", VESK_CP_ISO_8859_1},
};

// The number after `prefix` in `name`, when `name` is `prefix` and 1 to 4
// digits without a leading zero; else -1.
int NumberAfter(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 4 ||
      !VeskEqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix) ||
      name[prefix.size()] == '0') {
    return -1;
  }
  int number = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// ---------------------------------------------------------------------------
// The XML declaration.

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

enum class Declaration { kNone, kEncoding, kMalformed };

// Reads the XML declaration at the start of `text`, in an encoding whose
// ASCII characters are ASCII bytes. kEncoding and *encoding when it names
// one; kNone when there is no declaration or it names no encoding.
Declaration ReadDeclaration(std::string_view text, std::string_view* encoding) {
  constexpr std::string_view kOpen = "<?xml";
  if (text.size() <= kOpen.size() || text.substr(0, kOpen.size()) != kOpen ||
      !IsSpace(text[kOpen.size()])) {
    return Declaration::kNone;
  }
  Declaration found = Declaration::kNone;
  std::size_t pos = kOpen.size();
  const auto skipSpace = [&] {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
  };
  for (;;) {
    const std::size_t before = pos;
    skipSpace();
    if (text.substr(pos, 2) == "?>") return found;
    // Pseudo-attributes stand apart from each other and from "<?xml".
    if (pos == before) return Declaration::kMalformed;
    const std::size_t nameStart = pos;
    while (pos < text.size() && IsAsciiLetter(text[pos])) ++pos;
    const std::string_view name = text.substr(nameStart, pos - nameStart);
    skipSpace();
    if (name.empty() || pos >= text.size() || text[pos] != '=') {
      return Declaration::kMalformed;
    }
    ++pos;
    skipSpace();
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) {
      return Declaration::kMalformed;
    }
    const std::size_t close = text.find(text[pos], pos + 1);
    if (close == std::string_view::npos) return Declaration::kMalformed;
    if (name == "encoding") {
      *encoding = text.substr(pos + 1, close - pos - 1);
      found = Declaration::kEncoding;
    }
    pos = close + 1;
  }
}

bool IsUtf16(int codePage) {
  return codePage == VESK_CP_UTF16LE || codePage == VESK_CP_UTF16BE;
}

// ---------------------------------------------------------------------------
// Checking text in place.

// `word` as loaded from little-endian bytes.
std::uint32_t Le32(std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    return (word >> 24) | (word >> 8 & 0xFF00u) | (word << 8 & 0xFF0000u) | (word << 24);
  }
  return word;
}

std::uint64_t Le64(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    return std::uint64_t{Le32(static_cast<std::uint32_t>(word))} << 32 |
           Le32(static_cast<std::uint32_t>(word >> 32));
  }
  return word;
}

// The high bit of each byte of a word.
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// True when a byte of `word` is at or above 0x80 or is NUL: the sum of the
// high bits and of the borrows that subtracting 1 from each byte leaves in
// a zero byte's high bit.
constexpr bool HasHighOrNul(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  return ((word | ((word - kOnes) & ~word)) & kHighBits) != 0;
}

// Where the first byte at or after `from` is that is not an ASCII character
// other than NUL: a byte at or above 0x80, or a NUL (which no XML text
// holds). text.size() when there is none. Markup is ASCII, so the checks
// below skip runs of it sixteen bytes at a time, and find a NUL on the way
// instead of in a pass of their own.
std::size_t SkipAscii(std::string_view text, std::size_t from = 0) {
  const char* p = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
  for (; i + 16 <= size; i += 16) {
    std::uint64_t first;
    std::uint64_t second;
    std::memcpy(&first, p + i, sizeof first);
    std::memcpy(&second, p + i + 8, sizeof second);
    if (HasHighOrNul(first) || HasHighOrNul(second)) break;
  }
  for (; i < size; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (b >= 0x80 || b == 0) return i;
  }
  return size;
}

// True when `text` is well-formed UTF-8 without a NUL: shortest forms only,
// no surrogates, nothing above U+10FFFF. A character is checked whole from
// one load of its bytes: the bit pattern of the sequence, then the range of
// the code point.
bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      if (b == 0) return false;
      i = SkipAscii(text, i + 1);
      continue;
    }
    // The next four bytes, first byte lowest; zeros past the end, which no
    // continuation byte matches.
    std::uint32_t w = 0;
    if (size - i >= 4) {
      std::memcpy(&w, p + i, sizeof w);
      w = Le32(w);
    } else {
      for (std::size_t k = 0; k < size - i; ++k) w |= std::uint32_t{p[i + k]} << (8 * k);
    }
    if ((w & 0x00C0C0F0u) == 0x008080E0u) {  // three bytes: most CJK text
      // E0 80..9F is a shorter form, ED A0..BF a surrogate.
      const std::uint32_t head = w & 0xE0FFu;
      if (head == 0x80E0u || head == 0xA0EDu) return false;
      i += 3;
      // CJK text runs on in characters of three bytes: check them two at a
      // time, from one load of eight bytes, while the next two are such.
      while (size - i >= 8) {
        std::uint64_t pair;
        std::memcpy(&pair, p + i, sizeof pair);
        pair = Le64(pair);
        if ((pair & 0x0000C0C0F0C0C0F0u) != 0x00008080E08080E0u) break;
        const auto first = static_cast<std::uint32_t>(pair) & 0xE0FFu;
        const auto second = static_cast<std::uint32_t>(pair >> 24) & 0xE0FFu;
        if (first == 0x80E0u || first == 0xA0EDu || second == 0x80E0u ||
            second == 0xA0EDu) {
          return false;
        }
        i += 6;
      }
    } else if ((w & 0xC0E0u) == 0x80C0u) {  // two bytes
      if (b < 0xC2) return false;
      i += 2;
    } else if ((w & 0xC0C0C0F8u) == 0x808080F0u) {  // four bytes
      const std::uint32_t c = (w & 0x07u) << 18 | (w & 0x3F00u) << 4 |
                              (w & 0x3F0000u) >> 10 | (w & 0x3F000000u) >> 24;
      if (c < 0x10000 || c > 0x10FFFF) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Which byte sequences are characters of one host code page, as the
// platform's conversion reads them, so that a file in the host's code page
// is checked in place by the same rule that decodes it elsewhere. Built
// once per code page by asking the platform.
class CharTable {
 public:
  // A table for `codePage`, or null when the platform cannot read it, it
  // has characters of more than two bytes, or memory runs out. The table
  // lives as long as the process.
  static const CharTable* Of(int codePage);

  // True when `text` is characters of the code page, none of them NUL.
  bool IsValid(std::string_view text) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
      const unsigned char b = p[i];
      if (m_lead[b]) {
        if (i + 1 == size || !IsPair(b, p[i + 1])) return false;
        i += 2;
      } else if (b < 0x80) {
        if (b == 0) return false;
        i = SkipAscii(text, i + 1);
      } else if (m_single[b]) {
        ++i;
      } else {
        return false;
      }
    }
    return true;
  }

 private:
  bool Build(int codePage);
  void ProbePairs(CVeskCodePageConverter& converter, unsigned char lead,
                  const unsigned char* trails, std::size_t count);

  bool IsPair(unsigned char lead, unsigned char trail) const {
    return (m_pairs[lead][trail >> 3] >> (trail & 7)) & 1u;
  }

  int m_codePage = 0;
  bool m_single[256] = {};
  bool m_lead[256] = {};
  unsigned char m_pairs[256][32] = {};  // bit t of row l: l t is a character
};

bool CharTable::Build(int codePage) {
  const VeskCodePageInfo* info = VeskGetCodePageInfo(codePage);
  CVeskCodePageConverter converter;
  if (info == nullptr || !converter.Open(codePage, VESK_CP_UTF8)) return false;
  // The table knows characters of one or two bytes; a code page with longer
  // ones (EUC-JP writes JIS X 0212 in three) is decoded instead.
  for (unsigned char length : info->length) {
    if (length > 2) return false;
  }
  std::string out;
  unsigned char trails[256];
  std::size_t trailCount = 0;
  for (int b = 0; b < 256; ++b) {
    if (info->kind[b] & VESK_KIND_TRAIL) {
      trails[trailCount++] = static_cast<unsigned char>(b);
    }
  }
  for (int b = 1; b < 256; ++b) {  // NUL is never a character of XML
    const auto byte = static_cast<unsigned char>(b);
    if (info->kind[b] & VESK_KIND_LEAD) {
      m_lead[b] = true;
      ProbePairs(converter, byte, trails, trailCount);
    } else {
      const char one = static_cast<char>(byte);
      out.clear();
      m_single[b] = converter.Convert(std::string_view(&one, 1), &out) >= 0;
    }
  }
  m_codePage = codePage;
  return true;
}

// Marks which of lead + trails[i] are characters. A row is mostly whole, so
// it is tried at once and split only where it fails.
void CharTable::ProbePairs(CVeskCodePageConverter& converter,
                           unsigned char lead, const unsigned char* trails,
                           std::size_t count) {
  if (count == 0) return;
  std::string pairs;
  for (std::size_t i = 0; i < count; ++i) {
    pairs += static_cast<char>(lead);
    pairs += static_cast<char>(trails[i]);
  }
  std::string out;
  if (converter.Convert(pairs, &out) >= 0) {
    for (std::size_t i = 0; i < count; ++i) {
      m_pairs[lead][trails[i] >> 3] |=
          static_cast<unsigned char>(1u << (trails[i] & 7));
    }
    return;
  }
  if (count == 1) return;
  ProbePairs(converter, lead, trails, count / 2);
  ProbePairs(converter, lead, trails + count / 2, count - count / 2);
}

const CharTable* CharTable::Of(int codePage) {
  // Hosts use one code page or a few; the tables are kept for the process.
  static std::unique_ptr<CharTable> tables[24];
  for (const auto& table : tables) {
    if (table && table->m_codePage == codePage) return table.get();
  }
  for (auto& table : tables) {
    if (table) continue;
    std::unique_ptr<CharTable> built(new (std::nothrow) CharTable);
    if (!built || !built->Build(codePage)) return nullptr;
    table = std::move(built);
    return table.get();
  }
  return nullptr;  // more code pages than the platform supports: not reached
}

// True when `text` holds a character reference to a character beyond
// ASCII. The parser writes such a character in UTF-8, so a text with one is
// handed to it in UTF-8 only.
bool HasNonAsciiReference(std::string_view text) {
  for (std::size_t pos = text.find("&#"); pos != std::string_view::npos;
       pos = text.find("&#", pos + 2)) {
    std::size_t i = pos + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    for (std::uint32_t value = 0; i < text.size(); ++i) {
      const char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (hex && VeskAsciiLower(c) >= 'a' && VeskAsciiLower(c) <= 'f') {
        digit = VeskAsciiLower(c) - 'a' + 10;
      } else {
        break;
      }
      value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
      if (value >= 0x80) return true;
    }
  }
  return false;
}

// The code page in which text of plain ASCII is handed to the parser: the
// host's, where it is one we know (every one of them reads ASCII as ASCII),
// so that nothing needs converting; else UTF-8, which ASCII also is.
int AsciiContentCodePage(std::string_view text, int hostCodePage) {
  return VeskGetCodePageInfo(hostCodePage) != nullptr &&
                 !HasNonAsciiReference(text)
             ? hostCodePage
             : VESK_CP_UTF8;
}

bool HasNul(std::string_view text) {
  return std::memchr(text.data(), 0, text.size()) != nullptr;
}

// Replaces *bytes, from `offset` on, by their text decoded from `codePage`
// to UTF-8.
bool DecodeToUtf8(TextBuffer* bytes, std::size_t offset, int codePage,
                  int hostCodePage, int* contentCodePage) {
  CVeskCodePageConverter converter;
  if (!converter.Open(codePage, VESK_CP_UTF8)) return false;
  std::string text;
  if (converter.Convert(bytes->View().substr(offset), &text) < 0 ||
      HasNul(text)) {
    return false;
  }
  *contentCodePage = IsAscii(text) ? AsciiContentCodePage(text, hostCodePage)
                                   : VESK_CP_UTF8;
  *bytes = TextBuffer(std::move(text));
  return true;
}

}  // namespace

bool IsAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t i = 0;
  std::uint64_t bits = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    bits |= word;
    if (bits & kHighBits) return false;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(p[i]);
  return (bits & 0x80u) == 0;
}

int CodePageOfEncodingName(std::string_view name) {
  for (const EncodingName& entry : kEncodingNames) {
    if (VeskEqualsIgnoringAsciiCase(name, entry.name)) return entry.codePage;
  }
  for (std::string_view prefix : {"windows-", "cp"}) {
    const int number = NumberAfter(name, prefix);
    if (number >= 1250 && number <= 1258) return number;
  }
  // ISO-8859-n is code page 28590 + n; there is no part 12.
  for (std::string_view prefix : {"ISO-8859-", "ISO_8859-", "ISO8859-"}) {
    const int part = NumberAfter(name, prefix);
    if (part >= 1 && part <= 15 && part != 12) return 28590 + part;
  }
  return 0;
}

DetectedEncoding DetectEncoding(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u;
  };
  if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    return {VESK_CP_UTF8, 3};
  }
  if (byte(0) == 0xFF && byte(1) == 0xFE) return {VESK_CP_UTF16LE, 2};
  if (byte(0) == 0xFE && byte(1) == 0xFF) return {VESK_CP_UTF16BE, 2};
  // Without a mark, the "<" that starts every document shows UTF-16.
  if (byte(0) == 0x3C && byte(1) == 0x00) return {VESK_CP_UTF16LE, 0};
  if (byte(0) == 0x00 && byte(1) == 0x3C) return {VESK_CP_UTF16BE, 0};
  std::string_view name;
  switch (ReadDeclaration(bytes, &name)) {
    case Declaration::kNone: return {VESK_CP_UTF8, 0};
    case Declaration::kMalformed: return {0, 0};
    case Declaration::kEncoding: break;
  }
  const int codePage = CodePageOfEncodingName(name);
  // A declaration read byte by byte cannot be in UTF-16.
  return {IsUtf16(codePage) ? 0 : codePage, 0};
}

bool PrepareContent(TextBuffer* bytes, int hostCodePage,
                    int* contentCodePage) {
  const DetectedEncoding encoding = DetectEncoding(bytes->View());
  if (encoding.codePage == 0) return false;
  if (IsUtf16(encoding.codePage)) {
    return DecodeToUtf8(bytes, encoding.bomSize, encoding.codePage,
                        hostCodePage, contentCodePage);
  }
  // A UTF-8 mark stays ahead of the text; the parser steps over it.
  std::string_view text = bytes->View();
  text.remove_prefix(encoding.bomSize);
  // The checks below all stop at a NUL, and fail on it.
  const std::size_t firstOther = SkipAscii(text);
  if (firstOther == text.size()) {
    *contentCodePage = AsciiContentCodePage(text, hostCodePage);
    return true;
  }
  const std::string_view rest = text.substr(firstOther);
  switch (encoding.codePage) {
    case VESK_CP_US_ASCII:
      return false;
    case VESK_CP_UTF8:
      if (!IsValidUtf8(rest)) return false;
      *contentCodePage = VESK_CP_UTF8;
      return true;
    default:
      break;
  }
  if (encoding.codePage == hostCodePage && !HasNonAsciiReference(text)) {
    if (const CharTable* table = CharTable::Of(hostCodePage)) {
      if (!table->IsValid(rest)) return false;
      *contentCodePage = hostCodePage;
      return true;
    }
  }
  return DecodeToUtf8(bytes, 0, encoding.codePage, hostCodePage,
                      contentCodePage);
}

}  // namespace vesk::qrv

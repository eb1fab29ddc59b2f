// Encoding detection and conversion, from hostile bytes: the bytes are a
// file as the tag reader gets it, prepared for the parser under several
// host code pages, and the text that comes out is converted back.
//
// - A file prepares only in an encoding that detection names and the
//   platform decodes, or when it is plain ASCII.
// - A file either prepares under every host code page or under none, and
//   the text it comes to is the same under all of them, whether it was
//   checked in place (in the host's code page, or UTF-8) or decoded.
// - Prepared text holds no NUL and is valid in the code page it is said to
//   be in; in UTF-8 it is well-formed (shortest forms, no surrogates).
// - Valid UTF-8 converts to every host code page, and what comes out is
//   whole characters of that code page.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "TextEncoding.h"
#include "VeskBase.h"

namespace {

using vesk::qrv::DetectEncoding;
using vesk::qrv::PrepareContent;

constexpr int kPreparingHosts[] = {65001, 932, 936, 949, 950, 1252, 20127};

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// Well-formed UTF-8, read here from the definition: shortest forms only, no
// surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t value = length == 1 ? b : b & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      value = (value << 6) | (c & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// Whole characters of a host code page: every lead byte followed by the
// trail bytes its length asks for.
bool IsWhole(const VeskCodePageInfo& info, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!(info.kind[b] & VESK_KIND_LEAD)) {
      ++i;
      continue;
    }
    const std::size_t length = info.length[b];
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto trail = static_cast<unsigned char>(text[i + k]);
      if (!(info.kind[trail] & VESK_KIND_TRAIL) || trail > info.lastTrail[b]) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string WithoutMark(std::string text) {
  if (text.compare(0, 3, kUtf8Mark) == 0) text.erase(0, 3);
  return text;
}

// The prepared text in UTF-8. A UTF-8 mark may stay ahead of prepared text
// of any code page (the parser steps over it); it is not part of the text.
std::string AsUtf8(const std::string& content, int codePage, int host) {
  const std::string prepared = WithoutMark(content);
  if (codePage == VESK_CP_UTF8) {
    VESK_FUZZ_CHECK(IsUtf8(prepared),
                    "prepared as UTF-8 but not well-formed, host " + std::to_string(host));
    return prepared;
  }
  VESK_FUZZ_CHECK(codePage == host, "prepared in " + std::to_string(codePage) +
                                        " under host " + std::to_string(host));
  CVeskCodePageConverter converter;
  VESK_FUZZ_CHECK(converter.Open(codePage, VESK_CP_UTF8), std::to_string(codePage));
  std::string utf8;
  VESK_FUZZ_CHECK(converter.Convert(prepared, &utf8) == 0,
                  "prepared text is not valid in " + std::to_string(codePage));
  return utf8;
}

void CheckConversions(const std::string& utf8) {
  for (int host : vesk::fuzz::kHostCodePages) {
    if (host == VESK_CP_UTF8) continue;
    CVeskCodePageConverter converter;
    VESK_FUZZ_CHECK(converter.Open(VESK_CP_UTF8, host), std::to_string(host));
    std::string out;
    const long replaced = converter.Convert(utf8, &out);
    VESK_FUZZ_CHECK(replaced >= 0, "valid UTF-8 refused by " + std::to_string(host));
    VESK_FUZZ_CHECK(IsWhole(*VeskGetCodePageInfo(host), out),
                    "broken characters out of " + std::to_string(host));
    VESK_FUZZ_CHECK(static_cast<std::size_t>(replaced) <= utf8.size(), "replacements");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(vesk::fuzz::AsText(data, size));

  const vesk::qrv::DetectedEncoding detected = DetectEncoding(bytes);
  VESK_FUZZ_CHECK(detected.bomSize <= bytes.size(), "a mark beyond the bytes");
  // Whether the platform can decode what detection found (every one on a
  // full system; a platform may lack a converter, Wine one for EUC-KR).
  CVeskCodePageConverter decoder;
  const bool decodable =
      detected.codePage != 0 && decoder.Open(detected.codePage, VESK_CP_UTF8);

  bool first = true;
  bool prepared = false;
  std::string text;  // in UTF-8, from the first host
  for (int host : kPreparingHosts) {
    vesk::qrv::TextBuffer content{std::string(bytes)};
    int codePage = 0;
    const bool ok = PrepareContent(&content, host, &codePage);
    if (first) {
      prepared = ok;
      // Plain ASCII reads the same in every encoding detection names.
      VESK_FUZZ_CHECK(!ok || decodable ||
                          (detected.codePage != 0 && IsAscii(WithoutMark(bytes))),
                      "prepared an encoding that cannot be decoded");
    }
    VESK_FUZZ_CHECK(ok == prepared, "prepares under one host and not another, host " +
                                        std::to_string(host));
    if (ok) {
      VESK_FUZZ_CHECK(std::memchr(content.data(), 0, content.size()) == nullptr,
                      "a NUL reached the parser");
      const std::string utf8 = AsUtf8(std::string(content.View()), codePage, host);
      if (first) text = utf8;
      VESK_FUZZ_CHECK(utf8 == text,
                      "another text under host " + std::to_string(host));
    }
    first = false;
  }
  if (prepared) CheckConversions(text);
  return 0;
}

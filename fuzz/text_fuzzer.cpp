// The text rules, from hostile bytes: ExpandLineBreaks and LeftMultiByte
// under every host code page.
//
// The first byte of an input picks one more cut limit (0 to 39) beside the
// library's own 8 and 16; the rest is the text. Each result is checked
// against the properties the rules promise and against a reading of the
// rules written here from the byte tables alone:
//
// ExpandLineBreaks: the result has the text's length; it differs only where
// a backslash that starts a character is followed by "n", which became CR
// LF; under a single-byte code page that is every backslash-n; a second
// expansion changes nothing.
//
// LeftMultiByte: the result is a prefix of the text; it is at most the
// limit unless the rule keeps the text whole; a cut never ends inside a
// character; a text within the limit comes back unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::fuzz::CodePageScope;

std::string Describe(int codePage, const std::string& text, std::size_t limit) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "code page " + std::to_string(codePage) + ", limit " +
                    std::to_string(limit) + ", text";
  for (unsigned char c : text) {
    out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool Has(const VeskCodePageInfo& info, unsigned char byte, unsigned kind) {
  return (info.kind[byte] & kind) != 0;
}

// Where each character of `text` starts, read the way the run-time
// library's byte classes read a text from its first byte: a lead byte owns
// the trail bytes (none above its lastTrail) that follow it, up to its
// length; a byte that breaks off a character is illegal and starts nothing;
// an illegal byte stands alone.
// classes[i] is the class of text[i].
std::vector<int> ByteClasses(const VeskCodePageInfo& info, const std::string& text) {
  std::vector<int> classes(text.size(), VESK_BYTE_ILLEGAL);
  std::size_t owed = 0;
  unsigned char lastTrail = 0xFF;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (owed > 0) {
      if (Has(info, byte, VESK_KIND_TRAIL) && byte <= lastTrail) {
        classes[i] = VESK_BYTE_TRAIL;
        --owed;
      } else {
        owed = 0;  // illegal, and no new character
      }
    } else if (Has(info, byte, VESK_KIND_LEAD)) {
      classes[i] = VESK_BYTE_LEAD;
      owed = info.length[byte] - 1u;
      lastTrail = info.lastTrail[byte];
    } else if (Has(info, byte, VESK_KIND_SINGLE)) {
      classes[i] = VESK_BYTE_SINGLE;
    }
  }
  return classes;
}

// The cut the rule asks for: whole within the limit; else by the class of
// the byte at the limit.
std::string ExpectedCut(const VeskCodePageInfo& info, const std::string& text,
                        std::size_t limit) {
  if (text.size() <= limit) return text;
  const std::vector<int> classes = ByteClasses(info, text);
  switch (classes[limit]) {
    case VESK_BYTE_TRAIL: {
      std::size_t start = limit;
      while (classes[start] == VESK_BYTE_TRAIL) --start;
      return text.substr(0, start);
    }
    case VESK_BYTE_LEAD:
    case VESK_BYTE_SINGLE: return text.substr(0, limit);
    default: return text;
  }
}

// The expansion the rule asks for, walking the text a character at a time:
// a lead byte followed by all its trail bytes is one character; any other
// byte is one.
std::string ExpectedExpansion(const VeskCodePageInfo& info, const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      i += 2;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (Has(info, byte, VESK_KIND_LEAD)) {
      const std::size_t wanted = info.length[byte];
      std::size_t n = 1;
      while (n < wanted && i + n < text.size() &&
             Has(info, static_cast<unsigned char>(text[i + n]), VESK_KIND_TRAIL) &&
             static_cast<unsigned char>(text[i + n]) <= info.lastTrail[byte]) {
        ++n;
      }
      if (n == wanted) length = n;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

bool IsSingleByte(const VeskCodePageInfo& info) {
  for (int b = 0; b < 256; ++b) {
    if (info.kind[b] != VESK_KIND_SINGLE) return false;
  }
  return true;
}

void CheckExpansion(int codePage, const VeskCodePageInfo& info,
                    const std::string& text, const std::string& expanded) {
  const std::string where = Describe(codePage, text, 0);
  VESK_FUZZ_CHECK(expanded.size() == text.size(), where);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (expanded[i] == text[i]) continue;
    const bool lineBreak = i + 1 < text.size() && text.compare(i, 2, "\\n") == 0 &&
                           expanded.compare(i, 2, "\r\n") == 0;
    VESK_FUZZ_CHECK(lineBreak, where);
    ++i;
  }
  if (IsSingleByte(info)) {
    std::string every = text;
    for (std::size_t at = every.find("\\n"); at != std::string::npos;
         at = every.find("\\n", at + 2)) {
      every.replace(at, 2, "\r\n");
    }
    VESK_FUZZ_CHECK(expanded == every, where);
  }
  VESK_FUZZ_CHECK(expanded == ExpectedExpansion(info, text), where);
  VESK_FUZZ_CHECK(vesk::ExpandLineBreaks(expanded) == expanded, where);
}

void CheckCut(int codePage, const VeskCodePageInfo& info, const std::string& text,
              std::size_t limit) {
  const std::string cut = vesk::LeftMultiByte(text, limit);
  const std::string where = Describe(codePage, text, limit);
  VESK_FUZZ_CHECK(cut.size() <= text.size() && text.compare(0, cut.size(), cut) == 0,
                  "not a prefix: " + where);
  VESK_FUZZ_CHECK(cut.size() <= limit || cut == text, "too long: " + where);
  if (text.size() <= limit) VESK_FUZZ_CHECK(cut == text, "changed: " + where);
  if (cut.size() < text.size()) {
    VESK_FUZZ_CHECK(ByteClasses(info, text)[cut.size()] != VESK_BYTE_TRAIL,
                    "split a character: " + where);
  }
  VESK_FUZZ_CHECK(cut == ExpectedCut(info, text, limit), "wrong cut: " + where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t ownLimit = data[0] % 40u;
  const std::string text(vesk::fuzz::AsText(data + 1, size - 1));
  for (int codePage : vesk::fuzz::kHostCodePages) {
    CodePageScope scope(codePage);
    const VeskCodePageInfo* info = VeskGetCodePageInfo(codePage);
    VESK_FUZZ_CHECK(info != nullptr, std::to_string(codePage));
    const std::string expanded = vesk::ExpandLineBreaks(text);
    CheckExpansion(codePage, *info, text, expanded);
    for (std::size_t limit : {vesk::kFunctionTextLimit, vesk::kFunctionMenuLimit, ownLimit}) {
      CheckCut(codePage, *info, text, limit);
      CheckCut(codePage, *info, expanded, limit);
    }
  }
  return 0;
}

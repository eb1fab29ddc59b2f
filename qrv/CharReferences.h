// CharReferences.h: the character references of a text that XML does not
// allow, found before the parser reads the text.
//
// XML allows a reference only to a character of its own (tab, line feed,
// carriage return, U+0020 to U+D7FF, U+E000 to U+FFFD, U+10000 to
// U+10FFFF), and only as "&#" decimal digits ";" or "&#x" hexadecimal
// digits ";". A document with any other is not well-formed. Parsers differ
// in what they do with one (pugixml writes a surrogate or a control
// character as it is), so the rule is kept here, once, above both.
//
// Internal to the tag reader; part of VeskQRVEncoding, like the encoding
// checks it runs beside.

#ifndef VESK_QRV_CHAR_REFERENCES_H_
#define VESK_QRV_CHAR_REFERENCES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vesk::qrv {

// One character reference that XML does not allow.
struct BadReference {
  std::size_t offset = 0;  // where its "&#" stands
  std::size_t length = 0;  // "&#", an "x", the digits, and the ";" if any
  bool wellFormed = false; // written right, but to a character XML lacks
  std::uint32_t value = 0; // that character; 0x110000 for any beyond
};

// Stores in out[0..] the character references of `text` that XML does not
// allow, in document order, at most `most` of them, and returns how many it
// stored. `text` is what the parser reads: UTF-8 or a code page whose
// markup is ASCII. What is no reference is passed over: comments, CDATA
// sections, processing instructions, and the identifiers of a document
// type; the literals of its declarations are read, since a parser may
// expand them.
std::size_t FindBadReferences(std::string_view text, BadReference* out,
                              std::size_t most);

}  // namespace vesk::qrv

#endif  // VESK_QRV_CHAR_REFERENCES_H_

// TextEncoding.h: how the tag reader turns the bytes of a file into text
// the parser reads.
//
// Internal to the tag reader, and built as a library of its own
// (VeskQRVEncoding) so that other programs of the project, a fuzz target
// for one, can call it on bytes of their own.

#ifndef VESK_QRV_TEXT_ENCODING_H_
#define VESK_QRV_TEXT_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "TextBuffer.h"

namespace vesk::qrv {

// The encoding of a file, as XML finds it: a byte-order mark first (UTF-8,
// UTF-16LE, UTF-16BE), else the layout of "<" in UTF-16, else the encoding
// named in the XML declaration, else UTF-8.
struct DetectedEncoding {
  int codePage = 0;        // Windows code page number; 0: none we can read
  std::size_t bomSize = 0; // bytes of byte-order mark ahead of the text
};
DetectedEncoding DetectEncoding(std::string_view bytes);

// True when every byte of `text` is below 0x80. Eight bytes at a time, so
// that a long text costs little more than asking for the host's code page.
bool IsAscii(std::string_view text);

// The code page of an encoding name as it may appear in an XML declaration,
// matched without regard to case; 0 for a name we cannot decode.
int CodePageOfEncodingName(std::string_view name);

// Decides the encoding of the file bytes in *bytes and leaves in *bytes the
// text for the parser: the bytes themselves when the parser can read them
// as they are (the file is in the host's code page, or is UTF-8, or is
// plain ASCII), else the text decoded to UTF-8. *contentCodePage receives
// the code page of the result. Returns false, and leaves *bytes unspecified,
// when the encoding cannot be decoded or the bytes are not valid in it
// (a NUL character included: XML has none).
//
// Passing 65001 as the host code page asks for UTF-8 text whatever the
// file's encoding (plain ASCII excepted, which is UTF-8 as it is).
bool PrepareContent(TextBuffer* bytes, int hostCodePage,
                    int* contentCodePage);

}  // namespace vesk::qrv

#endif  // VESK_QRV_TEXT_ENCODING_H_

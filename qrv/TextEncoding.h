// TextEncoding.h: how the tag reader turns the bytes of a file into text
// the parser reads.

#ifndef VESK_QRV_TEXT_ENCODING_H_
#define VESK_QRV_TEXT_ENCODING_H_

#include <string>

namespace vesk::qrv {

// Decides the encoding of the file bytes in *bytes and leaves in *bytes the
// text for the parser: the bytes themselves when they are already in a form
// the parser reads directly (UTF-8, or the host's code page), else the text
// decoded to UTF-8. *contentCodePage receives the code page of the result.
// Returns false when the encoding cannot be decoded or the bytes are not
// valid in it.
bool PrepareContent(std::string* bytes, int hostCodePage,
                    int* contentCodePage);

}  // namespace vesk::qrv

#endif  // VESK_QRV_TEXT_ENCODING_H_

// Encoding detection: a UTF-8 byte-order mark is dropped, and the text is
// read as UTF-8.

#include "TextEncoding.h"

#include "VeskBase.h"

namespace vesk::qrv {

bool PrepareContent(std::string* bytes, int /*hostCodePage*/,
                    int* contentCodePage) {
  if (bytes->size() >= 3 && static_cast<unsigned char>((*bytes)[0]) == 0xEF &&
      static_cast<unsigned char>((*bytes)[1]) == 0xBB &&
      static_cast<unsigned char>((*bytes)[2]) == 0xBF) {
    bytes->erase(0, 3);
  }
  *contentCodePage = VESK_CP_UTF8;
  return true;
}

}  // namespace vesk::qrv

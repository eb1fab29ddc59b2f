// How a file is decoded, for the tool's messages.

#include "FileEncoding.h"

#include <algorithm>
#include <fstream>

#include "TextEncoding.h"

namespace vesktool {
namespace {

bool IsUtf16(int codePage) {
  return codePage == VESK_CP_UTF16LE || codePage == VESK_CP_UTF16BE;
}

// The encoding named by an XML declaration at the start of `text` (ASCII,
// or UTF-16 with its zero bytes dropped), or "".
std::string DeclaredEncoding(std::string_view text) {
  if (text.substr(0, 5) != "<?xml") return "";
  const std::size_t end = text.find("?>");
  const std::string_view declaration = text.substr(0, end);
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return "";
  at += 8;
  auto skipBlanks = [&] {
    while (at < declaration.size() &&
           (declaration[at] == ' ' || declaration[at] == '\t' ||
            declaration[at] == '\r' || declaration[at] == '\n')) {
      ++at;
    }
  };
  skipBlanks();
  if (at >= declaration.size() || declaration[at] != '=') return "";
  ++at;
  skipBlanks();
  if (at >= declaration.size()) return "";
  const char quote = declaration[at];
  if (quote != '"' && quote != '\'') return "";
  const std::size_t close = declaration.find(quote, at + 1);
  if (close == std::string_view::npos) return "";
  return std::string(declaration.substr(at + 1, close - at - 1));
}

}  // namespace

std::size_t CharLengthIn(int codePage, std::string_view bytes, std::size_t i) {
  const auto b = static_cast<unsigned char>(bytes[i]);
  if (b < 0x80) return 1;
  std::size_t length = 1;
  if (const VeskCodePageInfo* info = VeskGetCodePageInfo(codePage)) {
    length = VeskGetCharLength(*info, bytes.data(), bytes.size(), i);
  } else if (codePage == VESK_CP_EUC_JP) {
    length = b == 0x8F ? 3 : 2;  // JIS X 0212 takes three bytes
  } else if (codePage == VESK_CP_EUC_KR) {
    length = 2;
  }
  return std::max<std::size_t>(1, std::min(length, bytes.size() - i));
}

bool IsDoubleByteCodePage(int codePage) {
  return codePage == VESK_CP_SHIFT_JIS || codePage == VESK_CP_GBK ||
         codePage == VESK_CP_UHC || codePage == VESK_CP_BIG5 ||
         codePage == VESK_CP_EUC_JP || codePage == VESK_CP_EUC_KR;
}

std::string ReadHead(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string head;
  char buffer[1 << 16];
  while (head.size() < limit && in) {
    in.read(buffer, static_cast<std::streamsize>(
                        std::min(sizeof buffer, limit - head.size())));
    head.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return head;
}

FileEncoding DetectFileEncoding(std::string_view head) {
  FileEncoding encoding;
  const vesk::qrv::DetectedEncoding detected = vesk::qrv::DetectEncoding(head);
  encoding.codePage = detected.codePage;
  encoding.bomSize = detected.bomSize;
  std::string_view text = head.substr(detected.bomSize);
  std::string narrowed;
  if (IsUtf16(detected.codePage)) {
    for (char c : text) {
      if (c != '\0') narrowed += c;
    }
    text = narrowed;
  }
  encoding.declared = DeclaredEncoding(text);
  if (detected.bomSize > 0) encoding.markCodePage = detected.codePage;
  const char* utf16 =
      detected.codePage == VESK_CP_UTF16LE ? "UTF-16LE" : "UTF-16BE";
  if (detected.bomSize > 0) {
    encoding.reason = "which its byte-order mark gives";
    encoding.name = detected.codePage == VESK_CP_UTF8 ? "UTF-8" : utf16;
  } else if (IsUtf16(detected.codePage)) {
    encoding.reason = "which the layout of its first \"<\" shows";
    encoding.name = utf16;
  } else if (!encoding.declared.empty()) {
    encoding.reason = "which its XML declaration names";
    encoding.name = encoding.declared;
  } else {
    encoding.reason =
        "XML's default for a file with no byte-order mark and no declared "
        "encoding";
    encoding.name = "UTF-8";
  }
  return encoding;
}

VeskQRVPosition FirstUndecodable(std::string_view bytes,
                                 const FileEncoding& encoding,
                                 unsigned char* byte) {
  VeskQRVPosition at;
  if (encoding.codePage == 0 || IsUtf16(encoding.codePage)) return at;
  CVeskCodePageConverter converter;
  if (!converter.Open(encoding.codePage, VESK_CP_UTF8)) return at;
  int line = 1, column = 1;
  std::string scratch;
  for (std::size_t i = encoding.bomSize; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    if (b >= 0x80) {
      length = encoding.codePage == VESK_CP_UTF8
                   ? std::min<std::size_t>(
                         b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1,
                         bytes.size() - i)
                   : CharLengthIn(encoding.codePage, bytes, i);
      scratch.clear();
      if (converter.Convert(bytes.substr(i, length), &scratch) < 0) {
        *byte = b;
        return {line, column};
      }
    } else if (b == 0) {
      *byte = b;
      return {line, column};
    }
    if (b == '\n' || (b == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if (b != '\r') {
      ++column;
    }
    i += length;
  }
  return at;
}

}  // namespace vesktool

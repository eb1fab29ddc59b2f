// How a file is decoded, for the tool's messages.

#include "FileEncoding.h"

#include <algorithm>
#include <fstream>

#include "TextEncoding.h"

namespace vesktool {
namespace {

// UTF-16 stands apart in this file: its markup characters take two bytes, one of them zero, so
// scans that look for single markup bytes cannot follow it.
bool IsUtf16(int codePage) {
  return codePage == VESK_CP_UTF16LE || codePage == VESK_CP_UTF16BE;
}

// The encoding named by an XML declaration at the start of `text` (ASCII,
// or UTF-16 with its zero bytes dropped), or "".
std::string DeclaredEncoding(std::string_view text) {
  // The declaration counts only at the very start, so the caller takes any byte-order mark off
  // first. A blank before "<?xml" is enough to give "".
  if (text.substr(0, 5) != "<?xml") return "";
  const std::size_t end = text.find("?>");
  // When the head ends before "?>", `end` is npos and the whole text is searched as the
  // declaration.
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
  // The byte table decides where there is one. EUC-JP and EUC-KR are measured by lead byte, and
  // any other code page counts one byte a character.
  if (const VeskCodePageInfo* info = VeskGetCodePageInfo(codePage)) {
    length = VeskGetCharLength(*info, bytes.data(), bytes.size(), i);
  } else if (codePage == VESK_CP_EUC_JP) {
    length = b == 0x8F ? 3 : 2;  // JIS X 0212 takes three bytes
  } else if (codePage == VESK_CP_EUC_KR) {
    length = 2;
  }
  // The result stays between 1 and the bytes left, so a caller that adds it to its offset moves on
  // and stays inside the text. A two-byte lead as the last byte gives min(2, 1) = 1.
  return std::max<std::size_t>(1, std::min(length, bytes.size() - i));
}

bool IsDoubleByteCodePage(int codePage) {
  return codePage == VESK_CP_SHIFT_JIS || codePage == VESK_CP_GBK ||
         codePage == VESK_CP_UHC || codePage == VESK_CP_BIG5 ||
         codePage == VESK_CP_EUC_JP || codePage == VESK_CP_EUC_KR;
}

std::string ReadHead(const std::string& path, std::size_t limit) {
  // A FIFO would block the open, a device never end.
  if (!UnreadableReason(path).empty()) return "";
  std::ifstream in(path, std::ios::binary);
  std::string head;
  char buffer[1 << 16];
  // With a limit of npos, each round asks for a full 64 KiB buffer and the stream's end stops the
  // loop. The last read comes up short, so only gcount() bytes are kept.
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
    // For an ASCII declaration this turns the bytes "<", 0, "?", 0 into "<?", which the plain
    // search can match. Other characters come out garbled, which does no harm because only the
    // declaration is read from the result.
    for (char c : text) {
      if (c != '\0') narrowed += c;
    }
    text = narrowed;
  }
  encoding.declared = DeclaredEncoding(text);
  if (detected.bomSize > 0) encoding.markCodePage = detected.codePage;
  const char* utf16 =
      detected.codePage == VESK_CP_UTF16LE ? "UTF-16LE" : "UTF-16BE";
  // The order is the order of authority: a byte-order mark, then the UTF-16 layout, then the
  // declared name, then XML's default. A declaration that disagrees with the mark therefore stays
  // in `declared` but does not become the name.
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
      // The lead byte gives the length: 0xE3 takes three bytes, while a stray 0x80 to 0xBF goes to
      // the converter alone. The bytes left cap it, so a character cut off by the end is tried as
      // it stands.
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
      // XML allows no zero byte, so one is reported although a converter might take it.
      return {line, column};
    }
    // A lone CR ends a line. In CRLF the CR moves neither count and the LF ends the line, so in
    // "a\r\nb" the "b" stands at 2:1.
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

FileText::FileText(const std::string& path) {
  m_bytes = ReadHead(path, std::string::npos);
  const vesk::qrv::DetectedEncoding detected = vesk::qrv::DetectEncoding(m_bytes);
  // A code page of 0 makes Offset answer npos, which turns every public question about a UTF-16
  // file into "unknown".
  m_codePage = IsUtf16(detected.codePage) ? 0 : detected.codePage;
  m_lineStarts.push_back(detected.bomSize);
  for (std::size_t i = detected.bomSize; i < m_bytes.size(); ++i) {
    if (m_bytes[i] == '\r' && i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n') {
      ++i;
    }
    if (m_bytes[i] == '\r' || m_bytes[i] == '\n') m_lineStarts.push_back(i + 1);
  }
}

bool FileText::ValueSpan(const VeskQRVPosition& at, std::size_t* begin,
                         std::size_t* end) const {
  std::size_t i = Offset(at);
  if (i == std::string::npos || m_bytes[i] != '<') return false;
  i = EndOfTag(i);
  if (i == std::string::npos) return false;
  if (m_bytes[i - 1] == '/') {
    *begin = *end = i - 1;
    return true;
  }
  *begin = i + 1;
  // Counts the child elements still open. In "<a>x<b/>y<c>z</c></a>", b leaves it at 0, c raises
  // it to 1 and "</c>" lowers it again, so "</a>" is met at 0 and ends the value.
  int depth = 0;
  // Markup bytes (below 0x40) are never part of a multibyte character in
  // the encodings followed here, so the scan looks for them byte by byte.
  for (std::size_t k = m_bytes.find('<', *begin); k != std::string::npos;
       k = m_bytes.find('<', k + 1)) {
    // Comments, CDATA and processing instructions are jumped over whole, since a "<" inside them
    // opens no element.
    if (Starts(k, "<!--")) {
      k = Skip(k, "-->");
    } else if (Starts(k, "<![CDATA[")) {
      k = Skip(k, "]]>");
    } else if (Starts(k, "<?")) {
      k = Skip(k, "?>");
    } else if (Starts(k, "</")) {
      if (depth == 0) {
        *end = k;
        return true;
      }
      --depth;
      k = EndOfTag(k);
    } else {
      k = EndOfTag(k);
      if (k != std::string::npos && m_bytes[k - 1] != '/') ++depth;
    }
    // Something left unclosed ends the search. Without this test the loop's k + 1 would wrap from
    // npos to 0 and scan the file again from its start.
    if (k == std::string::npos) return false;
  }
  return false;
}

VeskQRVPosition FileText::SecondAttribute(const VeskQRVPosition& at,
                                          std::string_view name) const {
  const std::size_t start = Offset(at);
  if (start == std::string::npos || m_bytes[start] != '<') return {};
  const std::size_t end = EndOfTag(start);
  if (end == std::string::npos) return {};
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  int seen = 0;
  char quote = 0;
  for (std::size_t i = start; i < end; i = Next(i)) {
    const char c = m_bytes[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    // A name counts only outside quotes and right after a blank, so looking for "id" passes over
    // "xid". The test for "=" below passes over "idx" in the same way.
    if (!blank(c) || !Starts(i + 1, name)) continue;
    std::size_t k = i + 1 + name.size();
    while (k < end && blank(m_bytes[k])) ++k;
    if (k < end && m_bytes[k] == '=' && ++seen == 2) return PositionOf(i + 1);
  }
  return {};
}

std::size_t FileText::Offset(const VeskQRVPosition& at) const {
  if (m_codePage == 0 || at.line < 1 ||
      static_cast<std::size_t>(at.line) > m_lineStarts.size()) {
    return std::string::npos;
  }
  std::size_t i = m_lineStarts[static_cast<std::size_t>(at.line) - 1];
  int column = 1;
  // Goes on from the last place found when the new one is on the same line and not before it;
  // otherwise the walk starts at the line's beginning.
  if (at.line == m_lastAt.line && at.column >= m_lastAt.column) {
    i = m_lastOffset;
    column = m_lastAt.column;
  }
  for (; column < at.column && i < m_bytes.size(); ++column) i = Next(i);
  if (i >= m_bytes.size()) return std::string::npos;
  m_lastAt = at;
  m_lastOffset = i;
  return i;
}

VeskQRVPosition FileText::PositionOf(std::size_t offset) const {
  const auto line =
      std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) - 1;
  VeskQRVPosition at{static_cast<int>(line - m_lineStarts.begin()) + 1, 1};
  for (std::size_t i = *line; i < offset; i = Next(i)) ++at.column;
  return at;
}

std::size_t FileText::Next(std::size_t i) const {
  // Markup and most text are ASCII, a character of its own in every code
  // page read here.
  if (static_cast<unsigned char>(m_bytes[i]) < 0x80) return i + 1;
  return i + CharLengthIn(m_codePage, m_bytes, i);
}

bool FileText::Starts(std::size_t i, std::string_view text) const {
  return m_bytes.compare(i, text.size(), text) == 0;
}

// The last byte of `end` found at or after `i`, or npos.
std::size_t FileText::Skip(std::size_t i, std::string_view end) const {
  const std::size_t found = m_bytes.find(end, i);
  // npos is passed on as it is, because adding to it would wrap to a small, valid-looking offset.
  return found == std::string::npos ? found : found + end.size() - 1;
}

// The ">" that ends the tag starting at `i`, quoted attribute values passed
// over; npos when there is none.
std::size_t FileText::EndOfTag(std::size_t i) const {
  char quote = 0;
  for (; i < m_bytes.size(); ++i) {  // markup bytes, as in ValueSpan
    const char c = m_bytes[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string::npos;
}

}  // namespace vesktool

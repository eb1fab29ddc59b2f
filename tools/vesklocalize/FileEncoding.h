// FileEncoding.h: how the tag reader will decode a file, said the way a
// translator can act on: which encoding, found how, and where the bytes
// stop decoding in it.

#ifndef VESKLOCALIZE_TOOL_FILE_ENCODING_H_
#define VESKLOCALIZE_TOOL_FILE_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Tool.h"

namespace vesktool {

struct FileEncoding {
  int codePage = 0;         // what the file is read as; 0: none we can read
  std::size_t bomSize = 0;  // bytes of byte-order mark
  int markCodePage = 0;     // the encoding the mark names, 0 without one
  std::string declared;     // the XML declaration's encoding, "" without
  // Why `codePage`, as a phrase that follows its name: "which its XML
  // declaration names", ...
  std::string reason;
  // The name to show: the declared name when it decides, else UTF-8 or
  // UTF-16LE/BE.
  std::string name;
};

// The encoding of a file that starts with `head` (its first kilobytes are
// enough), as the tag reader finds it.
FileEncoding DetectFileEncoding(std::string_view head);

// The first bytes of `path`, up to `limit` (npos: all of them); "" when it
// cannot be read.
std::string ReadHead(const std::string& path, std::size_t limit = 4096);

// Where the first byte of `bytes` that does not decode in `encoding` stands:
// line 0 when every byte decodes, or when the encoding's layout (UTF-16)
// is not followed here. *byte receives its value.
VeskQRVPosition FirstUndecodable(std::string_view bytes,
                                 const FileEncoding& encoding,
                                 unsigned char* byte);

// How many bytes the character at bytes[i] spans in `codePage`, a file
// encoding other than UTF-16: by the code page's byte table where it has
// one, else by the layout of EUC or as a single byte. Never reaches past
// the end. REQUIRES: i < bytes.size().
std::size_t CharLengthIn(int codePage, std::string_view bytes, std::size_t i);

// The code pages of double-byte encodings, which a host of such a file most
// likely runs under: 932, 936, 949, 950, and EUC-JP's 20932 and EUC-KR's
// 51949. False for others.
bool IsDoubleByteCodePage(int codePage);

// A file as written, to turn the tag reader's lines and columns into byte
// offsets and back. Follows files whose markup is in single bytes: every
// encoding read but UTF-16, where each answer is "unknown".
class FileText {
 public:
  explicit FileText(const std::string& path);

  // The bytes of the value of the element that starts at `at`: from just
  // after its start tag to the start of its end tag; both at its "/>" when
  // it is self-closing. False when the layout cannot be followed.
  bool ValueSpan(const VeskQRVPosition& at, std::size_t* begin,
                 std::size_t* end) const;

  // Where the attribute `name` (ASCII) is given the second time in the
  // start tag of the element at `at`; line 0 when it is not found so.
  VeskQRVPosition SecondAttribute(const VeskQRVPosition& at,
                                  std::string_view name) const;

 private:
  std::size_t Offset(const VeskQRVPosition& at) const;
  VeskQRVPosition PositionOf(std::size_t offset) const;
  std::size_t Next(std::size_t i) const;
  bool Starts(std::size_t i, std::string_view text) const;
  std::size_t Skip(std::size_t i, std::string_view end) const;
  std::size_t EndOfTag(std::size_t i) const;

  std::string m_bytes;
  int m_codePage = 0;
  std::vector<std::size_t> m_lineStarts;
  // The last place found, so that places asked for in file order along one
  // line cost that line once: a file on one line stays linear.
  mutable VeskQRVPosition m_lastAt;
  mutable std::size_t m_lastOffset = 0;
};

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_FILE_ENCODING_H_

// SourceMap.h: turns byte offsets into the parsed text back into the lines
// and columns of the file, for documents that keep positions.

#ifndef VESK_QRV_SOURCE_MAP_H_
#define VESK_QRV_SOURCE_MAP_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "VeskQRVDiagnostics.h"

namespace vesk::qrv {

// A copy of the text given to the parser, taken before the parser changes
// it in place (it rewrites line ends and decodes entities where they stand),
// and where each of its lines starts.
class SourceMap {
 public:
  // `text` is in code page `codePage`; decoding to another encoding keeps
  // the characters and line ends of the file, so lines and columns counted
  // here are the file's.
  SourceMap(std::string_view text, int codePage);

  // The position of byte `offset`; line and column 0 when it is outside.
  VeskQRVPosition Locate(std::ptrdiff_t offset) const;

 private:
  std::string m_text;
  std::vector<std::size_t> m_lineStarts;
  int m_codePage;
  // Where the last position located ended, so that places located in file
  // order along one line cost that line once, not once per place: a file
  // written on one line would otherwise cost the square of its size. A
  // document's positions are asked for from one thread, by a checking tool.
  mutable std::size_t m_lastLineStart = static_cast<std::size_t>(-1);
  mutable std::size_t m_lastOffset = 0;
  mutable int m_lastColumn = 1;
};

// Why the last load of a document failed, when the parser said.
struct LoadError {
  VeskQRVPosition at;
  std::string message;
};

// Why the last LoadFile of `document` failed once its text was read: the
// parser's error, or each character reference XML does not allow (up to a
// hundred); empty after a success or a failure before the text. Null for a
// document of any other class.
const std::vector<LoadError>* LoadErrors(CVeskQRVDocument1* document);

}  // namespace vesk::qrv

#endif  // VESK_QRV_SOURCE_MAP_H_

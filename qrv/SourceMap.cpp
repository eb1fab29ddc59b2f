// Positions in the file: line starts, character columns.

#include "SourceMap.h"

#include <algorithm>

#include "VeskBase.h"

namespace vesk::qrv {

SourceMap::SourceMap(std::string_view text, int codePage)
    : m_text(text), m_codePage(codePage) {
  m_lineStarts.push_back(0);
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    const char c = m_text[i];
    if (c == '\r' && i + 1 < m_text.size() && m_text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') m_lineStarts.push_back(i + 1);
  }
}

VeskQRVPosition SourceMap::Locate(std::ptrdiff_t offset) const {
  VeskQRVPosition position;
  if (offset < 0 || static_cast<std::size_t>(offset) > m_text.size()) {
    return position;  // the parsers report offsets inside the text they read
  }
  const std::size_t at = static_cast<std::size_t>(offset);
  auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
  const std::size_t start = *(next - 1);
  position.line = static_cast<int>(next - m_lineStarts.begin());
  // Columns count characters, so that a file decoded from another encoding
  // reports the columns an editor shows for it.
  const VeskCodePageInfo* info = VeskGetCodePageInfo(m_codePage);
  int column = 1;
  std::size_t i = start;
  if (start == m_lastLineStart && at >= m_lastOffset) {
    i = m_lastOffset;  // further along the line located last
    column = m_lastColumn;
  }
  while (i < at) {
    i += info != nullptr
             ? VeskGetCharLength(*info, m_text.data(), m_text.size(), i)
             : 1;
    ++column;
  }
  m_lastLineStart = start;
  m_lastOffset = i;
  m_lastColumn = column;
  position.column = column;
  return position;
}

}  // namespace vesk::qrv

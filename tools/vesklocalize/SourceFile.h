// SourceFile.h: a localisation file as its bytes, for the commands that
// rewrite one (merge, import, pseudo). The file is read as UTF-8 text for
// finding places in it; edits are spliced into the original bytes, each
// encoded in the file's own encoding, so that everything not edited stays
// byte for byte as it was: the declaration, the comments, the line ends.

#ifndef VESKLOCALIZE_TOOL_SOURCE_FILE_H_
#define VESKLOCALIZE_TOOL_SOURCE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Tool.h"

namespace vesktool {

class SourceFile {
 public:
  // Reads `path`; false, with *error set, when it cannot be read or
  // decoded in the encoding it declares.
  bool Load(const std::string& path, std::string* error);

  const std::string& Path() const { return m_path; }
  // The text of the file in UTF-8, without its byte-order mark.
  const std::string& Text() const { return m_text; }
  // The file's encoding, as a code page number.
  int CodePage() const { return m_codePage; }
  // The line end the file mostly uses: "\r\n" or "\n".
  const std::string& LineEnd() const { return m_lineEnd; }

  // The offset into Text() of a line and column as the tag reader counts
  // them (columns in characters); npos when outside the text.
  std::size_t OffsetOf(const VeskQRVPosition& at) const;

  // Where one element stands in Text(), found from the "<" of its start
  // tag. `contentBegin`..`contentEnd` is what stands between its tags
  // (both `end` for an empty-element tag, which has no content).
  struct Extent {
    std::size_t begin = 0;         // the "<" of the start tag
    std::size_t contentBegin = 0;  // past the ">" of the start tag
    std::size_t contentEnd = 0;    // the "<" of the end tag
    std::size_t end = 0;           // past the ">" of the end tag
    bool selfClosing = false;
  };
  bool ElementAt(std::size_t begin, Extent* out) const;

  // The element that holds the one starting at `begin`: where its own start
  // tag begins. False for the document element, or an offset where no
  // element starts.
  bool ParentOf(std::size_t begin, std::size_t* parent) const;

  // The white space that stands before `offset` on its line, when only
  // white space does; else "".
  std::string IndentBefore(std::size_t offset) const;

  // True when the file's encoding can hold every character of `utf8`.
  bool CanHold(std::string_view utf8) const;
  // `utf8` with each character the file's encoding cannot hold written as
  // an XML character reference.
  std::string WithReferences(std::string_view utf8) const;

  // Replaces Text()[begin, end) with `utf8` in the result. Edits are given
  // at the edges of markup ("<" and ">"), and do not overlap; an insertion
  // has begin == end. `utf8` must be one the file's encoding can hold
  // (see WithReferences).
  void Replace(std::size_t begin, std::size_t end, std::string utf8);
  bool Edited() const { return !m_edits.empty(); }

  // The original bytes with the edits applied, in the file's encoding.
  std::string Result() const;

 private:
  struct Anchor {
    std::size_t text;   // offset into m_text
    std::size_t bytes;  // offset into m_bytes
  };
  struct Edit {
    std::size_t begin, end;
    std::string utf8;
  };
  std::size_t BytesAt(std::size_t textOffset) const;
  std::string Encode(std::string_view utf8) const;

  std::string m_path;
  std::string m_bytes;
  std::string m_text;
  int m_codePage = VESK_CP_UTF8;
  std::string m_lineEnd = "\n";
  std::vector<Anchor> m_anchors;  // at every "<" and ">", in order
  std::vector<std::size_t> m_lineStarts;
  std::vector<Edit> m_edits;
  // The start of each element's parent, by the start of the element;
  // built on first need.
  mutable std::vector<std::pair<std::size_t, std::size_t>> m_parents;
};

// Appends the bytes of the file `path` to *bytes; false, with *error set,
// when it cannot be read.
bool ReadBytes(const std::string& path, std::string* bytes, std::string* error);

// Writes `bytes` to `path` through a temporary file beside it, renamed
// over it at the end, so that a failed write never leaves half a file; "-"
// writes to stdout, and a device or a FIFO is written into as it stands.
// False, with *error set, on failure.
bool WriteOutput(const std::string& path, std::string_view bytes,
                 std::string* error);

// `text` escaped for XML character data (&, < and >), or for an attribute
// value in double quotes (" too).
std::string XmlEscaped(std::string_view text, bool attribute = false);

// The first character of the UTF-8 `text` that XML 1.0 allows in no form,
// neither written nor as a reference (a control character but tab, line
// feed and carriage return; a surrogate; U+FFFE, U+FFFF), or a byte that is
// not UTF-8, named for a message ("U+0001, which XML does not allow", "the
// byte 0xFF, which is not UTF-8"); "" when the text may stand in a file.
std::string CharacterXmlForbids(std::string_view text);

// The bytes of the UTF-8 character that starts at text[at] (1 for a stray
// continuation byte). REQUIRES: at < text.size().
std::size_t CharacterLength(std::string_view text, std::size_t at);

// The UTF-8 characters of `text`, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_SOURCE_FILE_H_

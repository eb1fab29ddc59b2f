// A localisation file kept as its bytes, edited by splicing.

#include "SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TextEncoding.h"

namespace vesktool {
namespace {

// Decodes a file into UTF-8 text beside its untouched bytes, finds elements in that text, and
// splices replacements into the bytes. Load comes first: it fills the text, the line starts and
// the anchors that tie text offsets to byte offsets. OffsetOf, ElementAt, ParentOf and
// IndentBefore then work in text offsets, and Replace queues edits in the same offsets without
// changing the text, so places found earlier still hold. Result maps the queued offsets to bytes
// through BytesAt and encodes the new text. The free functions read and write whole files, escape
// text for XML and cut or check UTF-8.
bool IsUtf16(int codePage) {
  return codePage == VESK_CP_UTF16LE || codePage == VESK_CP_UTF16BE;
}

// Writes all of `bytes` to `fd`; false, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  // A write may take fewer bytes than it was given, so the loop goes on from the count written so
  // far; one interrupted by a signal is tried again.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadBytes(const std::string& path, std::string* bytes, std::string* error) {
  // The check has to come before fopen, which would block on a FIFO that has no writer.
  const std::string reason = UnreadableReason(path);
  if (!reason.empty()) {
    *error = reason;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes->append(buffer, n);
  }
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart and has
  // to be asked before fclose. After an error *bytes keeps what was read until then.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) *error = "read error";
  return !failed;
}

bool SourceFile::Load(const std::string& path, std::string* error) {
  m_path = path;
  // ReadBytes and the decoding below append to these, so they have to start empty.
  m_bytes.clear();
  m_text.clear();
  m_anchors.clear();
  m_lineStarts.clear();
  m_edits.clear();
  if (!ReadBytes(path, &m_bytes, error)) return false;
  const vesk::qrv::DetectedEncoding detected =
      vesk::qrv::DetectEncoding(m_bytes);
  if (detected.codePage == 0) {
    *error = "its encoding is not one the library reads";
    return false;
  }
  m_codePage = detected.codePage;

  // The text is decoded a stretch at a time between the "<" and ">" of the
  // markup, which no supported encoding uses inside a character, so that
  // each of them is an anchor where a text offset and a byte offset meet.
  CVeskCodePageConverter converter;
  // UTF-8 is copied as it stands and needs no converter; decode below makes the same distinction.
  if (m_codePage != VESK_CP_UTF8 && !converter.Open(m_codePage, VESK_CP_UTF8)) {
    *error = "this system cannot convert from code page " +
             std::to_string(m_codePage);
    return false;
  }
  const std::size_t unit = IsUtf16(m_codePage) ? 2 : 1;
  const bool bigEndian = m_codePage == VESK_CP_UTF16BE;
  // The unit at byte i as a char, or '\0' for a UTF-16 unit whose high byte is not zero. Without
  // that test U+3C00, which has the byte 0x3C of "<" as its high byte, could pass for markup.
  auto markupAt = [&](std::size_t i) -> char {
    if (unit == 1) return m_bytes[i];
    const char high = m_bytes[i + (bigEndian ? 0 : 1)];
    return high == 0 ? m_bytes[i + (bigEndian ? 1 : 0)] : '\0';
  };
  auto decode = [&](std::size_t from, std::size_t to) {
    const std::string_view stretch(m_bytes.data() + from, to - from);
    if (m_codePage == VESK_CP_UTF8) {
      m_text.append(stretch);
      return true;
    }
    return converter.Convert(stretch, &m_text) >= 0;
  };
  std::size_t start = detected.bomSize;
  // Rounded down to whole units so that markupAt never reads past the end: 11 bytes with a
  // two-byte mark give 10 in UTF-16. The odd byte still reaches the last decode, which runs to the
  // end of the bytes.
  const std::size_t size = m_bytes.size() - (m_bytes.size() - start) % unit;
  // Text offset 0 stands after the byte-order mark. With a three-byte mark the text "<a>" gives
  // the anchors 0-3, 0-3, 1-4, 2-5, 3-6 and 3-6 (text-bytes), so an insertion at 0 lands behind
  // the mark.
  m_anchors.push_back({0, start});
  for (std::size_t i = start; i < size; i += unit) {
    const char c = markupAt(i);
    if (c != '<' && c != '>') continue;
    // Leaves `start` where it is, so the decode after the loop takes the same bytes again and its
    // result decides whether Load fails.
    if (!decode(start, i)) break;
    m_anchors.push_back({m_text.size(), i});
    m_text += c;
    m_anchors.push_back({m_text.size(), i + unit});
    start = i + unit;
  }
  if (!decode(start, m_bytes.size())) {
    *error = "it is not valid in the encoding it declares";
    return false;
  }
  m_anchors.push_back({m_text.size(), m_bytes.size()});

  std::size_t crlf = 0, lf = 0;
  m_lineStarts.push_back(0);
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    // "\r\n" ends one line, and so does a "\r" alone, which counts for neither tally. "a\r\nb\nc"
    // gives the line starts 0, 3 and 5.
    if (m_text[i] == '\r') {
      if (i + 1 < m_text.size() && m_text[i + 1] == '\n') {
        ++crlf;
        ++i;
      }
      m_lineStarts.push_back(i + 1);
    } else if (m_text[i] == '\n') {
      ++lf;
      m_lineStarts.push_back(i + 1);
    }
  }
  // A tie, or a text with no line end, gives "\n".
  m_lineEnd = crlf > lf ? "\r\n" : "\n";
  return true;
}

std::size_t SourceFile::OffsetOf(const VeskQRVPosition& at) const {
  if (at.line < 1 || static_cast<std::size_t>(at.line) > m_lineStarts.size() ||
      at.column < 1) {
    return std::string::npos;
  }
  std::size_t offset = m_lineStarts[at.line - 1];
  // Column 1 is the line start; each further column steps over one lead byte and its continuation
  // bytes (10xxxxxx). On a first line "é=x", column 3 is offset 3, since "é" takes two bytes.
  for (int column = 1; column < at.column; ++column) {
    // Tested before the step, so the offset just past the last character is still a valid answer.
    if (offset >= m_text.size()) return std::string::npos;
    ++offset;
    while (offset < m_text.size() &&
           (static_cast<unsigned char>(m_text[offset]) & 0xC0) == 0x80) {
      ++offset;
    }
  }
  return offset;
}

// Pairs tags by depth and does not compare their names, so it relies on well-formed markup. *out
// is complete only when the result is true: a missing end tag is noticed after its first fields
// are set.
bool SourceFile::ElementAt(std::size_t begin, Extent* out) const {
  const std::string& t = m_text;
  auto starts = [&](std::size_t at, std::string_view with) {
    return t.compare(at, with.size(), with) == 0;
  };
  // Past the markup that opens at `at` (a "<"), or npos.
  auto skip = [&](std::size_t at, bool* closing, bool* selfClosing,
                  bool* element) {
    *closing = *selfClosing = *element = false;
    auto past = [&](std::string_view end) {
      const std::size_t found = t.find(end, at);
      return found == std::string::npos ? found : found + end.size();
    };
    // The longer openings are tested before "<!", which they also begin with; otherwise a ">"
    // inside a comment or a CDATA section would end it too early.
    if (starts(at, "<!--")) return past("-->");
    if (starts(at, "<![CDATA[")) return past("]]>");
    if (starts(at, "<?")) return past("?>");
    if (starts(at, "<!")) return past(">");
    *closing = starts(at, "</");
    *element = true;
    // A ">" inside a quoted attribute value does not end the tag, nor does the other kind of quote
    // end the value.
    char quote = 0;
    for (std::size_t i = at + 1; i < t.size(); ++i) {
      if (quote != 0) {
        if (t[i] == quote) quote = 0;
      } else if (t[i] == '"' || t[i] == '\'') {
        quote = t[i];
      } else if (t[i] == '>') {
        *selfClosing = t[i - 1] == '/';
        return i + 1;
      }
    }
    return std::string::npos;
  };
  if (begin >= t.size() || t[begin] != '<') return false;
  bool closing, selfClosing, element;
  std::size_t at = skip(begin, &closing, &selfClosing, &element);
  if (at == std::string::npos || closing || !element) return false;
  out->begin = begin;
  if (selfClosing) {
    out->contentBegin = out->contentEnd = out->end = at;
    out->selfClosing = true;
    return true;
  }
  out->contentBegin = at;
  out->selfClosing = false;
  int depth = 1;
  while (true) {
    const std::size_t open = t.find('<', at);
    if (open == std::string::npos) return false;
    at = skip(open, &closing, &selfClosing, &element);
    if (at == std::string::npos) return false;
    // Comments, CDATA, instructions and empty-element tags leave the depth alone. In
    // "<a><b/><c></c></a>" it goes 1, 2 at "<c>", 1 at "</c>" and 0 at "</a>", which is the end
    // tag sought.
    if (!element || selfClosing) continue;
    depth += closing ? -1 : 1;
    if (depth == 0) {
      out->contentEnd = open;
      out->end = at;
      return true;
    }
  }
}

// Fills m_parents on the first call and looks `begin` up in it by binary search. An empty table is
// what marks it as not yet built.
bool SourceFile::ParentOf(std::size_t begin, std::size_t* parent) const {
  if (m_parents.empty()) {
    // One pass over the markup, with the open elements on a stack.
    std::vector<std::size_t> open;
    const std::string& t = m_text;
    for (std::size_t at = t.find('<'); at != std::string::npos;
         at = t.find('<', at + 1)) {
      if (t.compare(at, 4, "<!--") == 0) {
        at = t.find("-->", at);
      } else if (t.compare(at, 9, "<![CDATA[") == 0) {
        at = t.find("]]>", at);
      } else if (t.compare(at, 2, "<?") == 0 || t.compare(at, 2, "<!") == 0) {
        at = t.find('>', at);
      } else if (t.compare(at, 2, "</") == 0) {
        // An end tag with nothing open is passed over.
        if (!open.empty()) open.pop_back();
        at = t.find('>', at);
      } else {
        // Elements are met in text order, so the table comes out sorted by start, as lower_bound
        // needs. The document element gets npos for its parent.
        m_parents.emplace_back(at, open.empty() ? std::string::npos : open.back());
        Extent extent;
        if (!ElementAt(at, &extent)) break;
        if (!extent.selfClosing) open.push_back(at);
        // The ">" of the start tag; the loop looks on from the next character and so goes into the
        // content. ElementAt is used to find it because an attribute value may hold a ">".
        at = extent.contentBegin - 1;
      }
      if (at == std::string::npos) break;
    }
  }
  auto found = std::lower_bound(
      m_parents.begin(), m_parents.end(), begin,
      [](const std::pair<std::size_t, std::size_t>& e, std::size_t offset) {
        return e.first < offset;
      });
  // lower_bound gives the first start not below `begin`, so an exact match still has to be
  // checked.
  if (found == m_parents.end() || found->first != begin ||
      found->second == std::string::npos) {
    return false;
  }
  *parent = found->second;
  return true;
}

std::string SourceFile::IndentBefore(std::size_t offset) const {
  // Walks back over blanks until a line end or the start of the text. In "\n  <a>" offset 3 gives
  // two spaces; with any other character before the blanks the result is empty.
  std::size_t start = offset;
  while (start > 0 && (m_text[start - 1] == ' ' || m_text[start - 1] == '\t')) {
    --start;
  }
  if (start > 0 && m_text[start - 1] != '\n' && m_text[start - 1] != '\r') {
    return "";
  }
  return m_text.substr(start, offset - start);
}

// The Unicode encodings hold every character; for the others a trial conversion counts the
// replaced ones.
bool SourceFile::CanHold(std::string_view utf8) const {
  if (m_codePage == VESK_CP_UTF8 || IsUtf16(m_codePage)) return true;
  long replaced = 0;
  Convert(utf8, VESK_CP_UTF8, m_codePage, &replaced);
  return replaced == 0;
}

std::string SourceFile::WithReferences(std::string_view utf8) const {
  if (CanHold(utf8)) return std::string(utf8);
  std::string out;
  // The whole text did not fit, so each character is tried alone and those that fit are copied
  // unchanged.
  for (std::string_view c : Characters(utf8)) {
    if (CanHold(c)) {
      out += c;
      continue;
    }
    unsigned long code = static_cast<unsigned char>(c[0]);
    if (c.size() > 1) {
      // Keeps the payload bits of the lead byte: five for a two-byte character, four for three,
      // three for four. "é" (C3 A9) gives 3, then 3 * 64 + 0x29 = 0xE9, written "&#xE9;".
      code &= 0x3Fu >> (c.size() - 1);
      for (std::size_t i = 1; i < c.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(c[i]) & 0x3Fu);
      }
    }
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%lX;", code);
    out += reference;
  }
  return out;
}

void SourceFile::Replace(std::size_t begin, std::size_t end, std::string utf8) {
  m_edits.push_back({begin, end, std::move(utf8)});
}

std::size_t SourceFile::BytesAt(std::size_t textOffset) const {
  auto found = std::upper_bound(
      m_anchors.begin(), m_anchors.end(), textOffset,
      [](std::size_t offset, const Anchor& a) { return offset < a.text; });
  // Load puts the first anchor at text offset 0, so one at or before any offset exists. Before a
  // Load there is none, and this must not be reached.
  const Anchor& anchor = *(found - 1);
  if (anchor.text == textOffset) return anchor.bytes;
  // Between anchors: as many bytes as the text takes in the file's encoding.
  return anchor.bytes +
         Encode(std::string_view(m_text).substr(anchor.text,
                                                textOffset - anchor.text))
             .size();
}

std::string SourceFile::Encode(std::string_view utf8) const {
  return Convert(utf8, VESK_CP_UTF8, m_codePage);
}

std::string SourceFile::Result() const {
  std::vector<const Edit*> edits;
  for (const Edit& e : m_edits) edits.push_back(&e);
  // Stable, so that insertions at the same offset come out in the order they were given.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit* a, const Edit* b) {
    return a->begin < b->begin;
  });
  std::string out;
  std::size_t copied = 0;
  for (const Edit* e : edits) {
    const std::size_t from = BytesAt(e->begin);
    // An insertion queued after a replacement with the same begin has `from` below `copied`. The
    // test keeps the unsigned difference from wrapping, and the max below keeps `copied` from
    // going back over replaced bytes.
    if (from >= copied) out.append(m_bytes, copied, from - copied);
    out += Encode(e->utf8);
    copied = std::max(copied, BytesAt(e->end));
  }
  out.append(m_bytes, copied, std::string::npos);
  return out;
}

bool WriteOutput(const std::string& path, std::string_view bytes,
                 std::string* error) {
  if (path == "-") {
    std::fflush(stdout);
    // stdout is buffered, so a full disk may show only at the flush; both results count.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
      *error = std::strerror(errno);
      return false;
    }
    return true;
  }
  struct stat existing {};
  // A directory goes on to the path below, where the rename over it fails and gives the error.
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
    // A device or a FIFO (/dev/null, a pipe) is written into as it stands:
    // a rename would replace the node itself.
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) {
      *error = std::strerror(errno);
      return false;
    }
    const bool complete = WriteAll(fd, bytes);
    // close may overwrite errno, so the reason for a failed write is kept first; errno itself is
    // used when only close failed.
    const int saved = errno;
    if (::close(fd) != 0 || !complete) {
      *error = std::strerror(complete ? errno : saved);
      return false;
    }
    return true;
  }
  const std::size_t slash = path.rfind('/');
  // The temporary file has to be on the file system of `path`, since rename does not cross from
  // one to another. "out/a.xml" gives "out/", and the second slash added below does no harm.
  const std::string directory =
      slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string temporary = directory + "/.vesklocalize-XXXXXX";
  // mkstemp fills in the X's in place and creates the file for its owner alone, hence the mode set
  // below: that of the file replaced, or 0644 less the umask.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    *error = "cannot create a temporary file in " + directory + ": " +
             std::strerror(errno);
    return false;
  }
  ::fchmod(fd, exists ? existing.st_mode & 07777
                   : 0644 & ~[] {
                       // The umask can be read only by setting it, so it is put back at once. A
                       // mask of 077 makes 0644 into 0600.
                       const mode_t mask = ::umask(0);
                       ::umask(mask);
                       return mask;
                     }());
  const bool complete = WriteAll(fd, bytes);
  const int saved = errno;
  if (::close(fd) != 0 || !complete) {
    *error = std::strerror(complete ? errno : saved);
    ::unlink(temporary.c_str());
    return false;
  }
  // Reached after the data is written and closed, so `path` names either the old file or the
  // complete new one.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string XmlEscaped(std::string_view text, bool attribute) {
  std::string out;
  // One pass over the input, so the "&" of an escape just written is not escaped again; one
  // already in `text` is, which makes this for unescaped text.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      default: out += c;
    }
  }
  return out;
}

std::string CharacterXmlForbids(std::string_view text) {
  char name[48];
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // 0 for a byte that cannot begin a character: a continuation byte, 0xC0, 0xC1 or anything
    // above 0xF4.
    const std::size_t length = lead < 0x80 ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    unsigned long code = length == 1 ? lead : lead & (0x7Fu >> length);
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3Fu);
    }
    // The least code each length may carry; a lower one is an overlong form. E0 82 A9 decodes to
    // 0xA9, below 0x800, and is refused, as is F4 90 80 80, which comes to 0x110000.
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || code < kLeast[length] || code > 0x10FFFF) {
      std::snprintf(name, sizeof name, "the byte 0x%02X, which is not UTF-8", lead);
      return name;
    }
    // A surrogate written in three bytes passes the tests above and is named here: ED A0 80 as
    // U+D800.
    if ((code < 0x20 && code != '\t' && code != '\n' && code != '\r') ||
        (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) {
      std::snprintf(name, sizeof name, "U+%04lX, which XML does not allow", code);
      return name;
    }
    i += length;
  }
  return "";
}

// Counts the continuation bytes that follow without looking at the lead byte. The result is at
// least 1, so the loop in Characters moves forward.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  std::size_t n = 1;
  while (at + n < text.size() &&
         (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) {
    ++n;
  }
  return n;
}

// The views point into `text`, which has to outlive them.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size(); i += out.back().size()) {
    out.push_back(text.substr(i, CharacterLength(text, i)));
  }
  return out;
}

}  // namespace vesktool

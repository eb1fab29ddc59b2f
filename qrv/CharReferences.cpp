// The character references XML does not allow: a scan of the parser's
// input that knows just enough of XML's markup to tell where a reference
// can stand.

#include "CharReferences.h"

namespace vesk::qrv {
namespace {

constexpr std::uint32_t kBeyond = 0x110000;

// The characters XML allows, in a reference as anywhere.
bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Scan {
 public:
  Scan(std::string_view text, BadReference* out, std::size_t most)
      : m_text(text), m_out(out), m_most(most) {}

  std::size_t Run() {
    std::size_t i = 0;
    while (i < m_text.size() && !Full()) {
      i = m_text.find_first_of("&<", i);
      if (i == std::string_view::npos) break;
      if (m_text[i] == '&') {
        i = Reference(i);
      } else if (At(i, "<!--")) {
        i = After(i + 4, "-->");
      } else if (At(i, "<![CDATA[")) {
        i = After(i + 9, "]]>");
      } else if (At(i, "<?")) {
        i = After(i + 2, "?>");
      } else if (At(i, "<!DOCTYPE")) {
        i = DocumentType(i + 9);
      } else {
        ++i;  // a tag: its attribute values hold no "<", so no markup hides
      }
    }
    return m_found;
  }

 private:
  bool Full() const { return m_found >= m_most; }

  bool At(std::size_t i, std::string_view what) const {
    return m_text.substr(i, what.size()) == what;
  }

  // Just past the first `end` at or after `from`; the end of the text when
  // there is none (the parser then refuses the text anyway).
  std::size_t After(std::size_t from, std::string_view end) const {
    const std::size_t at = m_text.find(end, from);
    return at == std::string_view::npos ? m_text.size() : at + end.size();
  }

  // At an "&": past the reference when it is a character reference, which
  // is recorded when XML does not allow it; else past the "&".
  std::size_t Reference(std::size_t at) {
    if (!At(at, "&#")) return at + 1;
    std::size_t p = at + 2;
    const bool hex = p < m_text.size() && m_text[p] == 'x';
    if (hex) ++p;
    const std::size_t digits = p;
    std::uint32_t value = 0;
    for (int d; p < m_text.size() && (d = DigitValue(m_text[p], hex)) >= 0; ++p) {
      const std::uint64_t next = std::uint64_t{value} * (hex ? 16 : 10) +
                                 static_cast<std::uint64_t>(d);
      value = next > kBeyond ? kBeyond : static_cast<std::uint32_t>(next);
    }
    const bool wellFormed = p > digits && p < m_text.size() && m_text[p] == ';';
    const std::size_t end = wellFormed ? p + 1 : p;
    if (!wellFormed || !IsXmlChar(value)) {
      m_out[m_found++] = BadReference{at, end - at, wellFormed, value};
    }
    return end;
  }

  // Inside "<!DOCTYPE": its identifiers' literals hold no references; its
  // internal subset, in brackets, is read by InternalSubset.
  std::size_t DocumentType(std::size_t i) {
    while (i < m_text.size() && !Full()) {
      const char c = m_text[i];
      if (c == '"' || c == '\'') {
        i = After(i + 1, std::string_view(&c, 1));
      } else if (c == '[') {
        i = InternalSubset(i + 1);
      } else if (c == '>') {
        return i + 1;
      } else {
        ++i;
      }
    }
    return i;
  }

  // The declarations between "[" and "]": their literals (entity values,
  // attribute defaults) may hold references; comments and processing
  // instructions stand between declarations, never inside a literal.
  std::size_t InternalSubset(std::size_t i) {
    while (i < m_text.size() && !Full()) {
      const char c = m_text[i];
      if (c == '"' || c == '\'') {
        const std::size_t close = m_text.find(c, i + 1);
        const std::size_t end = close == std::string_view::npos ? m_text.size() : close;
        for (std::size_t p = m_text.find("&#", i + 1); p < end && !Full();
             p = m_text.find("&#", p)) {
          p = Reference(p);
        }
        i = end + 1;
      } else if (At(i, "<!--")) {
        i = After(i + 4, "-->");
      } else if (At(i, "<?")) {
        i = After(i + 2, "?>");
      } else if (c == ']') {
        return i + 1;
      } else {
        ++i;
      }
    }
    return i;
  }

  std::string_view m_text;
  BadReference* m_out;
  std::size_t m_most;
  std::size_t m_found = 0;
};

}  // namespace

std::size_t FindBadReferences(std::string_view text, BadReference* out,
                              std::size_t most) {
  // Most files hold no character reference at all: one quick search.
  if (most == 0 || text.find("&#") == std::string_view::npos) return 0;
  return Scan(text, out, most).Run();
}

}  // namespace vesk::qrv

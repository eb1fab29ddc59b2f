// vesk_differential: the same files read by both parser back ends.
//
//   vesk_differential dump OUT FILE...
//       what each FILE serves, under code pages 65001 and 932, as JSON lines
//       in OUT (always UTF-8): whether it loads, the error code if not, and
//       every key with its value, as `vesklocalize dump` finds them. Built
//       natively (pugixml) and for Windows (XmlLite); one process reads a
//       whole batch.
//   vesk_differential mutate SEED COUNT DICT OUTDIR FILE...
//       COUNT new inputs in OUTDIR, each a FILE changed by a few seeded
//       mutations (tokens from the fuzz dictionary DICT among them); the same
//       seed gives the same inputs.
//   vesk_differential compare NATIVE WINDOWS KEEPDIR
//       pairs the two dumps record by record; a difference is accepted only
//       when one entry of the table of known differences explains it. Every
//       other difference fails, and its input is copied into KEEPDIR with
//       both records. Each entry's example input must show its difference.
//   vesk_differential known
//       the table of known differences, as Markdown.
//
// An argument @LIST stands for the file names in LIST, one a line.
//
// Exit status: 0 when everything agrees or is explained, 1 when not, 2 for
// a usage error or an unreadable file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Served.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kCodePages[] = {VESK_CP_UTF8, 932};

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// ---------------------------------------------------------------------------
// dump

struct Record {
  std::string file;
  int codePage = 0;
  bool loaded = false;
  std::string error;  // the error code of a failed load
  std::map<std::string, std::string> entries;
};

json ToJson(const Record& record) {
  return json{{"file", record.file},        {"codepage", record.codePage},
              {"loaded", record.loaded},    {"error", record.error},
              {"entries", record.entries}};
}

Record FromJson(const json& line) {
  Record record;
  record.file = line.at("file").get<std::string>();
  record.codePage = line.at("codepage").get<int>();
  record.loaded = line.at("loaded").get<bool>();
  record.error = line.at("error").get<std::string>();
  record.entries = line.at("entries").get<std::map<std::string, std::string>>();
  return record;
}

Record Served(const std::string& file, int codePage) {
  Record record;
  record.file = file;
  record.codePage = codePage;
  vesktool::ServedFile served = vesktool::Serve(file, codePage);
  record.loaded = served.error.empty();
  // The code only: the message carries the parser's own words.
  record.error = served.error.substr(0, served.error.find(' '));
  for (const vesktool::ServedPart* part : vesktool::ByKey(served)) {
    if (!part->Unset()) record.entries[part->key] = part->served;
  }
  return record;
}

int Dump(const std::string& out, const std::vector<std::string>& files) {
  std::string lines;
  for (const std::string& file : files) {
    for (int codePage : kCodePages) {
      lines += ToJson(Served(file, codePage))
                   .dump(-1, ' ', false, json::error_handler_t::replace);
      lines += '\n';
    }
  }
  if (!WriteFile(out, lines)) {
    std::fprintf(stderr, "vesk_differential: cannot write %s\n", out.c_str());
    return 2;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// mutate

// The tokens of a libFuzzer dictionary: each line's quoted text, with \\, \"
// and \xNN escapes.
std::vector<std::string> DictionaryTokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos ||
        close <= open) {
      continue;
    }
    std::string token;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close) {
        if (line[i + 1] == 'x' && i + 3 < close) {
          token += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
          i += 3;
        } else {
          token += line[++i];
        }
      } else {
        token += line[i];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Seeded and the same on every platform: mt19937_64's sequence is fixed by
// the standard, and the draws below use nothing else.
class Mutator {
 public:
  Mutator(std::uint64_t seed, std::vector<std::string> bases,
          std::vector<std::string> tokens)
      : m_random(seed), m_bases(std::move(bases)), m_tokens(std::move(tokens)) {}

  std::string Next() {
    std::string text = m_bases[Below(m_bases.size())];
    const std::size_t steps = 1 + Below(4);
    for (std::size_t step = 0; step < steps; ++step) Mutate(&text);
    return text;
  }

 private:
  std::size_t Below(std::size_t bound) {
    return bound == 0 ? 0 : static_cast<std::size_t>(m_random() % bound);
  }

  void Mutate(std::string* text) {
    const std::size_t at = Below(text->size() + 1);
    switch (Below(6)) {
      case 0:  // one byte changed
        if (at < text->size()) (*text)[at] = static_cast<char>(Below(256));
        break;
      case 1:  // a dictionary token put in
        if (!m_tokens.empty()) text->insert(at, m_tokens[Below(m_tokens.size())]);
        break;
      case 2:  // a dictionary token in place of as many bytes
        if (!m_tokens.empty()) {
          const std::string& token = m_tokens[Below(m_tokens.size())];
          text->replace(at, token.size(), token);
        }
        break;
      case 3:  // a few bytes gone
        text->erase(at, 1 + Below(16));
        break;
      case 4: {  // a stretch of the text repeated
        const std::size_t length = Below(std::min<std::size_t>(64, text->size() - at + 1));
        text->insert(at, text->substr(at, length));
        break;
      }
      default: {  // a stretch of another file spliced in
        const std::string& other = m_bases[Below(m_bases.size())];
        const std::size_t from = Below(other.size() + 1);
        text->insert(at, other.substr(from, Below(128)));
        break;
      }
    }
  }

  std::mt19937_64 m_random;
  std::vector<std::string> m_bases;
  std::vector<std::string> m_tokens;
};

int Mutate(std::uint64_t seed, std::size_t count, const std::string& dictionary,
           const std::string& outDir, const std::vector<std::string>& files) {
  std::string dictionaryText;
  if (!ReadFile(dictionary, &dictionaryText)) {
    std::fprintf(stderr, "vesk_differential: cannot read %s\n", dictionary.c_str());
    return 2;
  }
  std::vector<std::string> bases;
  for (const std::string& file : files) {
    std::string bytes;
    if (!ReadFile(file, &bytes)) {
      std::fprintf(stderr, "vesk_differential: cannot read %s\n", file.c_str());
      return 2;
    }
    bases.push_back(std::move(bytes));
  }
  if (bases.empty()) {
    std::fprintf(stderr, "vesk_differential: no file to mutate\n");
    return 2;
  }
  std::error_code ignored;
  fs::create_directories(outDir, ignored);
  Mutator mutator(seed, std::move(bases), DictionaryTokens(dictionaryText));
  for (std::size_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "mutant-%06zu.xml", i);
    if (!WriteFile((fs::path(outDir) / name).string(), mutator.Next())) {
      std::fprintf(stderr, "vesk_differential: cannot write into %s\n", outDir.c_str());
      return 2;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// compare

struct KnownDifference {
  const char* name;
  const char* reason;
  const char* example;  // under tests/data/differential/
  // Whether this explains the records' difference for this input.
  bool (*explains)(const std::string& input, const Record& native,
                   const Record& windows);
};

// Only the native back end loads the file; XmlLite fails it.
bool OnlyNativeLoads(const Record& native, const Record& windows) {
  return native.loaded && !windows.loaded && windows.error == "EVL020";
}

// Only the Windows back end loads the file; pugixml fails it.
bool OnlyWindowsLoads(const Record& native, const Record& windows) {
  return windows.loaded && !native.loaded && native.error == "EVL020";
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The encoding named by the XML declaration, lower case, or "".
std::string DeclaredEncoding(std::string_view input) {
  if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
  if (input.substr(0, 5) != "<?xml") return "";
  const std::string_view declaration = input.substr(0, input.find("?>"));
  const std::size_t name = declaration.find("encoding");
  if (name == std::string_view::npos) return "";
  const std::size_t open = declaration.find_first_of("\"'", name);
  if (open == std::string_view::npos) return "";
  const std::size_t close = declaration.find(declaration[open], open + 1);
  if (close == std::string_view::npos) return "";
  return Lower(std::string(declaration.substr(open + 1, close - open - 1)));
}

// The input as UTF-8 for the scans below: UTF-16 (by its byte-order mark)
// decoded, ISO 8859 as far as names need, anything else as it is. *names is
// set when the names in it can be read as UTF-8 characters: not in a file
// declared in another encoding, whose markup is still ASCII.
std::string MarkupText(std::string_view input, bool* names) {
  const bool little = input.substr(0, 2) == "\xFF\xFE";
  const bool big = input.substr(0, 2) == "\xFE\xFF";
  if (!little && !big) {
    const std::string encoding = DeclaredEncoding(input);
    *names = encoding.empty() || encoding == "utf-8" || encoding == "utf8";
    if (encoding.compare(0, 9, "iso-8859-") != 0) return std::string(input);
    // ISO 8859: 0x80 to 0xA0 are C1 controls and the no-break space in
    // every part, no name characters; any other byte above 0x7F stands here
    // for a letter (U+00C0), which is all the name check needs.
    *names = true;
    std::string text;
    for (const char c : input) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        text += c;
      } else if (byte <= 0xA0) {
        text += static_cast<char>(0xC2);
        text += c;
      } else {
        text += "\xC3\x80";
      }
    }
    return text;
  }
  *names = true;
  std::string text;
  for (std::size_t i = 2; i + 1 < input.size(); i += 2) {
    const auto first = static_cast<unsigned char>(input[i + (little ? 1 : 0)]);
    const auto second = static_cast<unsigned char>(input[i + (little ? 0 : 1)]);
    char32_t c = static_cast<char32_t>(first << 8 | second);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < input.size()) {
      const auto low = static_cast<char32_t>(
          static_cast<unsigned char>(input[i + (little ? 3 : 2)]) << 8 |
          static_cast<unsigned char>(input[i + (little ? 2 : 3)]));
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// XML 1.0's NameStartChar and NameChar.
bool NameStartChar(char32_t c) {
  return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) ||
         (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool NameChar(char32_t c) {
  return NameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
         c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The code point of the UTF-8 character at `*at`, stepping past it; an
// invalid byte reads as itself.
char32_t NextChar(std::string_view text, std::size_t* at) {
  const auto lead = static_cast<unsigned char>(text[*at]);
  const std::size_t length = lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (length == 1 || *at + length > text.size()) {
    ++*at;
    return lead;
  }
  char32_t c = lead & (0x3Fu >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[*at + i]) & 0x3Fu);
  }
  *at += length;
  return c;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether a tag's markup (from just past its "<") breaks a rule pugixml
// does not hold: a name (the element's, an attribute's, an instruction's
// target) with a character XML does not allow in names, when `names`; or a
// "<" in an attribute value.
bool TagBreaksRule(std::string_view text, std::size_t at, bool names) {
  if (at < text.size() && (text[at] == '/' || text[at] == '?')) ++at;
  bool nameStart = true;
  while (at < text.size() && text[at] != '>') {
    const char c = text[at];
    if (c == '"' || c == '\'') {
      const std::size_t close = text.find(c, at + 1);
      if (close == std::string_view::npos) return false;
      if (text.substr(at, close - at).find('<') != std::string_view::npos) return true;
      at = close + 1;
    } else if (Blank(c) || c == '=' || c == '/' || c == '?') {
      ++at;
      nameStart = true;
    } else {
      const char32_t name = NextChar(text, &at);
      if (names && !(nameStart ? NameStartChar(name) : NameChar(name))) return true;
      nameStart = false;
    }
  }
  return false;
}

// The markup of `input` breaks a rule of TagBreaksRule's, in some tag.
bool MarkupBreaksRule(std::string_view input) {
  bool names = false;
  const std::string text = MarkupText(input, &names);
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == '!') continue;
    if (TagBreaksRule(text, at + 1, names)) return true;
  }
  return false;
}

// An XML declaration XmlLite refuses: one not at the very start, an
// instruction named "xml" in any case, no version or one that is not 1.x,
// pseudo-attributes other than version, encoding and standalone, in that
// order, or (Wine's) a blank other than a space after "<?xml".
bool DeclarationMalformed(std::string_view input) {
  bool names = false;
  std::string text = MarkupText(input, &names);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.erase(0, 3);
  const std::string lower = Lower(text);
  for (std::size_t at = lower.find("<?xml"); at != std::string::npos;
       at = lower.find("<?xml", at + 1)) {
    if (at + 5 < text.size() && !Blank(text[at + 5]) && text[at + 5] != '?') continue;
    if (at != 0 || text.compare(0, 5, "<?xml") != 0) return true;
    // XML allows any blank here; Wine's XmlLite takes only a space.
    if (text.size() > 5 && Blank(text[5]) && text[5] != ' ') return true;
    const std::size_t end = text.find("?>");
    if (end == std::string::npos) return true;
    std::istringstream attributes(text.substr(5, end - 5));
    const char* const expected[] = {"version", "encoding", "standalone"};
    std::size_t next = 0;
    bool version = false;
    std::string pair;
    while (attributes >> pair) {
      const std::size_t equals = pair.find('=');
      if (equals == std::string::npos) return true;  // blanks around '='
      const std::string name = pair.substr(0, equals);
      std::string value = pair.substr(equals + 1);
      if (value.size() < 2 || (value[0] != '"' && value[0] != '\'') ||
          value.find(value[0], 1) != value.size() - 1) {
        return true;
      }
      value = value.substr(1, value.size() - 2);
      while (next < 3 && name != expected[next]) ++next;
      if (next == 3) return true;
      version = version || next == 0;
      if (next == 0 && (value.size() < 3 || value.compare(0, 2, "1.") != 0 ||
                        value.find_first_not_of("0123456789", 2) != std::string::npos)) {
        return true;
      }
      if (next == 2 && value != "yes" && value != "no") return true;
      ++next;
    }
    if (!version) return true;
  }
  return false;
}

// What a walk through the markup of `input` sees that pugixml lets pass:
// text outside the document element, and "]]>" in text.
struct Shape {
  bool textOutside = false;
  bool cdataEndInText = false;
};

Shape ShapeOf(std::string_view input) {
  bool names = false;
  const std::string text = MarkupText(input, &names);
  Shape shape;
  int depth = 0;
  bool seenElement = false;
  std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  auto skipPast = [&](std::string_view end) {
    const std::size_t found = text.find(end, at);
    at = found == std::string::npos ? text.size() : found + end.size();
  };
  while (at < text.size()) {
    if (text[at] != '<') {
      const std::size_t next = std::min(text.find('<', at), text.size());
      const std::string_view run(text.data() + at, next - at);
      if (depth == 0 &&
          run.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        shape.textOutside = true;
      }
      if (depth > 0 && run.find("]]>") != std::string_view::npos) {
        shape.cdataEndInText = true;
      }
      at = next;
    } else if (text.compare(at, 4, "<!--") == 0) {
      skipPast("-->");
    } else if (text.compare(at, 9, "<![CDATA[") == 0) {
      skipPast("]]>");
    } else if (text.compare(at, 2, "<?") == 0) {
      skipPast("?>");
    } else if (text.compare(at, 2, "<!") == 0) {
      const std::size_t close = text.find('>', at);
      const std::size_t open = text.find('[', at);
      at = open < close ? open : at;
      skipPast(open < close ? "]>" : ">");
    } else {
      // An element's tag; quoted values may hold '>'.
      const bool end = text.compare(at, 2, "</") == 0;
      std::size_t i = at + 1;
      while (i < text.size() && text[i] != '>') {
        if (text[i] == '"' || text[i] == '\'') {
          const std::size_t close = text.find(text[i], i + 1);
          i = close == std::string::npos ? text.size() : close;
        }
        ++i;
      }
      const bool empty = i > 0 && i < text.size() && text[i - 1] == '/';
      if (end) {
        depth = std::max(0, depth - 1);
      } else if (!empty) {
        if (depth == 0 && seenElement) shape.textOutside = true;  // a second root
        ++depth;
      }
      seenElement = true;
      at = i + 1;
    }
  }
  return shape;
}

// Whether `input`, declared in a double-byte encoding, holds a lead byte of
// that code page's user-defined rows (end-user-defined characters), which
// Windows maps to private-use characters and our tables leave undefined.
bool HasUserDefinedLead(std::string_view input) {
  const std::string encoding = DeclaredEncoding(input);
  struct Rows {
    const char* names[4];
    unsigned char ranges[3][2];
  };
  static const Rows kRows[] = {
      {{"big5", "cp950", "big5-hkscs", nullptr}, {{0x81, 0xA0}, {0xC6, 0xC8}, {0xFA, 0xFE}}},
      {{"shift_jis", "windows-31j", "cp932", "ms_kanji"}, {{0xF0, 0xF9}, {0, 0}, {0, 0}}},
      {{"gbk", "gb2312", "cp936", nullptr}, {{0xAA, 0xAF}, {0xF8, 0xFE}, {0xA1, 0xA7}}},
      {{"euc-kr", "cp949", nullptr, nullptr}, {{0xC9, 0xC9}, {0xFE, 0xFE}, {0, 0}}},
  };
  for (const Rows& rows : kRows) {
    if (std::find_if(std::begin(rows.names), std::end(rows.names), [&](const char* name) {
          return name != nullptr && encoding == name;
        }) == std::end(rows.names)) {
      continue;
    }
    for (std::size_t i = 0; i + 1 < input.size(); ++i) {
      const auto byte = static_cast<unsigned char>(input[i]);
      if (byte < 0x80) continue;
      for (const auto& range : rows.ranges) {
        if (byte >= range[0] && byte <= range[1] && range[1] != 0) return true;
      }
      ++i;  // a lead byte and its trail byte
    }
  }
  return false;
}

// Whether a comment of `input` holds "--", or ends in "--->".
bool HasCommentDoubleHyphen(std::string_view input) {
  bool names = false;
  const std::string text = MarkupText(input, &names);
  for (std::size_t at = text.find("<!--"); at != std::string::npos;
       at = text.find("<!--", at)) {
    const std::size_t end = text.find("-->", at + 4);
    if (end == std::string::npos) return false;
    const std::string body = text.substr(at + 4, end - at - 4);
    if (body.find("--") != std::string::npos || (!body.empty() && body.back() == '-')) {
      return true;
    }
    at = end + 3;
  }
  return false;
}

// Whether `input`, declared EUC-JP, holds a byte of the C1 range (0x80 to
// 0x8D, 0x90 to 0xA0) where a character starts.
bool HasEucJpControl(std::string_view input) {
  if (DeclaredEncoding(input) != "euc-jp") return false;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (byte < 0x80) continue;
    if ((byte <= 0x8D) || (byte >= 0x90 && byte <= 0xA0)) return true;
    i += byte == 0x8F ? 2 : 1;  // the rest of the character
  }
  return false;
}

// Whether a quoted attribute value of `input` runs straight into the next
// attribute's name, with no blank between.
bool HasUnspacedAttribute(std::string_view input) {
  bool names = false;
  const std::string text = MarkupText(input, &names);
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (at + 1 >= text.size() || text[at + 1] == '!' || text[at + 1] == '?') continue;
    for (std::size_t i = at + 1; i < text.size() && text[i] != '>'; ++i) {
      if (text[i] != '"' && text[i] != '\'') continue;
      const std::size_t close = text.find(text[i], i + 1);
      if (close == std::string::npos) return false;
      const char next = close + 1 < text.size() ? text[close + 1] : '>';
      if (!Blank(next) && next != '>' && next != '/') return true;
      i = close;
    }
  }
  return false;
}

const KnownDifference kKnownDifferences[] = {
    {"doctype-internal-subset",
     "a document type declaration with an internal subset, or one XML does "
     "not allow (malformed, a second one): pugixml steps over it unread and "
     "leaves references to its entities as written; XmlLite (Wine's) rejects "
     "the file",
     "doctype-internal-subset.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) &&
              input.find("<!DOCTYPE") != std::string::npos;
     }},
    {"markup-character",
     "a character XML does not allow where it stands: in a name (U+3000, an "
     "ideographic space, for one; pugixml takes any non-ASCII character as part "
     "of a name), or a \"<\" in an attribute value: pugixml reads the file; "
     "XmlLite rejects it",
     "markup-character.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) && MarkupBreaksRule(input);
     }},
    {"xml-declaration",
     "an XML declaration out of the rules (not at the very start, no version "
     "or one other than 1.x, an unknown pseudo-attribute), or a tab or line "
     "break right after \"<?xml\", which XML allows: pugixml skips the "
     "declaration unread; XmlLite (Wine's) rejects the file",
     "xml-declaration.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) && DeclarationMalformed(input);
     }},
    {"text-outside-element",
     "text (or a second element) before or after the document element: "
     "pugixml steps over it; XmlLite rejects the file",
     "text-outside-element.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) && ShapeOf(input).textOutside;
     }},
    {"cdata-end-in-text",
     "\"]]>\" in a text, outside a CDATA section, where XML forbids it: "
     "pugixml reads it as text; XmlLite rejects the file",
     "cdata-end-in-text.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) && ShapeOf(input).cdataEndInText;
     }},
    {"comment-double-hyphen",
     "\"--\" inside a comment, where XML forbids it: pugixml reads on to the "
     "first \"-->\"; XmlLite rejects the file",
     "comment-double-hyphen.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) && HasCommentDoubleHyphen(input);
     }},
    {"attribute-spacing",
     "an attribute straight after the quote that ends the one before, with "
     "no blank between, which XML forbids: pugixml rejects the file; Wine's "
     "XmlLite reads both attributes",
     "attribute-spacing.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyWindowsLoads(native, windows) && HasUnspacedAttribute(input);
     }},
    {"euc-jp-control",
     "a byte 0x80 to 0x8D or 0x90 to 0xA0 in a file declared EUC-JP: our table "
     "reads it as the C1 control character of that number, as iconv does; "
     "code page 20932 under Wine has no character there and fails the file",
     "euc-jp-control.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) && HasEucJpControl(input);
     }},
    {"user-defined-character",
     "a character of a double-byte code page's user-defined rows (Big5 95 5C, "
     "for one): Windows decodes it to a private-use character and loads the "
     "file; our own tables hold no character there and fail it",
     "user-defined-character.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyWindowsLoads(native, windows) && HasUserDefinedLead(input);
     }},
    {"wine-euc-kr",
     "a file declared EUC-KR: Wine has no code page 51949 to decode it (Windows "
     "has), so the load fails under Wine only",
     "wine-euc-kr.xml",
     [](const std::string& input, const Record& native, const Record& windows) {
       return OnlyNativeLoads(native, windows) && DeclaredEncoding(input) == "euc-kr";
     }},
};

const KnownDifference* Explain(const std::string& input, const Record& native,
                               const Record& windows) {
  for (const KnownDifference& known : kKnownDifferences) {
    if (known.explains(input, native, windows)) return &known;
  }
  return nullptr;
}

bool ReadRecords(const std::string& path, std::vector<Record>* records) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    records->push_back(FromJson(json::parse(line)));
  }
  return true;
}

std::string Describe(const Record& record) {
  return ToJson(record).dump(2, ' ', false, json::error_handler_t::replace);
}

int Compare(const std::string& nativePath, const std::string& windowsPath,
            const std::string& keepDir) {
  std::vector<Record> native, windows;
  if (!ReadRecords(nativePath, &native) || !ReadRecords(windowsPath, &windows)) {
    std::fprintf(stderr, "vesk_differential: cannot read the dumps\n");
    return 2;
  }
  if (native.size() != windows.size()) {
    std::fprintf(stderr, "vesk_differential: %zu native records, %zu Windows records\n",
                 native.size(), windows.size());
    return 1;
  }
  std::map<std::string, std::size_t> accepted;
  std::map<std::string, std::string> exampleShows;  // example file -> rule
  std::size_t same = 0, unexplained = 0;
  std::vector<std::string> inputs;
  for (std::size_t i = 0; i < native.size(); ++i) {
    const Record& a = native[i];
    const Record& b = windows[i];
    if (a.file != b.file || a.codePage != b.codePage) {
      std::fprintf(stderr, "vesk_differential: record %zu is %s/%d and %s/%d\n", i,
                   a.file.c_str(), a.codePage, b.file.c_str(), b.codePage);
      return 1;
    }
    if (inputs.empty() || inputs.back() != a.file) inputs.push_back(a.file);
    if (a.loaded == b.loaded && a.error == b.error && a.entries == b.entries) {
      ++same;
      continue;
    }
    std::string input;
    ReadFile(a.file, &input);
    const KnownDifference* known = Explain(input, a, b);
    if (known != nullptr) {
      ++accepted[known->name];
      exampleShows[fs::path(a.file).filename().string()] = known->name;
      continue;
    }
    ++unexplained;
    std::error_code ignored;
    fs::create_directories(keepDir, ignored);
    const std::string base = (fs::path(keepDir) / fs::path(a.file).filename()).string();
    fs::copy_file(a.file, base, fs::copy_options::overwrite_existing, ignored);
    const std::string both = "native (pugixml):\n" + Describe(a) +
                             "\nWindows (XmlLite):\n" + Describe(b) + "\n";
    WriteFile(base + "." + std::to_string(a.codePage) + ".diff", both);
    std::printf("DIFFERENT: %s under code page %d\n%s", a.file.c_str(), a.codePage,
                both.c_str());
  }
  // The table holds exactly the differences that still exist.
  int missing = 0;
  for (const KnownDifference& known : kKnownDifferences) {
    auto shown = exampleShows.find(fs::path(known.example).filename().string());
    if (shown == exampleShows.end() || shown->second != known.name) {
      std::printf("STALE: the example %s of \"%s\" does not show it\n", known.example,
                  known.name);
      ++missing;
    }
  }
  std::printf("vesk_differential: %zu inputs, %zu records compared: %zu the same, ",
              inputs.size(), native.size(), same);
  for (const auto& [name, count] : accepted) {
    std::printf("%zu %s, ", count, name.c_str());
  }
  std::printf("%zu unexplained differences\n", unexplained);
  if (unexplained != 0) {
    std::printf("vesk_differential: the inputs and both records are in %s\n",
                keepDir.c_str());
  }
  return unexplained == 0 && missing == 0 ? 0 : 1;
}

int Known() {
  std::printf("| difference | reason | example |\n|---|---|---|\n");
  for (const KnownDifference& known : kKnownDifferences) {
    std::printf("| `%s` | %s | `tests/data/differential/%s` |\n", known.name,
                known.reason, known.example);
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vesk_differential dump OUT FILE...\n"
               "       vesk_differential mutate SEED COUNT DICT OUTDIR FILE...\n"
               "       vesk_differential compare NATIVE WINDOWS KEEPDIR\n"
               "       vesk_differential known\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // An argument @LIST stands for the file names in LIST, one a line: a
  // batch can be longer than a Windows command line.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.size() < 2 || arg[0] != '@') {
      args.push_back(std::move(arg));
      continue;
    }
    std::ifstream list(arg.substr(1), std::ios::binary);
    if (!list) {
      std::fprintf(stderr, "vesk_differential: cannot read %s\n", arg.c_str() + 1);
      return 2;
    }
    for (std::string line; std::getline(list, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) args.push_back(std::move(line));
    }
  }
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "dump" && args.size() >= 2) {
    return Dump(args[1], {args.begin() + 2, args.end()});
  }
  if (command == "mutate" && args.size() >= 6) {
    const auto count = static_cast<std::size_t>(std::stoull(args[2]));
    return Mutate(std::stoull(args[1]), count, args[3], args[4],
                  {args.begin() + 5, args.end()});
  }
  if (command == "compare" && args.size() == 4) {
    return Compare(args[1], args[2], args[3]);
  }
  if (command == "known" && args.size() == 1) return Known();
  return Usage();
}

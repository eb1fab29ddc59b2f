// gettext PO, written and read through gettext's own library, libgettextpo:
// it escapes, wraps and checks as msgfmt and msgmerge do.

#include <gettext-po.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "Exchange.h"
#include "SourceFile.h"
#include "TextEncoding.h"

namespace vesktool {
namespace {

// The library reports through callbacks; the messages of one call collect
// here. A fatal error must not return to it.
std::string* g_poErrors = nullptr;

void OnError(int severity, po_message_t, const char* filename, size_t line,
             size_t column, int, const char* text) {
  std::string where;
  if (filename != nullptr) {
    where = filename;
    // The library passes size_t's -1 for a line or column it does not know, so that piece is left
    // out.
    if (line != static_cast<size_t>(-1)) {
      where += ":" + std::to_string(line);
      if (column != static_cast<size_t>(-1)) {
        where += ":" + std::to_string(column + 1);
      }
    }
    where += ": ";
  }
  std::string message = where + (text != nullptr ? text : "");
  while (!message.empty() && message.back() == '\n') message.pop_back();
  if (severity == PO_SEVERITY_FATAL_ERROR) {
    // The library gives up on the file: it was read, and is wrong.
    PrintError("vesklocalize: " + message + "\n");
    std::exit(kExitFindings);
  }
  // Several errors of one call end up in one string joined by "; ", which ReadPo and WritePo hand
  // to their caller as a single message.
  if (severity == PO_SEVERITY_ERROR && g_poErrors != nullptr) {
    *g_poErrors += (g_poErrors->empty() ? "" : "; ") + message;
  }
}

// Folds both places into one text and passes it to OnError, so that fatal errors and collecting
// are handled in one place.
void OnError2(int severity, po_message_t m1, const char* f1, size_t l1,
              size_t c1, int multi1, const char* t1, po_message_t,
              const char* f2, size_t l2, size_t c2, int multi2,
              const char* t2) {
  // One report: the first place as the error, the second as its context.
  std::string text = std::string(t1 != nullptr ? t1 : "") + " " +
                     (f2 != nullptr ? std::string(f2) + ":" +
                                          std::to_string(l2) + ":" +
                                          std::to_string(c2 + 1) + ": "
                                    : std::string()) +
                     (t2 != nullptr ? t2 : "");
  (void)multi2;
  OnError(severity, m1, f1, l1, c1, multi1, text.c_str());
}

const po_xerror_handler kHandler = {OnError, OnError2};

// po_file_t is itself a pointer, so the unique_ptr is declared on the type it points to; the file
// is then freed on every return path.
struct FileDeleter {
  void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileDeleter>;

// The value of msgctxt on each line that starts one, as written in one
// piece, by line number: where each unit stands in the file.
std::map<std::string, int> ContextLines(const std::string& path) {
  std::map<std::string, int> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The nine characters compared are also where the value starts. A line must begin with them,
    // so an obsolete entry's "#~ msgctxt" is passed over.
    if (line.compare(0, 9, "msgctxt \"") != 0) continue;
    std::string value;
    // Ends at the first quote that no backslash precedes: a\"b" yields a"b.
    for (std::size_t i = 9; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        const char c = line[++i];
        value += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      } else {
        value += line[i];
      }
    }
    // emplace keeps the first line when a context turns up again.
    lines.emplace(value, number);
  }
  return lines;
}

}  // namespace

// Builds the whole catalogue in memory, has the library write it to a temporary file and reads
// that back. `out` is set only on success; otherwise `error` holds the reason.
bool WritePo(const ExchangeHeader& header, const std::vector<Unit>& units,
             std::string* out, std::string* error) {
  PoFile file(po_file_create());
  po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
  po_message_t head = po_message_create();
  // An empty msgid without a context is what makes this message the PO header, which ReadPo later
  // asks for the charset.
  po_message_set_msgid(head, "");
  std::string fields =
      "Project-Id-Version: " + header.original +
      "\n"
      "MIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: 8bit\n";
  if (!header.targetLanguage.empty()) {
    fields += "Language: " + header.targetLanguage + "\n";
  }
  fields += "X-Generator: vesklocalize\n";
  fields += "X-Byte-Limit-Code-Page: " + std::to_string(header.codePage) + "\n";
  po_message_set_msgstr(head, fields.c_str());
  po_message_set_extracted_comments(
      head, ("Byte limits count bytes in code page " +
             CodePageName(header.codePage) +
             ", after each line break is expanded to CR LF.")
                .c_str());
  po_message_insert(iterator, head);
  for (const Unit& u : units) {
    po_message_t message = po_message_create();
    // The key goes in as the context, so two units with the same source text stay separate
    // messages, and ReadPo gets the key back from there.
    po_message_set_msgctxt(message, u.key.c_str());
    po_message_set_msgid(message, u.source.c_str());
    po_message_set_msgstr(message, u.target.c_str());
    po_message_set_extracted_comments(message, u.note.c_str());
    if (!u.location.empty()) {
      // Splits at the last colon, because the path may hold one too: "C:/app.xml:12" gives
      // "C:/app.xml" and 12.
      const std::size_t colon = u.location.rfind(':');
      po_message_add_filepos(
          message, u.location.substr(0, colon).c_str(),
          std::strtoul(u.location.c_str() + colon + 1, nullptr, 10));
    }
    po_message_insert(iterator, message);
  }
  // Only the iterator is freed here: inserted messages belong to the file and go with it.
  po_message_iterator_free(iterator);

  // The library writes to a file; a temporary one is read back.
  std::error_code failed;
  std::string path =
      (std::filesystem::temp_directory_path(failed) / "vesklocalize-po-XXXXXX")
          .string();
  // mkstemp writes the chosen name over the X's, so `path` must be modifiable and names the real
  // file afterwards. Without a temporary directory it is not called.
  const int fd = failed ? -1 : ::mkstemp(path.data());
  if (fd < 0) {
    *error = "cannot create a temporary file";
    return false;
  }
  ::close(fd);
  std::string errors;
  // Points at a local string, so it has to be cleared again before this function returns.
  g_poErrors = &errors;
  const bool written =
      po_file_write(file.get(), path.c_str(), &kHandler) != nullptr;
  g_poErrors = nullptr;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ::unlink(path.c_str());
  // A reported error fails the write even when the library returned the file. The temporary file
  // is already removed by now, whatever the outcome.
  if (!written || !errors.empty()) {
    *error = errors.empty() ? "cannot write the PO file" : errors;
    return false;
  }
  *out = text.str();
  return true;
}

// Appends to `units` without clearing it. Each failure returns before the first unit is added, so
// the list is then unchanged.
bool ReadPo(const std::string& path, std::vector<Unit>* units,
            std::string* error) {
  const std::string reason = UnreadableReason(path);
  if (!reason.empty()) {
    *error = reason;
    return false;
  }
  std::string errors;
  g_poErrors = &errors;
  PoFile file(po_file_read(path.c_str(), &kHandler));
  g_poErrors = nullptr;
  if (!file || !errors.empty()) {
    *error = errors.empty() ? "not a PO file" : errors;
    return false;
  }
  // Texts come as the file's charset writes them.
  int codePage = VESK_CP_UTF8;
  // Without a header, a Content-Type field or a charset in it, the texts are taken as UTF-8. The
  // field comes back as an allocated copy, which the caller has to free.
  if (const char* head = po_file_domain_header(file.get(), nullptr)) {
    char* type = po_header_field(head, "Content-Type");
    if (type != nullptr) {
      std::string value = type;
      std::free(type);
      const std::size_t at = value.find("charset=");
      if (at != std::string::npos) {
        // Skips the eight characters of "charset=": "text/plain; charset=UTF-8" leaves "UTF-8".
        const std::string name = value.substr(at + 8);
        codePage = vesk::qrv::CodePageOfEncodingName(name);
        if (codePage == 0) {
          *error = "its charset \"" + name + "\" is not one vesklocalize reads";
          return false;
        }
      }
    }
  }
  const std::map<std::string, int> lines = ContextLines(path);
  po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
  for (po_message_t m = po_next_message(iterator); m != nullptr;
       m = po_next_message(iterator)) {
    const char* context = po_message_msgctxt(m);
    // The header has no context either, so this also keeps it out of the units.
    if (po_message_is_obsolete(m) || context == nullptr) continue;
    Unit& u = units->emplace_back();
    u.fuzzy = po_message_is_fuzzy(m) != 0;
    u.key = Convert(context, codePage, VESK_CP_UTF8);
    u.source = Convert(po_message_msgid(m), codePage, VESK_CP_UTF8);
    u.target = Convert(po_message_msgstr(m), codePage, VESK_CP_UTF8);
    // Looked up with the unconverted context, because ContextLines stores the file's own bytes;
    // the converted key could miss in a file that is not UTF-8. A unit not found keeps its default
    // position.
    auto line = lines.find(context);
    if (line != lines.end()) u.at = VeskQRVPosition{line->second, 1};
  }
  po_message_iterator_free(iterator);
  return true;
}

}  // namespace vesktool

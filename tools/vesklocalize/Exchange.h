// Exchange.h: the commands that carry a translation to and from other
// tools (export, import), bring it up to date with its base (merge) and
// write a pseudo-localised copy (pseudo), and the exchange formats they use:
// XLIFF 1.2 and gettext PO.

#ifndef VESKLOCALIZE_TOOL_EXCHANGE_H_
#define VESKLOCALIZE_TOOL_EXCHANGE_H_

#include <CLI/CLI.hpp>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Served.h"
#include "Tool.h"

namespace vesktool {

// One translation unit: a part of the format, keyed by its key path. Texts
// are UTF-8, with each "\n" of a part that expands it as a real line break.
struct Unit {
  std::string key;
  std::string source;  // the base's text
  std::string target;  // the translation's; "" when untranslated
  std::string note;    // where it sits and what the host does with it
  std::size_t limit = 0;  // the byte limit, 0 for none
  std::string location;   // file:line of the part in the translation
  VeskQRVPosition at;     // where the unit stands in the file it was read from
  bool fuzzy = false;     // a PO translation marked for review
};

// What a whole exchange file says about itself.
struct ExchangeHeader {
  std::string original;        // the base file, as named on the command line
  std::string sourceLanguage;  // "en"
  std::string targetLanguage;  // "" when not known
  int codePage = VESK_CP_UTF8; // the code page byte limits count in
};

// Whether `codePage` is a host code page with characters of two bytes,
// by its byte table (EUC-JP and EUC-KR too); UTF-8 is not counted as one.
bool HasTwoByteCharacters(int codePage);

// The name of a code page for people: "932 (Shift_JIS)".
std::string CodePageName(int codePage);

// The exchange files. Writers give the whole file as bytes; readers take a
// path. False, with *error set, on failure.
bool WriteXliff(const ExchangeHeader& header, const std::vector<Unit>& units,
                std::string* out, std::string* error);
bool ReadXliff(const std::string& path, std::vector<Unit>* units,
               std::string* error);
bool WritePo(const ExchangeHeader& header, const std::vector<Unit>& units,
             std::string* out, std::string* error);
bool ReadPo(const std::string& path, std::vector<Unit>* units,
            std::string* error);

// A part's value as it travels in an exchange file, and back: "\n" as a
// real line break where the part expands it.
std::string ToExchange(const vesk::format::Part& part, std::string_view raw);
std::string FromExchange(const vesk::format::Part& part, std::string_view text);

// Adds merge, export, import and pseudo to `app`. `addCodePage` adds the
// tool's --codepage option to a command, into *codePage. The function
// returned runs the command the user chose, or returns -1 when the choice
// was none of these.
std::function<int()> AddExchangeCommands(
    CLI::App& app, const std::function<void(CLI::App*)>& addCodePage,
    int* codePage);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_EXCHANGE_H_

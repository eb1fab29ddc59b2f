// Served.h: what the library serves from a file, part by part, as a host
// would get it, with where each part stands in the file. The parts are the
// rows of the format table (localize/LocalizeFormat.h); every command that
// lists, compares, exchanges or compiles texts starts from this walk.

#ifndef VESKLOCALIZE_TOOL_SERVED_H_
#define VESKLOCALIZE_TOOL_SERVED_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "LocalizeFormat.h"
#include "Tool.h"

namespace vesktool {

// One part a file writes, from the element the library serves it from: of
// several elements with one ID, the last; of several children of one name,
// the first. Texts are UTF-8.
struct ServedPart {
  const vesk::format::Part* part = nullptr;  // its row of the format table
  std::string record;   // the record's ID ("" for a text section)
  std::string entry;    // the entry's ID ("" for a record's own child)
  std::string element;  // the entry's element name ("Button", "Function")
  std::string key;      // the key path, IDs written as KeyId writes them
  VeskQRVPosition at;   // where the element holding the value starts
  // The bytes of the value in the file as written: from just after the
  // start tag of the element holding it to the start of its end tag
  // (begin == end for an empty or self-closing element). npos when the
  // file's layout could not be followed (a UTF-16 file).
  std::size_t valueBegin = std::string::npos;
  std::size_t valueEnd = std::string::npos;
  std::string raw;     // the value as written, XML escapes read
  std::string served;  // what the library serves for it

  // Whether the library serves nothing of its own here: the host keeps its
  // text, or the record's default stands.
  bool Unset() const { return served == part->unset; }
};

struct ServedFile {
  VeskRef<CVeskLocalizeInfo1> root;  // the library's root, loaded
  std::string error;                 // why it did not load, or ""
  int codePage = VESK_CP_UTF8;       // the host code page it was served under
  std::vector<ServedPart> parts;     // in file order
};

// Loads `path` through the library under `codePage` and walks the parts it
// writes, asking the library for each.
ServedFile Serve(const std::string& path, int codePage);

// The parts ordered by key (each key is there once).
std::vector<const ServedPart*> ByKey(const ServedFile& file);

// An ID as a key path writes it: on one line, with "[" and "]" escaped.
std::string KeyId(std::string_view id);

// Where a part sits and what the host does with it, for people:
// "dialog Find, button FindNext, tooltip".
std::string Describe(const ServedPart& part);

// The groups of the reports, in the order the format table lists them.
const std::vector<std::string>& SectionOrder();

// What the library serves for the part `part` of record `record` and entry
// `entry` (UTF-8), whether or not the file writes it, in UTF-8.
std::string AskLibrary(const ServedFile& file, const vesk::format::Part& part,
                       std::string_view record, std::string_view entry);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_SERVED_H_

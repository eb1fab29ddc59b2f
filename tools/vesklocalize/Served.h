// Served.h: what the library serves from a file, key by key, as a host
// would get it.

#ifndef VESKLOCALIZE_TOOL_SERVED_H_
#define VESKLOCALIZE_TOOL_SERVED_H_

#include <string>
#include <vector>

#include "Tool.h"

namespace vesktool {

// One text (or value) the library serves. `key` names it the way the file
// does ("Dialog[Find].Control[Cancel].Text"); texts are UTF-8.
struct ServedEntry {
  std::string section;  // "book", "book tab", "sheet entry", "dialog",
                        // "control", "function", "menu", "message",
                        // "named text"
  std::string key;
  std::string value;
};

// The sections in the order the reports list them.
const std::vector<std::string>& SectionOrder();

struct ServedFile {
  VeskRef<CVeskLocalizeInfo1> root;  // the library's root, loaded
  std::string error;                 // why it did not load, or ""
  std::vector<ServedEntry> entries;  // ordered by key
};

// Loads `path` through the library under `codePage` and asks it for every
// key the file names; a text that comes back empty is not served (the host
// keeps its own).
ServedFile Serve(const std::string& path, int codePage);

// The five values a host reads from a control of a dialog, named and in
// getter order, whether or not the file describes it.
std::vector<std::pair<std::string, std::string>> ControlAsServed(
    CVeskLocalizeInfo1* root, const std::string& dialog,
    const std::string& control, int codePage);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_SERVED_H_

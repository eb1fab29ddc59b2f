// Compile.h: compiled catalogues in the tool: writing one from a
// localisation file, and checking and showing one.

#ifndef VESKLOCALIZE_TOOL_COMPILE_H_
#define VESKLOCALIZE_TOOL_COMPILE_H_

#include <string>
#include <vector>

#include "Check.h"

namespace vesktool {

// Loads `file` through the library under `codePage` and writes everything
// it serves as a catalogue for that code page to `output`: first to a
// temporary file beside it, then renamed over it, so that a host that has
// the old catalogue mapped keeps reading the old one. A device or a FIFO
// is written into as it stands.
int RunCompile(const std::string& file, int codePage, const std::string& output);

// True when `path` is a compiled catalogue.
bool IsCatalogue(const std::string& path);

// The findings of a catalogue: its bad entries (each served as missing), a
// file the library refuses whole, or, when `codePage` is not 0, a
// catalogue compiled for another code page than the host's.
std::vector<Finding> CheckCatalogue(const std::string& path, int codePage);

// A one-line description of the catalogue: its code page and its counts.
// False (with the reason in *text) when the library refuses it.
bool DescribeCatalogue(const std::string& path, std::string* text);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_COMPILE_H_

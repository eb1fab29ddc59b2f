// Merge.h: bringing a translation up to date with its base, part by part,
// by splicing into the translation's own bytes.

#ifndef VESKLOCALIZE_TOOL_MERGE_H_
#define VESKLOCALIZE_TOOL_MERGE_H_

#include <map>
#include <string>

#include "Served.h"
#include "SourceFile.h"

namespace vesktool {

// A file both as the library serves it and as its text.
struct LoadedFile {
  ServedFile served;
  SourceFile text;
  std::size_t info = std::string::npos;  // where its "LocalizeInfo" starts
  // Where each record and entry the library files starts, parts or none,
  // by identity (see Merge.cpp).
  std::map<std::string, std::size_t> elements;
};

// Loads `path` for a command that reads or rewrites it. Returns kExitClean,
// or with a message printed the exit status of the fault: kExitUsage when
// it cannot be read, kExitFindings when the library does not load it.
int LoadForEditing(const std::string& path, int codePage, LoadedFile* out);

// Loads a base and its translation; the status of the first that fails.
int LoadBoth(const std::string& basePath, LoadedFile* base,
             const std::string& translationPath, LoadedFile* translation);

struct MergeCounts {
  int added = 0;
  int obsolete = 0;
  int kept = 0;
};

// Adds to `translation` the parts `base` serves and it lacks, each in the
// place and order `base` gives it, and (when `obsolete`) puts the parts
// it has and `base` lacks inside comments marked obsolete. An added part
// gets the text `values` gives for its key, or else an empty text with the
// base's text beside it in a comment marked untranslated. When `only` is
// given, only the parts it names are added (with the elements around them
// that the translation lacks).
MergeCounts MergeInto(const LoadedFile& base, LoadedFile* translation,
                      bool obsolete,
                      const std::map<std::string, std::string>& values,
                      const std::map<std::string, std::string>* only);

// The start of the element that holds the value of `part` in `file`, or
// npos.
std::size_t ValueElement(const LoadedFile& file, const ServedPart& part);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_MERGE_H_

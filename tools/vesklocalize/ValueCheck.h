// ValueCheck.h: each translated text held against the text it translates,
// as msgfmt --check holds a translation against its message: placeholders,
// accelerator marks, and the line breaks and blanks at its ends.

#ifndef VESKLOCALIZE_TOOL_VALUE_CHECK_H_
#define VESKLOCALIZE_TOOL_VALUE_CHECK_H_

#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "Served.h"

namespace vesktool {

// The placeholders of a text, by kind, as they are compared: printf ones
// without a position in order ("%s", "%ld"), the others sorted ("%2$s",
// "%1", "{0}"). "%%", "&&" and "{{" are literal characters.
struct Placeholders {
  std::vector<std::string> printf;
  std::vector<std::string> positional;  // "%1$s", "%1", "{0}", sorted
  bool operator==(const Placeholders&) const = default;
};
Placeholders FindPlaceholders(std::string_view text);

// The accelerator marks of a text: each "&" that is not half of "&&".
int AcceleratorMarks(std::string_view text);

// Compares every text `translation` serves with the one `base` serves under
// the same key, and reports each difference at its place in `file` (the
// translation's path). `unchanged` adds a warning for each text left as
// the base has it.
std::vector<Finding> CompareWithBase(const ServedFile& base,
                                     const ServedFile& translation,
                                     const std::string& file, bool unchanged);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_VALUE_CHECK_H_

// Check.h: what the library will ignore, cut or fail on in a file.

#ifndef VESKLOCALIZE_TOOL_CHECK_H_
#define VESKLOCALIZE_TOOL_CHECK_H_

#include <string>
#include <vector>

#include "Tool.h"

namespace vesktool {

enum class Severity { kError, kWarning };

// One finding. Texts are UTF-8. A line of 0 means the finding concerns the
// whole file.
struct Finding {
  std::string file;
  VeskQRVPosition at;
  Severity severity = Severity::kWarning;
  std::string code;     // stable, for scripts
  std::string message;  // for people
  VeskQRVPosition related;  // the other place a finding names, if any
  std::string before;       // a cut text before and after the cut
  std::string after;
};

// Loads `path` through the library under `codePage` and walks it; returns
// the findings in file order.
std::vector<Finding> CheckFile(const std::string& path, int codePage);

// A finding about `file` as a whole.
Finding FileFinding(const std::string& file, Severity severity,
                    const char* code, std::string message);

const char* SeverityName(Severity severity);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_CHECK_H_

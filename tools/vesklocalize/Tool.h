// Tool.h: what the commands of vesklocalize share: code pages, the terminal,
// walking a file with the tag reader, and exit codes.

#ifndef VESKLOCALIZE_TOOL_TOOL_H_
#define VESKLOCALIZE_TOOL_TOOL_H_

#include <string>
#include <string_view>
#include <vector>

#include "VeskLocalize.h"
#include "VeskQRVDiagnostics.h"

namespace vesktool {

enum ExitCode {
  kExitClean = 0,
  kExitFindings = 1,  // findings, or an incomplete translation
  kExitUsage = 2,     // a usage error or a file that cannot be read
};

using TagRef = VeskRef<CVeskQRVTag1>;

// Makes `codePage` the process code page while it lives.
class CodePageScope {
 public:
  explicit CodePageScope(int codePage);
  ~CodePageScope();
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;

 private:
  int m_saved;
};

// `text` converted from code page `from` to `to`; *replaced (when given)
// receives the number of characters `to` cannot represent.
std::string Convert(std::string_view text, int from, int to,
                    long* replaced = nullptr);

// The code page of the terminal: the locale's, UTF-8 unless it says
// otherwise. Taken once, before any command changes the process code page.
int TerminalCodePage();

// Writes UTF-8 text to stdout or stderr in the terminal's encoding.
void Print(std::string_view utf8);
void PrintError(std::string_view utf8);

// A text as it reads on one line: line breaks and other control characters
// written as escapes.
std::string Escaped(std::string_view text);

// Why `path` cannot be read as a file, or "" when it can.
std::string UnreadableReason(const std::string& path);

// A document read by the tag reader with positions kept.
struct OpenedFile {
  VeskRef<CVeskQRVDocument1> document;
  TagRef root;
  bool loaded = false;
};
OpenedFile OpenWithPositions(const std::string& path);

// The element children of `tag`, in document order.
std::vector<TagRef> Children(CVeskQRVTag1* tag);

// The first child of `tag` named `name`, or an empty reference.
TagRef FirstChild(CVeskQRVTag1* tag, const char* name);

}  // namespace vesktool

#endif  // VESKLOCALIZE_TOOL_TOOL_H_

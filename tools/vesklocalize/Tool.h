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

// One rule for every command: the status says whose the fault is.
enum ExitCode {
  kExitClean = 0,
  // The files were read and something in them is wrong: findings (errors,
  // or warnings under --werror), a file the library does not load, an
  // incomplete translation, nothing served where `show` asks.
  kExitFindings = 1,
  // The command could not do its work: a usage error, or a file that cannot
  // be opened (missing, unreadable, not a regular file) or written.
  kExitUsage = 2,
};

// The rule as --help and the manual state it.
inline constexpr const char* kExitStatusRule =
    "Exit status: 0 clean; 1 the files were read and something in them is "
    "wrong (findings, a file the library does not load, an incomplete "
    "translation, nothing served where show asks); 2 the command could not "
    "do its work (a usage error, or a file that cannot be opened or "
    "written).";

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

// The English meaning of one of the library's error codes ("EVL020"), or ""
// for a code it does not know. The library's own messages are Japanese.
std::string_view ErrorCodeMeaning(std::string_view code);

// An error record as the library gives it, "CODE message", followed by the
// code's English meaning in parentheses when it has one.
std::string ErrorWithMeaning(const std::string& record);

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

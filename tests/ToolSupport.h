// ToolSupport.h: running a command-line program of the project as a user
// runs it, for the tests of the tools (POSIX: through the shell).

#ifndef VESK_TESTS_TOOL_SUPPORT_H_
#define VESK_TESTS_TOOL_SUPPORT_H_

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace vesk::test {

struct RunResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;  // stdout only; stderr goes to the test log
};

// Runs `command`, a shell command line, and collects its standard output.
inline RunResult RunCommand(const std::string& command) {
  RunResult run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    run.out.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs the program `exe` with `args` (already quoted for the shell) in
// `directory`, under a UTF-8 locale.
inline RunResult RunTool(const std::string& exe, const std::string& args,
                         const std::string& directory = ".") {
  return RunCommand("cd '" + directory + "' && LC_ALL=C.UTF-8 '" + exe + "' " +
                    args);
}

// The whole of a file, or an empty string when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vesk::test

#endif  // VESK_TESTS_TOOL_SUPPORT_H_

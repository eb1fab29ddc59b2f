// The manual page and the bash completion of vesklocalize, held against the
// tool itself: every command and option its --help lists, and every finding
// code its sources report, is described in the manual page source; the
// completion completes every command and option.

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ToolSupport.h"

namespace {

using vesk::test::ReadWholeFile;
using vesk::test::RunCommand;
using vesk::test::RunTool;

const std::string kManual = VESK_MANUAL_SOURCE;
const std::string kCompletion = VESK_COMPLETION_SOURCE;
const std::string kToolSources = VESK_TOOL_SOURCE_DIR;
const std::string kData = VESK_TEST_DATA_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Help(const std::string& command) {
  const auto run = RunTool(VESKLOCALIZE_EXE, command + " --help");
  EXPECT_EQ(run.status, 0) << command << " --help";
  return run.out;
}

// The lines of a CLI11 help block ("Options:", "Subcommands:") up to the
// next blank line.
std::vector<std::string> HelpBlock(const std::string& help,
                                   const std::string& title) {
  std::vector<std::string> block;
  bool in = false;
  for (const std::string& line : Lines(help)) {
    if (line == title) {
      in = true;
    } else if (in && line.empty()) {
      break;
    } else if (in) {
      block.push_back(line);
    }
  }
  return block;
}

// The first column of a help line: "  --format TEXT:{text,json}   text or
// json" gives "--format TEXT:{text,json}".
std::string FirstColumn(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  const std::size_t end = line.find("  ", start);
  return line.substr(start, end == std::string::npos ? end : end - start);
}

std::vector<std::string> Commands() {
  std::vector<std::string> commands;
  for (const std::string& line : HelpBlock(Help(""), "Subcommands:")) {
    commands.push_back(FirstColumn(line));
  }
  return commands;
}

// Every option a --help lists, short and long: "-h,--help" gives -h and
// --help.
std::vector<std::string> Options(const std::string& help) {
  static const std::regex option("(^|,)(--?[A-Za-z0-9][A-Za-z0-9-]*)");
  std::vector<std::string> options;
  for (const std::string& line : HelpBlock(help, "Options:")) {
    const std::string names = FirstColumn(line).substr(
        0, FirstColumn(line).find(' '));
    for (std::sregex_iterator it(names.begin(), names.end(), option), end;
         it != end; ++it) {
      options.push_back((*it)[2]);
    }
  }
  return options;
}

// The manual page source, by section: "# TITLE" and, under it,
// "TITLE/## name".
std::map<std::string, std::string> ManualSections() {
  std::map<std::string, std::string> sections;
  std::string top, current;
  for (const std::string& line : Lines(ReadWholeFile(kManual))) {
    if (line.rfind("# ", 0) == 0) {
      top = current = line.substr(2);
    } else if (line.rfind("## ", 0) == 0) {
      current = top + "/" + line.substr(3);
    }
    sections[current] += line + "\n";
  }
  return sections;
}

bool Describes(const std::string& section, const std::string& option) {
  return section.find("**" + option + "**") != std::string::npos;
}

TEST(VeskLocalizeManual, HasASectionForEveryCommandAndNoOther) {
  const auto sections = ManualSections();
  const auto commands = Commands();
  ASSERT_FALSE(commands.empty());
  for (const std::string& command : commands) {
    EXPECT_EQ(sections.count("COMMANDS/" + command), 1u)
        << "no \"## " << command << "\" under COMMANDS in " << kManual;
  }
  for (const auto& [name, text] : sections) {
    if (name.rfind("COMMANDS/", 0) != 0) continue;
    const std::string command = name.substr(9);
    EXPECT_NE(std::find(commands.begin(), commands.end(), command),
              commands.end())
        << "the manual describes \"" << command
        << "\", which vesklocalize --help does not list";
  }
}

TEST(VeskLocalizeManual, DescribesEveryOptionOfEveryCommand) {
  auto sections = ManualSections();
  for (const std::string& option : Options(Help(""))) {
    EXPECT_TRUE(Describes(sections["OPTIONS"], option))
        << "\"**" << option << "**\" is not under OPTIONS in " << kManual;
  }
  for (const std::string& command : Commands()) {
    const auto options = Options(Help(command));
    EXPECT_FALSE(options.empty()) << command;
    for (const std::string& option : options) {
      if (option == "-h" || option == "--help") continue;  // under OPTIONS
      EXPECT_TRUE(Describes(sections["COMMANDS/" + command], option))
          << "\"**" << option << "**\" is not under \"## " << command
          << "\" in " << kManual;
    }
  }
}

#ifdef VESK_MANUAL_PAGE
// What pandoc made of the source keeps every word of it: a span it took for
// markup of its own (an HTML comment, a TeX command such as \n) is dropped,
// and leaves an empty emphasis or stray asterisks behind.
TEST(VeskLocalizeManual, PageKeepsEveryWordOfItsSource) {
  const auto page = RunCommand("gzip -dc '" VESK_MANUAL_PAGE "'");
  ASSERT_EQ(page.status, 0) << VESK_MANUAL_PAGE;
  ASSERT_NE(page.out.find(".SH EXIT STATUS"), std::string::npos);
  int line = 0;
  for (const std::string& text : Lines(page.out)) {
    ++line;
    EXPECT_EQ(text.find("\\f[B]\\f[R]"), std::string::npos) << line << ": " << text;
    EXPECT_EQ(text.find("\\f[I]\\f[R]"), std::string::npos) << line << ": " << text;
    EXPECT_EQ(text.find("**"), std::string::npos) << line << ": " << text;
  }
  EXPECT_NE(page.out.find("<!-- untranslated:"), std::string::npos);
}
#endif

// The codes the tool's sources give their findings: the literal after the
// severity of a finding, or the code of one the library ignores.
std::set<std::string> CodesInSources() {
  static const std::regex code(
      R"re((Severity::k\w+\s*,\s*|Ignored\([^;]*?,\s*)"([a-z0-9]+(-[a-z0-9]+)*)")re");
  std::set<std::string> codes;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(kToolSources)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string text = ReadWholeFile(entry.path().string());
    for (std::sregex_iterator it(text.begin(), text.end(), code), end;
         it != end; ++it) {
      codes.insert((*it)[2]);
    }
  }
  return codes;
}

std::set<std::string> CodesInManual() {
  static const std::regex entry(R"(^\*\*([a-z0-9-]+)\*\* \((error|warning)\)$)");
  std::set<std::string> codes;
  for (const std::string& line : Lines(ManualSections()["FINDING CODES"])) {
    std::smatch match;
    if (std::regex_match(line, match, entry)) codes.insert(match[1]);
  }
  return codes;
}

TEST(VeskLocalizeManual, ListsEveryFindingCodeOfTheToolAndNoOther) {
  const auto inSources = CodesInSources();
  const auto inManual = CodesInManual();
  ASSERT_FALSE(inSources.empty());
  for (const std::string& code : inSources) {
    EXPECT_EQ(inManual.count(code), 1u)
        << "finding code \"" << code << "\" is not under FINDING CODES in "
        << kManual << " (as \"**" << code << "** (error|warning)\")";
  }
  for (const std::string& code : inManual) {
    EXPECT_EQ(inSources.count(code), 1u)
        << "the manual lists \"" << code << "\", which the tool never reports";
  }
}

// The source scan above must see what the tool really reports: every code
// of the findings fixture is among the codes it found.
TEST(VeskLocalizeManual, SourceScanFindsTheCodesTheToolReports) {
  const auto run = RunTool(VESKLOCALIZE_EXE,
                           "check --codepage 932 --format json check-findings.xml",
                           kData);
  static const std::regex reported(R"re("code": "([a-z0-9-]+)")re");
  const auto inSources = CodesInSources();
  int seen = 0;
  for (std::sregex_iterator it(run.out.begin(), run.out.end(), reported), end;
       it != end; ++it, ++seen) {
    EXPECT_EQ(inSources.count((*it)[1]), 1u)
        << "the tool reports \"" << (*it)[1]
        << "\", which this test's scan of its sources does not find";
  }
  EXPECT_GT(seen, 5);
}

// What the completion offers for the words typed so far; the last word is
// the one being completed.
std::set<std::string> Complete(const std::vector<std::string>& words,
                               const std::string& directory = ".") {
  std::string array;
  for (const std::string& word : words) array += " '" + word + "'";
  const std::string script =
      "source '" + kCompletion + "'; COMP_WORDS=(vesklocalize" + array +
      "); COMP_CWORD=" + std::to_string(words.size()) +
      "; _vesklocalize; printf '%s\\n' \"${COMPREPLY[@]}\"";
  const vesk::test::TempFile file(script, ".sh");
  const auto run =
      RunCommand("cd '" + directory + "' && bash --norc '" + file.path() + "'");
  EXPECT_EQ(run.status, 0) << script;
  std::set<std::string> offered;
  for (const std::string& line : Lines(run.out)) {
    if (!line.empty()) offered.insert(line);
  }
  return offered;
}

TEST(VeskLocalizeCompletion, CompletesEveryCommandAndOption) {
  const auto commands = Complete({""});
  for (const std::string& command : Commands()) {
    EXPECT_EQ(commands.count(command), 1u) << "command " << command;
  }
  for (const std::string& option : Options(Help(""))) {
    if (option.rfind("--", 0) != 0) continue;  // short options not offered
    EXPECT_EQ(Complete({"--"}).count(option), 1u) << option;
  }
  for (const std::string& command : Commands()) {
    const auto offered = Complete({command, "--"});
    for (const std::string& option : Options(Help(command))) {
      if (option.rfind("--", 0) != 0) continue;
      EXPECT_EQ(offered.count(option), 1u) << command << " " << option;
    }
  }
}

TEST(VeskLocalizeCompletion, CompletesValuesKindsAndFileNames) {
  EXPECT_EQ(Complete({"check", "--format", ""}),
            (std::set<std::string>{"json", "text"}));
  EXPECT_EQ(Complete({"dump", "--codepage", "93"}),
            (std::set<std::string>{"932", "936"}));
  EXPECT_EQ(Complete({"show", "sample-en.xml", "di"}, VESK_EXAMPLES_DIR),
            (std::set<std::string>{"dialog"}));
  EXPECT_EQ(Complete({"check", "sample-"}, VESK_EXAMPLES_DIR),
            (std::set<std::string>{"sample-en.xml", "sample-ja.xml"}));
  EXPECT_EQ(Complete({"diff", "--codepage", "932", "sample-e"}, VESK_EXAMPLES_DIR),
            (std::set<std::string>{"sample-en.xml"}));
}

}  // namespace

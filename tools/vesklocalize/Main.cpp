// vesklocalize: checks a localisation file against the library's reading
// of it, shows and dumps what the library serves, and compares a
// translation with its base.

#include <CLI/CLI.hpp>
#include <clocale>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "Check.h"
#include "Served.h"

namespace vesktool {
namespace {

using nlohmann::json;

// JSON is UTF-8 whatever the terminal; a stray byte becomes U+FFFD rather
// than failing the whole report.
void PrintJson(const json& document) {
  std::string text =
      document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string FromTerminal(const std::string& text) {
  return Convert(text, TerminalCodePage(), VESK_CP_UTF8);
}

json PositionJson(const VeskQRVPosition& at) {
  return json{{"line", at.line}, {"column", at.column}};
}

int RunCheck(const std::vector<std::string>& files, int codePage,
             const std::string& format, bool werror) {
  int exit = kExitClean;
  int errors = 0, warnings = 0;
  json findings = json::array();
  for (const std::string& file : files) {
    const std::string reason = UnreadableReason(file);
    if (!reason.empty()) {
      PrintError("vesklocalize: cannot read " + FromTerminal(file) + ": " +
                 reason + "\n");
      exit = kExitUsage;
      continue;
    }
    for (const Finding& f : CheckFile(file, codePage)) {
      (f.severity == Severity::kError ? errors : warnings) += 1;
      if (format == "json") {
        json item = {{"file", FromTerminal(f.file)},
                     {"line", f.at.line},
                     {"column", f.at.column},
                     {"severity", SeverityName(f.severity)},
                     {"code", f.code},
                     {"message", f.message}};
        if (f.related.line != 0) item["related"] = PositionJson(f.related);
        if (!f.before.empty()) {
          item["before"] = f.before;
          item["after"] = f.after;
        }
        findings.push_back(std::move(item));
        continue;
      }
      std::string where = FromTerminal(f.file);
      if (f.at.line != 0) {
        where += ":" + std::to_string(f.at.line) + ":" +
                 std::to_string(f.at.column);
      }
      Print(where + ": " + SeverityName(f.severity) + ": " + f.message + " [" +
            f.code + "]\n");
    }
  }
  if (format == "json") {
    PrintJson({{"findings", findings},
               {"summary", {{"errors", errors}, {"warnings", warnings}}}});
  } else if (errors + warnings > 0) {
    PrintError("vesklocalize: " + std::to_string(errors) + " error(s), " +
               std::to_string(warnings) + " warning(s)\n");
  }
  if (exit == kExitClean && (errors > 0 || (werror && warnings > 0))) {
    exit = kExitFindings;
  }
  return exit;
}

// Loads a file for show, dump and diff; false (with a message) when the
// library does not load it.
bool Load(const std::string& file, int codePage, ServedFile* served) {
  const std::string reason = UnreadableReason(file);
  if (!reason.empty()) {
    PrintError("vesklocalize: cannot read " + FromTerminal(file) + ": " +
               reason + "\n");
    return false;
  }
  *served = Serve(file, codePage);
  if (!served->error.empty()) {
    PrintError("vesklocalize: the library does not load " + FromTerminal(file) +
               ": " + served->error + "; `vesklocalize check` says why\n");
    return false;
  }
  return true;
}

int RunDump(const std::string& file, int codePage, const std::string& format) {
  ServedFile served;
  if (!Load(file, codePage, &served)) return kExitUsage;
  if (format == "json") {
    json entries = json::array();
    for (const ServedEntry& e : served.entries) {
      entries.push_back(
          {{"section", e.section}, {"key", e.key}, {"value", e.value}});
    }
    PrintJson({{"file", FromTerminal(file)},
               {"codepage", codePage},
               {"entries", entries}});
    return kExitClean;
  }
  for (const ServedEntry& e : served.entries) {
    Print(e.key + " = " + Escaped(e.value) + "\n");
  }
  return kExitClean;
}

// The kinds `show` knows, as named on its command line and in keys.
const std::map<std::string, std::string>& ShowKinds() {
  static const std::map<std::string, std::string> kinds = {
      {"book", "Book"},       {"sheet", "Sheet"},     {"dialog", "Dialog"},
      {"menu", "Menu"},       {"message", "Message"}, {"namedtext", "NamedText"}};
  return kinds;
}

int RunShow(const std::string& file, int codePage, std::string kind,
            const std::string& id, const std::string& part) {
  for (char& c : kind) c = static_cast<char>(std::tolower(c));
  auto found = ShowKinds().find(kind);
  if (!kind.empty() && found == ShowKinds().end()) {
    PrintError("vesklocalize show: unknown kind \"" + kind +
               "\"; use book, sheet, dialog, menu, message or namedtext\n");
    return kExitUsage;
  }
  ServedFile served;
  if (!Load(file, codePage, &served)) return kExitUsage;
  if (kind.empty()) {
    // An overview: each record and text section with how much it serves.
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (const ServedEntry& e : served.entries) {
      std::string top = e.key.substr(0, e.key.find('.'));
      if (e.section == "menu" || e.section == "message" ||
          e.section == "named text") {
        top = top.substr(0, top.find('['));
      }
      if (counts[top]++ == 0) order.push_back(top);
    }
    for (const std::string& top : order) {
      Print(top + ": " + std::to_string(counts[top]) + " text(s)\n");
    }
    return kExitClean;
  }
  const std::string& name = found->second;
  const bool textSection = kind == "menu" || kind == "message" || kind == "namedtext";
  std::string prefix = name + "[";
  if (!id.empty()) prefix += Escaped(id) + "]";
  int shown = 0;
  const bool control = kind == "dialog" && !id.empty() && !part.empty();
  if (control) {
    // All five values a host reads from the control, set or not.
    const std::string key = "Control[" + Escaped(part) + "].";
    for (auto& [field, value] :
         ControlAsServed(served.root.Get(), Convert(id, VESK_CP_UTF8, codePage),
                         Convert(part, VESK_CP_UTF8, codePage), codePage)) {
      Print(key + field + ": " + Escaped(value) + "\n");
    }
  }
  for (const ServedEntry& e : served.entries) {
    if (e.key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = e.key.substr(id.empty() ? 0 : prefix.size());
    if (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
    if (!part.empty() &&
        rest.find("[" + Escaped(part) + "]") == std::string::npos) {
      continue;
    }
    ++shown;
    if (control && e.section == "control") continue;  // shown above
    Print((rest.empty() ? std::string() : rest + ": ") + Escaped(e.value) +
          "\n");
  }
  if (shown == 0) {
    std::string what = id.empty() ? "no " + name + " texts"
                                  : "no text for " + name + " \"" + id + "\"" +
                                        (part.empty() ? "" : " \"" + part + "\"");
    PrintError("vesklocalize show: " + what + " in " + FromTerminal(file) +
               (textSection || id.empty()
                    ? "; the host keeps its own texts\n"
                    : "; the host gets an empty record and keeps its own "
                      "texts\n"));
    return kExitFindings;
  }
  return kExitClean;
}

int RunDiff(const std::string& base, const std::string& translation,
            int codePage) {
  ServedFile baseFile, translationFile;
  if (!Load(base, codePage, &baseFile) ||
      !Load(translation, codePage, &translationFile)) {
    return kExitUsage;
  }
  auto keys = [](const ServedFile& f) {
    std::map<std::string, std::string> keyed;  // key -> section
    for (const ServedEntry& e : f.entries) keyed.emplace(e.key, e.section);
    return keyed;
  };
  const auto baseKeys = keys(baseFile), translationKeys = keys(translationFile);
  auto report = [](const std::map<std::string, std::string>& from,
                   const std::map<std::string, std::string>& other,
                   const std::string& title) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const std::string& section : SectionOrder()) {
      for (const auto& [key, keySection] : from) {
        if (keySection == section && other.count(key) == 0) {
          lines.emplace_back(section, key);
        }
      }
    }
    if (lines.empty()) return 0;
    Print(title + " (" + std::to_string(lines.size()) + "):\n");
    std::string current;
    for (const auto& [section, key] : lines) {
      if (section != current) Print("  " + section + ":\n");
      current = section;
      Print("    " + key + "\n");
    }
    return static_cast<int>(lines.size());
  };
  const std::string b = FromTerminal(base), t = FromTerminal(translation);
  const int missing =
      report(baseKeys, translationKeys, "missing from " + t + ", served by " + b);
  report(translationKeys, baseKeys, "only in " + t + ", not in " + b);
  if (missing > 0) return kExitFindings;
  Print(t + " serves every key of " + b + "\n");
  return kExitClean;
}

}  // namespace
}  // namespace vesktool

int main(int argc, char** argv) {
  using namespace vesktool;
  std::setlocale(LC_ALL, "");
  TerminalCodePage();  // taken before any command changes the code page

  CLI::App app{
      "Checks localisation files against what VeskLocalize reads from them, "
      "and shows, dumps and compares what it serves.",
      "vesklocalize"};
  app.set_version_flag("--version", std::string("vesklocalize ") +
                                        VESKLOCALIZE_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 clean, 1 findings or an incomplete translation, 2 a "
      "usage error or a file that cannot be read or loaded.");

  int codePage = VESK_CP_UTF8;
  auto addCodePage = [&](CLI::App* command) {
    command
        ->add_option("--codepage", codePage,
                     "Serve the file as a host under this code page sees it "
                     "(for example 932); default 65001, UTF-8")
        ->check([](const std::string& value) -> std::string {
          try {
            if (VeskGetCodePageInfo(std::stoi(value)) != nullptr) return "";
          } catch (const std::exception&) {
          }
          return "not a code page the library supports: " + value;
        });
  };

  std::vector<std::string> files;
  std::string format = "text";
  bool werror = false;
  CLI::App* check = app.add_subcommand(
      "check", "Report what the library will ignore, cut or fall back on");
  check->add_option("FILE", files, "Localisation files")->required();
  check->add_option("--format", format, "text or json")
      ->check(CLI::IsMember({"text", "json"}));
  check->add_flag("--werror", werror, "Fail (exit 1) on warnings too");
  addCodePage(check);

  std::string file, kind, id, part;
  CLI::App* show = app.add_subcommand(
      "show", "Show what the library serves, as a host sees it");
  show->add_option("FILE", file, "Localisation file")->required();
  show->add_option("KIND", kind,
                   "book, sheet, dialog, menu, message or namedtext");
  show->add_option("ID", id, "The ID of the record or text");
  show->add_option("PART", part,
                   "A control or function of a dialog, a tab of a book, an "
                   "entry of a sheet");
  addCodePage(show);

  CLI::App* dump = app.add_subcommand(
      "dump", "Print every key the library serves, with its value, by key");
  dump->add_option("FILE", file, "Localisation file")->required();
  dump->add_option("--format", format, "text or json")
      ->check(CLI::IsMember({"text", "json"}));
  addCodePage(dump);

  std::string base, translation;
  CLI::App* diff = app.add_subcommand(
      "diff", "List the keys one file serves and the other does not");
  diff->add_option("BASE", base, "The file translated from")->required();
  diff->add_option("TRANSLATION", translation, "The translation")->required();
  addCodePage(diff);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? kExitClean : kExitUsage;
  }

  if (*check) return RunCheck(files, codePage, format, werror);
  if (*show) return RunShow(file, codePage, FromTerminal(kind), FromTerminal(id),
                            FromTerminal(part));
  if (*dump) return RunDump(file, codePage, format);
  return RunDiff(base, translation, codePage);
}

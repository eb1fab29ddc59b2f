// vesklocalize: checks a localisation file against the library's reading
// of it, shows and dumps what the library serves, and compares a
// translation with its base.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <algorithm>

#include "Check.h"
#include "FileEncoding.h"
#include "ValueCheck.h"
#include "VeskLocaleCodeset.h"
#include "Compile.h"
#include "VeskCatalogue.h"
#include "Exchange.h"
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

// Command-line text arrives in the terminal's code page, while messages and JSON are built in
// UTF-8. Files are still opened by the path as it was given; only the copy that is shown is
// converted.
std::string FromTerminal(const std::string& text) {
  return Convert(text, TerminalCodePage(), VESK_CP_UTF8);
}

json PositionJson(const VeskQRVPosition& at) {
  return json{{"line", at.line}, {"column", at.column}};
}

// The code page `check` serves a file under: the one given, else the
// file's own when it is in a double-byte encoding (a host of such a file
// most likely runs under it), else UTF-8. *source says which, for people
// and for JSON.
int CheckCodePage(const std::string& file, int given, bool isGiven,
                  std::string* source, std::string* why) {
  // An explicit option wins even when it differs from the file's encoding, and the file is then
  // not opened here at all.
  if (isGiven) {
    *source = "option";
    *why = "given with --codepage";
    return given;
  }
  const FileEncoding encoding = DetectFileEncoding(ReadHead(file));
  // Only double-byte encodings choose a page. A file in Shift_JIS is judged under 932, while one
  // in a single-byte encoding is judged under 65001 like a UTF-8 file.
  if (IsDoubleByteCodePage(encoding.codePage)) {
    *source = "encoding";
    *why = "the file's encoding, " + encoding.name;
    return encoding.codePage;
  }
  *source = "default";
  *why = "the default";
  return VESK_CP_UTF8;
}

// What `check` holds each file against: with --base, the file it was
// translated from.
struct CheckBase {
  std::string path;  // "" for none
  bool unchanged = false;
};

// Checks the files one after another and sends each finding through `report`, which counts it and
// then prints it or keeps it for the JSON document. A bad base ends the run before any file is
// looked at; a bad file only costs its own check.
int RunCheck(const std::vector<std::string>& files, int codePage,
             bool codePageGiven, const std::string& format, bool werror,
             const CheckBase& against) {
  // Turns to kExitUsage once any file is unreadable and then stays so. Findings change it only at
  // the end, and only while it is still clean.
  int exit = kExitClean;
  ServedFile base;
  // A base that cannot be read ends the check; the JSON report says so too,
  // as a finding on the base.
  auto baseFailed = [&](int status, const char* code, const std::string& why,
                        const std::string& message) {
    PrintError("vesklocalize: " + message + "\n");
    if (format == "json") {
      const std::string path = FromTerminal(against.path);
      PrintJson({{"files", json::array({{{"file", path}, {"error", why}}})},
                 {"findings", json::array({{{"file", path},
                                            {"line", 0},
                                            {"column", 0},
                                            {"severity", "error"},
                                            {"code", code},
                                            {"message", why}}})},
                 {"summary", {{"errors", 1}, {"warnings", 0}}}});
    }
    return status;
  };
  if (!against.path.empty()) {
    // Being unreadable and being refused by the library are told apart because they end
    // differently: the first is a usage error, the second a finding.
    const std::string reason = UnreadableReason(against.path);
    if (!reason.empty()) {
      return baseFailed(kExitUsage, "file-unreadable",
                        "cannot read the base: " + reason,
                        "cannot read " + FromTerminal(against.path) + ": " + reason);
    }
    // The base is served once, under UTF-8 whatever --codepage says, and each file is compared
    // with this one copy.
    base = Serve(against.path, VESK_CP_UTF8);
    if (!base.error.empty()) {
      return baseFailed(
          kExitFindings, "load-failed",
          "the library does not load the base: " + ErrorWithMeaning(base.error),
          "the library does not load the base " + FromTerminal(against.path) +
              ": " + ErrorWithMeaning(base.error) +
              "; `vesklocalize check` says why");
    }
  }
  int errors = 0, warnings = 0;
  json findings = json::array();
  json filesJson = json::array();
  std::vector<std::string> pages;  // "932 (the file's encoding, Shift_JIS)"
  // Whatever is not an error counts as a warning. Counting comes before the format is looked at,
  // so the totals agree in text and JSON.
  auto report = [&](const Finding& f) {
    (f.severity == Severity::kError ? errors : warnings) += 1;
    if (format == "json") {
      json item = {{"file", FromTerminal(f.file)},
                   {"line", f.at.line},
                   {"column", f.at.column},
                   {"severity", SeverityName(f.severity)},
                   {"code", f.code},
                   {"message", f.message}};
      if (f.related.line != 0) item["related"] = PositionJson(f.related);
      // The two texts travel together and `before` decides: when it is empty, neither is written.
      if (!f.before.empty()) {
        item["before"] = f.before;
        item["after"] = f.after;
      }
      findings.push_back(std::move(item));
      return;
    }
    std::string where = FromTerminal(f.file);
    if (f.at.line != 0) {
      where += ":" + std::to_string(f.at.line) + ":" +
               std::to_string(f.at.column);
    }
    Print(where + ": " + SeverityName(f.severity) + ": " + f.message + " [" +
          f.code + "]\n");
  };
  for (const std::string& file : files) {
    const std::string reason = UnreadableReason(file);
    if (!reason.empty()) {
      // Said on stderr as every command says it, and in the report itself.
      PrintError("vesklocalize: cannot read " + FromTerminal(file) + ": " +
                 reason + "\n");
      exit = kExitUsage;
      const Finding f = FileFinding(file, Severity::kError, "file-unreadable",
                                    "cannot read the file: " + reason);
      // The JSON report carries the unreadable file as a finding. Text mode has already named it
      // on stderr, so it is only added to the count.
      if (format == "json") {
        report(f);
      } else {
        ++errors;  // said on stderr already
      }
      filesJson.push_back({{"file", FromTerminal(file)}, {"error", f.message}});
      continue;
    }
    std::vector<Finding> fileFindings;
    std::string source, why;
    int filePage = 0;
    if (IsCatalogue(file)) {
      std::string about;
      // The description is left out of JSON mode, where stdout must hold a single document.
      if (DescribeCatalogue(file, &about) && format != "json") {
        Print(FromTerminal(file) + ": " + about + "\n");
      }
      // A page of 0 tells the check that none was asked for. `filePage` then stays 0 as well and
      // appears as null in the JSON entry.
      fileFindings = CheckCatalogue(file, codePageGiven ? codePage : 0);
      if (codePageGiven) filePage = codePage;
      source = "catalogue";
    } else {
      filePage = CheckCodePage(file, codePage, codePageGiven, &source, &why);
      fileFindings = CheckFile(file, filePage);
      // The file is served a second time here, under the same page as its check, to get the texts
      // to compare. If it does not load there is nothing to compare, and the findings of CheckFile
      // stand alone.
      if (!against.path.empty()) {
        const ServedFile translation = Serve(file, filePage);
        if (translation.error.empty()) {
          for (Finding& f :
               CompareWithBase(base, translation, file, against.unchanged)) {
            fileFindings.push_back(std::move(f));
          }
          std::stable_sort(fileFindings.begin(), fileFindings.end(),
                           [](const Finding& a, const Finding& b) {
                             return std::pair(a.at.line, a.at.column) <
                                    std::pair(b.at.line, b.at.column);
                           });
        }
      }
      pages.push_back(std::to_string(filePage) + " (" + why + ")");
    }
    json entry = {{"file", FromTerminal(file)}, {"codepage_source", source}};
    entry["codepage"] = filePage != 0 ? json(filePage) : json(nullptr);
    filesJson.push_back(std::move(entry));
    for (const Finding& f : fileFindings) report(f);
  }
  // The code page each file was served under; once when they share it.
  std::string pageText;
  // std::unique drops only neighbours that are equal, so the sort has to come first. Two files
  // under the same page for the same reason then give one entry; the same page for different
  // reasons gives two.
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  for (const std::string& page : pages) {
    pageText += pageText.empty() ? "" : ", ";
    pageText += page;
  }
  if (format == "json") {
    json summary = {{"errors", errors}, {"warnings", warnings}};
    PrintJson({{"files", filesJson},
               {"findings", findings},
               {"summary", summary}});
  } else {
    // The totals go to stderr, so that stdout holds only the findings and can be piped on.
    PrintError("vesklocalize: " + std::to_string(errors) + " error(s), " +
               std::to_string(warnings) + " warning(s)" +
               (pageText.empty() ? "" : "; code page " + pageText) + "\n");
  }
  // Warnings alone leave the run clean unless --werror was given. An unreadable file keeps its own
  // status however many errors were found.
  if (exit == kExitClean && (errors > 0 || (werror && warnings > 0))) {
    exit = kExitFindings;
  }
  return exit;
}

// Why a command could not serve a file: the exit status it gives, and a
// code and message for JSON.
struct LoadFailure {
  // Has a meaning only after Load has returned null; until then it stays clean.
  int status = kExitClean;
  std::string code;
  std::string message;
};

// Loads a file for show, dump and diff; null (with a message, and why in
// *failure) when it cannot be read or the library does not load it. What
// is loaded stays until the process ends, reachable: a command loads a file
// or two, and freeing a large one part by part would cost a tenth of the
// command's time.
const ServedFile* Load(const std::string& file, int codePage,
                       LoadFailure* failure) {
  // Says the reason on stderr, records it for the caller and gives the null that Load returns. A
  // caller must therefore not print the message again, only put it into its JSON.
  auto fail = [&](int status, const char* code, const std::string& message) {
    PrintError("vesklocalize: " + message + "\n");
    *failure = {status, code, message};
    return nullptr;
  };
  const std::string reason = UnreadableReason(file);
  if (!reason.empty()) {
    return fail(kExitUsage, "file-unreadable",
                "cannot read " + FromTerminal(file) + ": " + reason);
  }
  // Asked before serving, since a catalogue has no keys to list and would fail later with a less
  // helpful message.
  if (IsCatalogue(file)) {
    return fail(kExitUsage, "catalogue",
                FromTerminal(file) +
                    " is a compiled catalogue, which keeps no keys to list; "
                    "use its localisation file (`vesklocalize show` "
                    "describes the catalogue)");
  }
  static auto* const loaded = new std::vector<std::unique_ptr<ServedFile>>;
  // Each file sits behind its own pointer, so the vector can grow without moving it. `diff` relies
  // on this: the base must stay in place while the translation is loaded.
  const ServedFile* served =
      loaded->emplace_back(std::make_unique<ServedFile>(Serve(file, codePage)))
          .get();
  if (!served->error.empty()) {
    return fail(kExitFindings, "load-failed",
                "the library does not load " + FromTerminal(file) + ": " +
                    ErrorWithMeaning(served->error) +
                    "; `vesklocalize check` says why");
  }
  return served;
}

int RunDump(const std::string& file, int codePage, const std::string& format) {
  LoadFailure failure;
  const ServedFile* served = Load(file, codePage, &failure);
  // A JSON reader still gets a whole document, with the same fields, an `error` and an empty
  // `entries` list.
  if (served == nullptr) {
    if (format == "json") {
      PrintJson({{"file", FromTerminal(file)},
                 {"codepage", codePage},
                 {"error", {{"code", failure.code}, {"message", failure.message}}},
                 {"entries", json::array()}});
    }
    return failure.status;
  }
  const std::vector<const ServedPart*> parts = ByKey(*served);
  if (format == "json") {
    json entries = json::array();
    for (const ServedPart* p : parts) {
      // Parts the file does not set are left out, so the dump lists only what the file itself
      // provides.
      if (p->Unset()) continue;
      entries.push_back({{"section", p->part->kind},
                         {"key", p->key},
                         {"value", p->served},
                         {"line", p->at.line},
                         {"column", p->at.column}});
    }
    PrintJson({{"file", FromTerminal(file)},
               {"codepage", codePage},
               {"entries", entries}});
    return kExitClean;
  }
  std::string out;
  for (const ServedPart* p : parts) {
    if (p->Unset()) continue;
    // Text output escapes the value to keep an entry on one line. The JSON branch passes the value
    // unescaped, because the JSON writer does its own escaping.
    out += p->key + " = " + Escaped(p->served) + "\n";
    // Output goes out in pieces of about 64 KiB, which bounds the memory a large file needs. The
    // rest is printed after the loop.
    if (out.size() >= 1 << 16) {
      Print(out);
      out.clear();
    }
  }
  Print(out);
  return kExitClean;
}

// The record or section `show` names ("dialog", "namedtext"), matched
// without case against the format's own element names; "" when none.
std::string ShowRecord(const std::string& kind) {
  for (const vesk::format::Part& part : vesk::format::kParts) {
    // The answer is the format's own spelling, not the user's, because the callers go on to
    // compare it exactly with record names and key paths.
    if (VeskEqualsIgnoringAsciiCase(kind, part.record)) {
      return std::string(part.record);
    }
  }
  return "";
}

std::string ShowKinds() {
  std::string names;
  std::vector<std::string_view> seen;
  for (const vesk::format::Part& part : vesk::format::kParts) {
    // The table has a row for each part, so a record can come up many times. Only its first row
    // adds a name, which keeps the names in the table's order.
    if (std::find(seen.begin(), seen.end(), part.record) != seen.end()) continue;
    seen.push_back(part.record);
    std::string lower(part.record);
    for (char& c : lower) c = VeskAsciiLower(c);
    names += names.empty() ? lower : ", " + lower;
  }
  return names;
}

// What `show` says when the file serves nothing for what it asks.
int NothingShown(const std::string& file, const std::string& name,
                 const std::string& id, const std::string& entry) {
  // Grows with what was asked: "no NAME texts" for a bare kind, then the ID and the entry in
  // quotes when they were given.
  const std::string what =
      id.empty() ? "no " + name + " texts"
                 : "no text for " + name + " \"" + id + "\"" +
                       (entry.empty() ? "" : " \"" + entry + "\"");
  PrintError("vesklocalize show: " + what + " in " + FromTerminal(file) +
             (vesk::format::IsTextSection(name) || id.empty()
                  ? "; the host keeps its own texts\n"
                  : "; the host gets an empty record and keeps its own "
                    "texts\n"));
  return kExitFindings;
}

// `show` of a compiled catalogue by kind and ID. A catalogue keeps its keys
// hashed, not listed: it answers for the IDs given, as it answers a host,
// and prints what the XML it was compiled from prints for the same
// question, except that a record's entries are shown only when one is
// named.
int ShowFromCatalogue(const std::string& file, const std::string& name,
                      const std::string& kind, const std::string& id,
                      const std::string& entry) {
  namespace format = vesk::format;
  const bool textSection = format::IsTextSection(name);
  // Without an ID there is nothing to ask a catalogue for, so this ends as a usage error before
  // the file is loaded.
  if (id.empty()) {
    PrintError("vesklocalize show: " + FromTerminal(file) +
               " is a compiled catalogue, which keeps no list of its IDs; "
               "name one: show FILE " + kind +
               (textSection ? " ID\n" : " ID [ENTRY]\n"));
    return kExitUsage;
  }
  VeskCatalogueInfo info;
  std::string error;
  // The caller has described the catalogue: these two fail only when the
  // file was replaced since.
  if (!VeskInspectCatalogue(file.c_str(), &info, &error)) {
    PrintError("vesklocalize: the library does not load " + FromTerminal(file) +
               ": " + error + "\n");
    return kExitFindings;
  }
  // Loaded and asked under the code page it was compiled for, the one host
  // code page it serves.
  CodePageScope host(info.codePage);
  ServedFile served;
  served.codePage = info.codePage;
  served.root.Reset(new CVeskLocalizeInfo1);
  if (!served.root->Initialize(file.c_str())) {
    const VeskErrorInfo& record = served.root->GetVeskErrorInfo();
    PrintError("vesklocalize: the library does not load " + FromTerminal(file) +
               ": " + ErrorWithMeaning(record.code + " " +
                                       Convert(record.message, info.codePage,
                                               VESK_CP_UTF8)) +
               "\n");
    return kExitFindings;
  }
  // KeyPath gives full keys; cutting off this prefix leaves the part of the key below the record,
  // the form RunShow prints for an XML file.
  const std::string prefix = name + "[" + KeyId(id) + "].";
  const bool control = format::HoldsControls(name) && !entry.empty();
  std::vector<std::pair<std::string, std::string>> lines;  // key rest, value
  // Counts only values that are set. The values of a control are printed even when unset, so
  // printed lines alone do not show that the catalogue had an answer.
  int shown = 0;
  for (const format::Part& part : format::kParts) {
    if (part.record != name) continue;
    std::string value, rest;
    // A section text belongs to no record: its ID goes in the place of the entry and the record ID
    // is empty. `rest` stays empty too, so the value is printed without a key. Naming an entry
    // rules these texts out.
    if (part.place == format::Place::kSectionText) {
      if (!entry.empty()) continue;
      value = AskLibrary(served, part, "", id);
    } else {
      // Keeps the parts that fit the question. With an entry named, parts without one are skipped;
      // with none named, parts that need one are skipped, as they could not be asked for.
      if (format::HasEntry(part) == entry.empty()) continue;
      value = AskLibrary(served, part, id, entry);
      rest = format::KeyPath(part, KeyId(id), KeyId(entry)).substr(prefix.size());
    }
    // The library answers for unset parts as well, with the part's `unset` value, so an answer
    // equal to that counts as not set.
    const bool set = value != part.unset;
    shown += set ? 1 : 0;
    if (control && part.place == format::Place::kControlChild) {
      // All values a host reads from the control, set or not, first.
      Print(rest + ": " + Escaped(value) + "\n");
    } else if (set) {
      lines.emplace_back(rest, value);
    }
  }
  // The loop followed the table's order; sorting by key brings the lines into key order, as a walk
  // over a listed file does.
  std::sort(lines.begin(), lines.end());
  for (const auto& [rest, value] : lines) {
    Print((rest.empty() ? std::string() : rest + ": ") + Escaped(value) + "\n");
  }
  if (!textSection && entry.empty()) {
    PrintError("vesklocalize show: " + FromTerminal(file) +
               " is a compiled catalogue, which keeps no list of IDs; for an "
               "entry of " + name + " \"" + id + "\", name it: show FILE " +
               kind + " " + id + " ENTRY\n");
  }
  if (shown == 0) return NothingShown(file, name, id, entry);
  return kExitClean;
}

// Serves three questions: an overview when no kind is given, the texts of a kind or a record, and
// a single entry. Catalogues branch off early, because the rest needs a list of keys.
int RunShow(const std::string& file, int codePage, const std::string& kind,
            const std::string& id, const std::string& entry) {
  const std::string name = ShowRecord(kind);
  // An unknown kind is refused before the file is touched, so the user sees this mistake first
  // even when the path is wrong too.
  if (!kind.empty() && name.empty()) {
    PrintError("vesklocalize show: unknown kind \"" + kind + "\"; use " +
               ShowKinds() + "\n");
    return kExitUsage;
  }
  if (IsCatalogue(file)) {
    // A catalogue holds no keys to walk: what it is, and how much.
    std::string about;
    // `about` has two uses: the description on success and the library's reason on failure.
    if (!DescribeCatalogue(file, &about)) {
      PrintError("vesklocalize: the library does not load " + FromTerminal(file) +
                 ": " + about + "; `vesklocalize check` says why\n");
      return kExitFindings;
    }
    if (!kind.empty()) return ShowFromCatalogue(file, name, kind, id, entry);
    Print(about + "\n");
    return kExitClean;
  }
  LoadFailure failure;
  const ServedFile* served = Load(file, codePage, &failure);
  if (served == nullptr) return failure.status;
  const std::vector<const ServedPart*> parts = ByKey(*served);
  if (kind.empty()) {
    // An overview: each record and text section with how much it serves.
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (const ServedPart* p : parts) {
      if (p->Unset()) continue;
      // Records are counted one by one, under their key up to the first "."; the texts of a
      // section are counted together under the section's name.
      std::string top = vesk::format::HasRecordId(*p->part)
                            ? p->key.substr(0, p->key.find('.'))
                            : std::string(p->part->record);
      // A count of 0 means the name is new, so it is noted once. `order` keeps the order of the
      // keys seen, which the map would replace with its own sorting.
      if (counts[top]++ == 0) order.push_back(top);
    }
    for (const std::string& top : order) {
      Print(top + ": " + std::to_string(counts[top]) + " text(s)\n");
    }
    return kExitClean;
  }
  // The brackets make the match exact: the "[" keeps one kind from matching a longer name that
  // starts the same, and the "]" keeps ID 10 from also picking ID 100.
  std::string prefix = name + "[";
  if (!id.empty()) prefix += KeyId(id) + "]";
  int shown = 0;
  const bool control = vesk::format::HoldsControls(name) && !id.empty() && !entry.empty();
  if (control) {
    // All values a host reads from the control, set or not.
    for (const vesk::format::Part& part : vesk::format::kParts) {
      if (part.place != vesk::format::Place::kControlChild) continue;
      Print("Control[" + KeyId(entry) + "]." + std::string(part.child) + ": " +
            Escaped(AskLibrary(*served, part, id, entry)) + "\n");
    }
  }
  for (const ServedPart* p : parts) {
    if (p->Unset() || p->key.compare(0, prefix.size(), prefix) != 0) continue;
    // Without an ID the whole key is shown, because the lines come from several records. With one,
    // the common prefix and the "." after it are cut off.
    std::string rest = p->key.substr(id.empty() ? 0 : prefix.size());
    if (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
    // The entry is looked for in its brackets anywhere in the rest of the key. A section text has
    // no rest, so naming an entry for it finds nothing.
    if (!entry.empty() &&
        rest.find("[" + KeyId(entry) + "]") == std::string::npos) {
      continue;
    }
    // Counted before the skip below, so a control whose values were printed above still counts as
    // shown. A control with no value set stays at 0 and ends in NothingShown.
    ++shown;
    if (control && p->part->place == vesk::format::Place::kControlChild) {
      continue;  // shown above
    }
    Print((rest.empty() ? std::string() : rest + ": ") + Escaped(p->served) +
          "\n");
  }
  if (shown == 0) return NothingShown(file, name, id, entry);
  return kExitClean;
}

int RunDiff(const std::string& base, const std::string& translation,
            int codePage) {
  LoadFailure failure;
  const ServedFile* baseFile = Load(base, codePage, &failure);
  // The translation is loaded only when the base was, so `failure` holds the first problem and one
  // null test covers both files.
  const ServedFile* translationFile =
      baseFile != nullptr ? Load(translation, codePage, &failure) : nullptr;
  if (translationFile == nullptr) return failure.status;
  auto keys = [](const ServedFile& f) {
    std::map<std::string, std::string> keyed;  // key -> section
    for (const ServedPart& p : f.parts) {
      // The map sorts the keys, which later gives each section's list its order. Unset parts are
      // left out, so a key present in the file but serving nothing counts as missing.
      if (!p.Unset()) keyed.emplace(p.key, p.part->kind);
    }
    return keyed;
  };
  const auto baseKeys = keys(*baseFile), translationKeys = keys(*translationFile);
  auto report = [](const std::map<std::string, std::string>& from,
                   const std::map<std::string, std::string>& other,
                   const std::string& title) {
    std::map<std::string, std::vector<std::string>> bySection;
    std::size_t count = 0;
    for (const auto& [key, section] : from) {
      // Collects the keys of `from` that `other` lacks, whatever their values: texts that differ
      // under one key are no difference here.
      if (other.count(key) == 0) {
        bySection[section].push_back(key);
        ++count;
      }
    }
    // Prints nothing when no key is missing, not even the title, and the 0 lets the caller tell.
    if (count == 0) return 0;
    std::string out = title + " (" + std::to_string(count) + "):\n";
    for (const std::string& section : SectionOrder()) {
      auto found = bySection.find(section);
      if (found == bySection.end()) continue;
      out += "  " + section + ":\n";
      for (const std::string& key : found->second) out += "    " + key + "\n";
    }
    Print(out);
    return static_cast<int>(count);
  };
  const std::string b = FromTerminal(base), t = FromTerminal(translation);
  const int missing =
      report(baseKeys, translationKeys, "missing from " + t + ", served by " + b);
  // The count is dropped on purpose of the exit status: extra keys in the translation are listed,
  // but only missing ones make the command fail.
  report(translationKeys, baseKeys, "only in " + t + ", not in " + b);
  if (missing > 0) return kExitFindings;
  Print(t + " serves every key of " + b + "\n");
  return kExitClean;
}

// The counts `stats` gives for one file.
struct PartCounts {
  int parts = 0;         // parts counted: the file's, or with a base, its
  int translated = 0;    // of those, served by the file
  int untranslated = 0;  // of those, not served: the host keeps its own
  int overLimit = 0;     // texts longer than their limit, cut or kept
  int notInBase = 0;     // with a base: parts the file serves and it lacks
};

// Whether the text of `p` is longer than its limit under the code page the
// file was served under, before the cut.
bool OverLimit(const ServedFile& file, const ServedPart& p) {
  if (p.part->limit == 0 || p.Unset()) return false;
  // The limit counts bytes in the host's code page, so the UTF-8 text is converted before it is
  // measured. Twenty kanji take 60 bytes in UTF-8 but 40 in 932, so a limit of 50 is exceeded only
  // under the first.
  CodePageScope host(file.codePage);
  return vesk::ExpandLineBreaks(Convert(p.raw, VESK_CP_UTF8, file.codePage))
             .size() > p.part->limit;
}

// Without a base, the file's own parts are counted, set or not. With one, the base's set parts are
// the whole, and the file is only asked which of them it serves.
PartCounts CountParts(const ServedFile& file, const ServedFile* base) {
  PartCounts counts;
  // The keys are views into the strings of `file.parts`, so the map must not outlive the file.
  std::map<std::string_view, const ServedPart*> served;
  for (const ServedPart& p : file.parts) {
    // Counted over all parts of the file, with or without a base, so a long text that the base
    // does not have is included.
    if (OverLimit(file, p)) ++counts.overLimit;
    if (base == nullptr) {
      ++counts.parts;
      ++(p.Unset() ? counts.untranslated : counts.translated);
    } else if (!p.Unset()) {
      served.emplace(p.key, &p);
    }
  }
  if (base == nullptr) return counts;
  std::size_t matched = 0;
  for (const ServedPart& b : base->parts) {
    if (b.Unset()) continue;
    ++counts.parts;
    if (served.count(b.key) != 0) {
      ++counts.translated;
      ++matched;
    } else {
      ++counts.untranslated;
    }
  }
  // What the file serves less what was matched. If it serves 12 keys, 8 of them among the base's
  // 10, the result is 10 parts, 8 translated, 2 untranslated and 4 not in the base.
  counts.notInBase = static_cast<int>(served.size() - matched);
  return counts;
}

int RunStats(const std::vector<std::string>& files, const std::string& basePath,
             int codePage, bool codePageGiven, const std::string& format) {
  int exit = kExitClean;
  const ServedFile* base = nullptr;
  LoadFailure failure;
  if (!basePath.empty()) {
    // CountParts takes from the base only its keys and whether they are set, so the base does not
    // follow --codepage.
    base = Load(basePath, VESK_CP_UTF8, &failure);
    if (base == nullptr) {
      if (format == "json") {
        PrintJson({{"base", FromTerminal(basePath)},
                   {"error", {{"code", failure.code}, {"message", failure.message}}},
                   {"files", json::array()}});
      }
      return failure.status;
    }
  }
  json filesJson = json::array();
  for (const std::string& file : files) {
    std::string source, why;
    const int page = CheckCodePage(file, codePage, codePageGiven, &source, &why);
    const ServedFile* served = Load(file, page, &failure);
    if (served == nullptr) {
      // The greatest status so far is kept, so a later file that loads does not hide an earlier
      // failure. The remaining files are still counted.
      exit = std::max(exit, failure.status);
      filesJson.push_back(
          {{"file", FromTerminal(file)},
           {"error", {{"code", failure.code}, {"message", failure.message}}}});
      continue;
    }
    const PartCounts c = CountParts(*served, base);
    if (format == "json") {
      json entry = {{"file", FromTerminal(file)},
                    {"codepage", page},
                    {"codepage_source", source},
                    {"parts", c.parts},
                    {"translated", c.translated},
                    {"untranslated", c.untranslated},
                    {"over_limit", c.overLimit}};
      // Left out without a base, where a 0 would look like the result of a comparison. The text
      // line goes further and mentions the count only when it is above 0.
      if (base != nullptr) entry["not_in_base"] = c.notInBase;
      filesJson.push_back(std::move(entry));
      continue;
    }
    std::string line = FromTerminal(file) + ": " + std::to_string(c.parts) +
                       (base != nullptr ? " parts of the base: " : " parts: ") +
                       std::to_string(c.translated) + " translated, " +
                       std::to_string(c.untranslated) + " untranslated, " +
                       std::to_string(c.overLimit) + " over their limit";
    if (base != nullptr && c.notInBase > 0) {
      line += ", " + std::to_string(c.notInBase) + " not in the base";
    }
    Print(line + "; code page " + std::to_string(page) + " (" + why + ")\n");
  }
  if (format == "json") {
    PrintJson({{"base", basePath.empty() ? json(nullptr)
                                         : json(FromTerminal(basePath))},
               {"files", filesJson}});
  }
  // Only files that could not be loaded change the status. Untranslated or over-long texts are
  // counted but do not fail the command.
  return exit;
}

}  // namespace
}  // namespace vesktool

namespace {

int RunCommandLine(int argc, char** argv) {
  using namespace vesktool;
  // Takes the locale from the environment; without this call a C program runs in the "C" locale
  // and the user's character set would not be seen.
  std::setlocale(LC_ALL, "");
  TerminalCodePage();  // taken before any command changes the code page
  if (const char* codeset = VeskUnsupportedLocaleCodeset()) {
    // The library keeps silent about it; its user should know, once.
    PrintError(std::string("vesklocalize: the locale's character set \"") +
               codeset +
               "\" is not one VeskLocalize supports; the tool writes UTF-8, "
               "and a host under this locale gets UTF-8 texts\n");
  }

  CLI::App app{
      "Checks localisation files against what VeskLocalize reads from them; "
      "shows, dumps, compares and counts what it serves; merges, exports, "
      "imports and pseudo-localises translations; and compiles catalogues.",
      "vesklocalize"};
  app.set_version_flag("--version", std::string("vesklocalize ") +
                                        VESKLOCALIZE_VERSION);
  // Exactly one command runs. That lets the commands share the variables below, and lets the last
  // line of this function run `diff` without asking for it.
  app.require_subcommand(1);
  app.footer(kExitStatusRule);

  // Shared by every command that takes --codepage. It holds UTF-8 both by default and when 65001
  // is given, so `check` and `stats` look at the option's count to tell the two apart.
  int codePage = VESK_CP_UTF8;
  auto addCodePage = [&](CLI::App* command) {
    command
        ->add_option("--codepage", codePage,
                     "Serve the file as a host under this code page sees it "
                     "(for example 932); default 65001, UTF-8")
        ->check([](const std::string& value) -> std::string {
          // std::stoi throws for text that is no number and for one too large. Both end in the
          // same message as an unknown code page; an empty string tells CLI11 that the value is
          // good.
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
  CheckBase checkBase;
  CLI::Option* baseOption = check->add_option("--base", checkBase.path,
                    "Hold each text against the one it translates in this "
                    "file: placeholders, accelerator marks, line breaks and "
                    "blanks at the ends");
  check->add_flag("--unchanged", checkBase.unchanged,
                  "With --base, warn of each text left as the base has it "
                  "(for a translation into another language)")
      ->needs(baseOption);
  addCodePage(check);
  // Replaces the help text addCodePage has set, since the default differs here: `check` looks at
  // the file's own encoding first.
  check->get_option("--codepage")
      ->description(
          "Judge the file as a host under this code page sees it (for "
          "example 932); default the file's own when it is in a double-byte "
          "encoding (932, 936, 949, 950, 20932, 51949), else 65001, UTF-8");

  std::string file, kind, id, part;
  CLI::App* show = app.add_subcommand(
      "show", "Show what the library serves, as a host sees it");
  show->add_option("FILE", file, "Localisation file")->required();
  show->add_option("KIND", kind,
                   ShowKinds());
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

  std::string output;
  CLI::App* compile = app.add_subcommand(
      "compile",
      "Write what the library serves from a file as a catalogue a host maps");
  compile->add_option("FILE", file, "Localisation file")->required();
  compile->add_option("-o,--output", output, "The catalogue to write (.vlc)")
      ->required();
  addCodePage(compile);

  std::string base, translation;
  CLI::App* diff = app.add_subcommand(
      "diff", "List the keys one file serves and the other does not");
  diff->add_option("BASE", base, "The file translated from")->required();
  diff->add_option("TRANSLATION", translation, "The translation")->required();
  addCodePage(diff);

  std::vector<std::string> statsFiles;
  std::string statsBase, statsFormat = "text";
  CLI::App* stats = app.add_subcommand(
      "stats",
      "Count the parts each file serves: translated, untranslated and over "
      "their limit, as msgfmt --statistics does");
  stats->add_option("FILE", statsFiles, "Localisation files")->required();
  stats->add_option("--base", statsBase,
                    "Count the parts this file serves, and which of them "
                    "each FILE translates");
  stats->add_option("--format", statsFormat, "text or json")
      ->check(CLI::IsMember({"text", "json"}));
  addCodePage(stats);
  stats->get_option("--codepage")
      ->description(
          "Count the byte limits under this code page; default as for check");

  // The commands have to be added before parsing. `codePage` goes in by address because its value
  // is known only after that.
  const std::function<int()> runExchange =
      AddExchangeCommands(app, addCodePage, &codePage);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help, the version or the error. --help and --version arrive here too,
    // with status 0, and CLI11's other codes are all turned into the tool's usage status.
    const int status = app.exit(e);
    return status == 0 ? kExitClean : kExitUsage;
  }

  // A negative value means that the chosen command was none of the exchange commands, so the
  // choice goes on below.
  if (const int status = runExchange(); status >= 0) return status;
  if (*check) {
    return RunCheck(files, codePage, check->get_option("--codepage")->count() > 0,
                    format, werror, checkBase);
  }
  if (*compile) return RunCompile(file, codePage, output);
  if (*stats) {
    return RunStats(statsFiles, statsBase, codePage,
                    stats->get_option("--codepage")->count() > 0, statsFormat);
  }
  // The names to look up are converted to UTF-8, the form the keys are in, while the path stays as
  // given so that the file can be opened.
  if (*show) return RunShow(file, codePage, FromTerminal(kind), FromTerminal(id),
                            FromTerminal(part));
  if (*dump) return RunDump(file, codePage, format);
  return RunDiff(base, translation, codePage);
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunCommandLine(argc, argv);
  // Output that never reached its file (`dump > /dev/full`, a closed pipe
  // that does not kill us) is a failure, not a clean run.
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0;
  // Saved at once, because later calls may change errno before the message is written.
  const int saved = errno;
  // A write may have failed earlier although the last flush succeeds, so the stream's error flags
  // are tested too. The system's reason is added only when the flush itself failed, as errno
  // otherwise says nothing about this.
  if (!flushed || std::ferror(stdout) || !std::cout) {
    std::fprintf(stderr, "vesklocalize: cannot write to standard output%s%s\n",
                 flushed ? "" : ": ", flushed ? "" : std::strerror(saved));
    return vesktool::kExitUsage;
  }
  return status;
}

// export and import: a translation carried to a translator's tool as XLIFF
// or PO, and what comes back written into the XML; and the registration of
// merge, export, import and pseudo.

#include "Exchange.h"

#include <filesystem>
#include <map>
#include <set>

#include "FileEncoding.h"
#include "Merge.h"
#include "SourceFile.h"

namespace vesktool {

// Carries translations out to XLIFF or PO units and back into the XML, and registers the four
// subcommands that do this and related work. AddExchangeCommands binds the options and returns a
// callable, which after parsing picks the Run function of the chosen subcommand. Export pairs base
// parts with translation parts by key and passes each text through ToExchange. Import reads the
// units, turns their targets back with FromExchange, checks them, and edits the translation in
// memory. It writes only at the end and only when no unit raised an error, so a bad unit cannot
// leave a half-updated file.
int RunMerge(const std::string& base, const std::string& translation,
             const std::string& output);
int RunPseudo(const std::string& base, const std::string& output,
              int expand, int codePage, bool codePageGiven);

// True when the code page's byte table marks at least one lead byte. An unknown code page gives
// false, and so does UTF-8, whatever its table holds.
bool HasTwoByteCharacters(int codePage) {
  const VeskCodePageInfo* info = VeskGetCodePageInfo(codePage);
  if (info == nullptr || codePage == VESK_CP_UTF8) return false;
  for (unsigned char kind : info->kind) {
    if ((kind & VESK_KIND_LEAD) != 0) return true;
  }
  return false;
}

namespace {

namespace format = vesk::format;

// The code page byte limits count in, chosen as `check` chooses the one it
// serves under: the one asked for, else the file's own when it is a
// double-byte one, else UTF-8.
int LimitCodePage(int asked, bool given, int fileCodePage) {
  // The flag is needed because asked holds some value even when the option was not typed. Without
  // it, a file in 932 is counted in 932 and one in 1252 in UTF-8.
  if (given) return asked;
  return IsDoubleByteCodePage(fileCodePage) ? fileCodePage : VESK_CP_UTF8;
}

// The bytes `text` (UTF-8, as the file writes it) takes as served under
// `codePage`, line breaks expanded.
std::size_t ServedBytes(const format::Part& part, std::string_view raw,
                        int codePage) {
  // Lives to the end of the function, so it also covers ExpandLineBreaks, which is not told the
  // code page itself.
  CodePageScope host(codePage);
  // Converted before counting, since lengths differ by code page: a hiragana letter takes 3 bytes
  // in UTF-8 but 2 in Shift_JIS.
  const std::string text = Convert(raw, VESK_CP_UTF8, codePage);
  return part.expandsLineBreaks ? vesk::ExpandLineBreaks(text).size()
                                : text.size();
}

// The remark a translator sees beside the unit. A limit of 0 means the part has none, and then no
// byte count is mentioned.
std::string Note(const ServedPart& p, int codePage) {
  std::string note = Describe(p);
  if (p.part->limit != 0) {
    note += "; cut to " + std::to_string(p.part->limit) +
            " bytes in code page " + CodePageName(codePage);
  }
  return note;
}

// An explicit format decides alone; otherwise the extension does, in either case of letters.
// "menu.PO" and "menu.pot" count as PO, while "menu.xlf" or a name without a dot does not.
bool IsPo(const std::string& path, const std::string& format) {
  if (!format.empty()) return format == "po";
  const std::size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "po" || ext == "pot";
}

int RunExport(const std::string& basePath, const std::string& translationPath,
              const std::string& to, const std::string& output, int codePage,
              bool codePageGiven, const std::string& sourceLanguage,
              const std::string& targetLanguage) {
  LoadedFile base, translation;
  if (const int status = LoadBoth(basePath, &base, translationPath, &translation);
      status != kExitClean) {
    return status;
  }
  // Both inputs are guarded before any units are built. An output that does not exist yet makes
  // equivalent return false, so it passes.
  for (const std::string& source : {basePath, translationPath}) {
    std::error_code notSame;
    if (std::filesystem::equivalent(output, source, notSame)) {
      PrintError("vesklocalize export: " + output + " is " + source +
                 ", which the units would replace\n");
      return kExitUsage;
    }
  }
  const int limits =
      LimitCodePage(codePage, codePageGiven, translation.text.CodePage());
  std::map<std::string, const ServedPart*> targets;
  // Points into served.parts, which must not change while the map is in use. If a key occurs
  // twice, the later part replaces the earlier one.
  for (const ServedPart& p : translation.served.parts) targets[p.key] = &p;
  std::vector<Unit> units;
  int translated = 0;
  // The base decides which units exist and in what order. A part that only the translation has is
  // not exported.
  for (const ServedPart& p : base.served.parts) {
    if (p.Unset()) continue;  // nothing to translate
    Unit& u = units.emplace_back();
    u.key = p.key;
    u.source = ToExchange(*p.part, p.raw);
    u.note = Note(p, limits);
    u.limit = p.part->limit;
    auto target = targets.find(p.key);
    // A part missing from the translation still becomes a unit, with an empty target, so the
    // translator sees it as open work.
    if (target != targets.end()) {
      u.target = ToExchange(*p.part, target->second->raw);
      u.location = translationPath + ":" + std::to_string(target->second->at.line);
      // A part that is present but empty counts as untranslated. With 10 units, 3 of them holding
      // text, the summary says 3 translated and 7 untranslated.
      if (!u.target.empty()) ++translated;
    }
  }
  ExchangeHeader header;
  header.original = basePath;
  header.sourceLanguage = sourceLanguage;
  header.targetLanguage = targetLanguage;
  header.codePage = limits;
  std::string bytes, error;
  // Any value but "po" means XLIFF here; the option check in AddExchangeCommands admits just the
  // two names.
  const bool written = to == "po" ? WritePo(header, units, &bytes, &error)
                                  : WriteXliff(header, units, &bytes, &error);
  if (!written) {
    PrintError("vesklocalize export: " + error + "\n");
    return kExitUsage;
  }
  if (!WriteOutput(output, bytes, &error)) {
    PrintError("vesklocalize export: cannot write " + output + ": " + error +
               "\n");
    return kExitUsage;
  }
  PrintError("vesklocalize export: " + std::to_string(units.size()) +
             " unit(s), " + std::to_string(translated) + " translated, " +
             std::to_string(units.size() - translated) + " untranslated\n");
  return kExitClean;
}

int RunImport(const std::string& exchangePath, const std::string& into,
              const std::string& output, const std::string& basePath,
              bool addMissing, int codePage, bool codePageGiven) {
  std::vector<Unit> units;
  std::string error = UnreadableReason(exchangePath);
  if (!error.empty()) {
    PrintError("vesklocalize import: cannot read " + exchangePath + ": " +
               error + "\n");
    return kExitUsage;
  }
  // Import has no format option, so the empty string leaves the choice to the extension, and
  // anything but .po or .pot is read as XLIFF.
  const bool po = IsPo(exchangePath, "");
  if (!(po ? ReadPo(exchangePath, &units, &error)
           : ReadXliff(exchangePath, &units, &error))) {
    PrintError("vesklocalize import: " + exchangePath + " is not " +
               (po ? "a PO file" : "an XLIFF file") + " that can be read: " +
               error + "\n");
    return kExitFindings;
  }
  LoadedFile translation, base;
  // The base is loaded only for --add-missing. Otherwise it stays empty, and so does baseParts.
  if (const int status = addMissing ? LoadBoth(basePath, &base, into, &translation)
                                    : LoadForEditing(into, VESK_CP_UTF8, &translation);
      status != kExitClean) {
    return status;
  }
  const int limits =
      LimitCodePage(codePage, codePageGiven, translation.text.CodePage());
  std::map<std::string, const ServedPart*> parts;
  for (const ServedPart& p : translation.served.parts) parts[p.key] = &p;
  std::map<std::string, const ServedPart*> baseParts;
  for (const ServedPart& p : base.served.parts) baseParts[p.key] = &p;

  int errors = 0, warnings = 0, changed = 0, missing = 0;
  // Counts the message as well as printing it. The error count later decides whether anything is
  // written, so a problem that must block the import has to pass isError as true.
  auto report = [&](const Unit& u, bool isError, const std::string& message) {
    (isError ? errors : warnings) += 1;
    std::string where = exchangePath;
    if (u.at.line != 0) {
      where += ":" + std::to_string(u.at.line) + ":" + std::to_string(u.at.column);
    }
    Print(where + ": " + (isError ? "error" : "warning") + ": " + u.key +
          ": " + message + "\n");
  };
  std::map<std::string, std::string> additions;
  std::set<std::string> seen;
  for (const Unit& u : units) {
    if (u.target.empty()) continue;  // untranslated: the file keeps its text
    if (u.fuzzy) {
      // As msgfmt takes it: not a translation until someone clears the mark.
      report(u, false, "marked fuzzy; not imported");
      continue;
    }
    // Comes after the empty and fuzzy tests, so a skipped unit does not claim its key: a fuzzy
    // unit followed by a finished one with the same key imports the second. A unit that fails a
    // later check has claimed it already.
    if (!seen.insert(u.key).second) {
      report(u, false, "a second unit with this key; the first one counts");
      continue;
    }
    auto found = parts.find(u.key);
    const ServedPart* part = found != parts.end() ? found->second : nullptr;
    const ServedPart* basePart = nullptr;
    if (part == nullptr) {
      auto inBase = baseParts.find(u.key);
      if (!addMissing || inBase == baseParts.end()) {
        ++missing;
        report(u, false,
               addMissing ? "neither " + into + " nor " + basePath +
                                " has this part; skipped"
                          : into + " has no such part; skipped (--add-missing "
                                   "adds it where the base has it)");
        continue;
      }
      basePart = inBase->second;
    }
    // From here on exactly one of part and basePart is set. The row supplies the limit and the
    // line break rule, whether the text replaces a part or adds one.
    const format::Part& row = *(part != nullptr ? part : basePart)->part;
    const std::string raw = FromExchange(row, u.target);
    // Unchanged as the file would write it: a line break the file types as
    // such, and one a translator's tool sends as CR LF, both count as "\n".
    if (part != nullptr && FromExchange(row, ToExchange(row, part->raw)) == raw) {
      continue;
    }
    // Checked on the raw text before escaping, since escaping does not make a character legal that
    // XML 1.0 forbids, such as U+0001.
    if (const std::string forbidden = CharacterXmlForbids(raw);
        !forbidden.empty()) {
      report(u, true,
             "the text holds " + forbidden +
                 "; written into " + into + ", it would leave the library "
                 "loading none of the file");
      continue;
    }
    // The file keeps its own encoding, so a text it cannot express is an error rather than being
    // replaced by substitutes.
    if (!translation.text.CanHold(raw)) {
      report(u, true,
             "the text holds characters that the encoding of " + into +
                 ", code page " + CodePageName(translation.text.CodePage()) +
                 ", cannot hold");
      continue;
    }
    if (row.limit != 0) {
      // Measured in the limit code page, which may differ from the encoding of the file. Going
      // over is a warning, so the text is still imported; exactly at the limit is accepted.
      const std::size_t bytes = ServedBytes(row, raw, limits);
      if (bytes > row.limit) {
        report(u, false,
               "the text takes " + std::to_string(bytes) +
                   " bytes in code page " + CodePageName(limits) +
                   ", over its limit of " + std::to_string(row.limit) +
                   "; the library cuts it");
      }
    }
    ++changed;
    if (part == nullptr) {
      // Keeps the exchange form, not raw. Additions are collected here and handed to MergeInto in
      // one call after the loop.
      additions[u.key] = u.target;
      continue;
    }
    const std::size_t element = ValueElement(translation, *part);
    SourceFile::Extent extent;
    if (element == std::string::npos ||
        !translation.text.ElementAt(element, &extent)) {
      report(u, true, "cannot find its place in " + into);
      continue;
    }
    // Such an element has no content range to replace. For <Text/> at offset 0, end is 7, so the
    // two characters "/>" at 5 and 6 give way to ">value</Text>".
    if (extent.selfClosing) {
      // <Text/> becomes <Text>value</Text>.
      const std::string name(part->part->place == format::Place::kSectionText
                                 ? part->part->entry
                                 : part->part->child);
      translation.text.Replace(extent.end - 2, extent.end,
                               ">" + XmlEscaped(raw) + "</" + name + ">");
    } else {
      translation.text.Replace(extent.contentBegin, extent.contentEnd,
                               XmlEscaped(raw));
    }
  }
  if (!additions.empty()) {
    // Runs even when errors were counted, which does no harm to the file because the edits so far
    // are in memory.
    MergeInto(base, &translation, false, additions, &additions);
  }
  const std::string summary =
      "vesklocalize import: " + std::to_string(changed) + " changed, " +
      std::to_string(missing) + " skipped, " + std::to_string(errors) +
      " error(s), " + std::to_string(warnings) + " warning(s)";
  // All units have been gone through by now, so one run reports every problem found, and a single
  // error holds back the good units too.
  if (errors > 0) {
    PrintError(summary + "; nothing is written\n");
    return kExitFindings;
  }
  const std::string target = output.empty() ? into : output;
  // Updating in place with no edits leaves the file untouched. With another target the result is
  // written even if nothing changed, so the requested output exists.
  if ((translation.text.Edited() || target != into) &&
      !WriteOutput(target, translation.text.Result(), &error)) {
    PrintError("vesklocalize import: cannot write " + target + ": " + error +
               "\n");
    return kExitUsage;
  }
  PrintError(summary + "\n");
  return kExitClean;
}

}  // namespace

// Gives the number, followed by a name in brackets where one is known: 1252 becomes "1252
// (windows-1252)" and 28591 becomes "28591 (ISO-8859-1)". An unlisted number is returned bare.
std::string CodePageName(int codePage) {
  static const std::map<int, const char*> names = {
      {VESK_CP_UTF8, "UTF-8"},        {VESK_CP_SHIFT_JIS, "Shift_JIS"},
      {VESK_CP_GBK, "GBK"},           {VESK_CP_UHC, "UHC"},
      {VESK_CP_BIG5, "Big5"},         {VESK_CP_EUC_JP, "EUC-JP"},
      {VESK_CP_EUC_KR, "EUC-KR"},     {VESK_CP_US_ASCII, "US-ASCII"},
      {VESK_CP_UTF16LE, "UTF-16LE"},  {VESK_CP_UTF16BE, "UTF-16BE"},
  };
  std::string name = std::to_string(codePage);
  auto found = names.find(codePage);
  if (found != names.end()) {
    name += std::string(" (") + found->second + ")";
  } else if (codePage >= 1250 && codePage <= 1258) {
    name += " (windows-" + std::to_string(codePage) + ")";
  } else if (codePage >= 28591 && codePage <= 28605) {
    name += " (ISO-8859-" + std::to_string(codePage - 28590) + ")";
  }
  return name;
}

// Turns the two characters backslash and n into a real line break, for parts that expand them;
// other parts pass unchanged. The four characters a, backslash, n, b become three. A backslash at
// the very end is kept, as the length test stops the look ahead.
std::string ToExchange(const format::Part& part, std::string_view raw) {
  if (!part.expandsLineBreaks) return std::string(raw);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      out += '\n';
      // Skips the n, which would otherwise be copied after the line break.
      ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// The way back from ToExchange: LF, CR LF and a lone CR each become backslash and n. Import also
// runs existing text through both functions, so that a real line break in the XML compares equal
// to a written one.
std::string FromExchange(const format::Part& part, std::string_view text) {
  if (!part.expandsLineBreaks) return std::string(text);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // Takes the LF along with its CR, so that the pair yields one break instead of two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (text[i] == '\n') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Must be called before the command line is parsed, and the returned callable run after it. That
// callable holds plain pointers to the subcommands and to codePage, so app and the int must
// outlive it.
std::function<int()> AddExchangeCommands(
    CLI::App& app, const std::function<void(CLI::App*)>& addCodePage,
    int* codePage) {
  struct Options {
    std::string base, translation, output, to, exchange, into;
    std::string sourceLanguage = "en", targetLanguage;
    bool addMissing = false;
    int expand = 30;
  };
  // Shared, because CLI11 stores references to these fields and fills them during parsing, after
  // this function has returned. The callable's copy of the pointer keeps them alive.
  auto options = std::make_shared<Options>();

  // BASE and TRANSLATION, and where the result goes.
  auto addFiles = [&](CLI::App* command, bool translation) {
    command
        ->add_option("BASE", options->base,
                     translation ? "The file translated from"
                                 : "The file to pseudo-localise")
        ->required();
    if (translation) {
      command->add_option("TRANSLATION", options->translation, "The translation")
          ->required();
    }
  };
  auto addOutput = [&](CLI::App* command, const char* help) {
    command->add_option("-o,--output", options->output, help);
  };
  // The tool's --codepage, said as these commands use it.
  auto addLimitCodePage = [&](CLI::App* command, const char* help) {
    // Has to come first: get_option throws if the command has no --codepage yet. The description
    // is then replaced for this command.
    addCodePage(command);
    command->get_option("--codepage")->description(help);
  };
  const char* limitHelp =
      "Count byte limits in this code page (for example 932); default the "
      "translation's own when it is a double-byte one, else 65001, UTF-8";

  CLI::App* merge = app.add_subcommand(
      "merge", "Bring a translation up to date with its base, as msgmerge does");
  addFiles(merge, true);
  addOutput(merge, "Write the merged file here (\"-\" or none: stdout)");

  CLI::App* exporter = app.add_subcommand(
      "export", "Write the parts of a translation as XLIFF 1.2 or PO units");
  addFiles(exporter, true);
  exporter->add_option("--to", options->to, "xliff or po")
      ->required()
      ->check(CLI::IsMember({"xliff", "po"}));
  addOutput(exporter, "Write the units here (\"-\" or none: stdout)");
  exporter->add_option("--source-language", options->sourceLanguage,
                       "The base's language, for the exchange file (default en)");
  exporter->add_option("--target-language", options->targetLanguage,
                       "The translation's language, for the exchange file");
  addLimitCodePage(exporter, limitHelp);

  CLI::App* importer = app.add_subcommand(
      "import", "Write the targets of an XLIFF or PO file into a translation");
  importer->add_option("FILE", options->exchange,
                       "The translated units: .xlf/.xliff or .po")
      ->required();
  importer->add_option("--into", options->into, "The translation to update")
      ->required();
  addOutput(importer, "Write the result here instead of into the translation");
  importer->add_flag("--add-missing", options->addMissing,
                     "Add units the translation lacks, where --base has them");
  importer->add_option("--base", options->base,
                       "The file translated from, for --add-missing");
  addLimitCodePage(importer, limitHelp);

  CLI::App* pseudo = app.add_subcommand(
      "pseudo", "Write a pseudo-localised copy of a file, for testing a host");
  addFiles(pseudo, false);
  addOutput(pseudo, "Write the copy here (\"-\" or none: stdout)");
  pseudo->add_option("--expand", options->expand,
                     "Pad each text by this much, in percent (default 30)")
      ->check(CLI::Range(0, 1000));
  addLimitCodePage(pseudo,
                   "Write for a host under this code page: full-width forms "
                   "under a double-byte one; default the file's own");

  // Captures by value, since the locals are gone when it runs.
  return [=]() -> int {
    // An empty output means stdout for merge, export and pseudo. Import is handed options->output
    // unchanged, because there an empty one means writing back into the translation.
    const std::string out = options->output.empty() ? "-" : options->output;
    // A subcommand converts to true when it was given on the command line.
    if (*merge) {
      return RunMerge(options->base, options->translation, out);
    }
    if (*exporter) {
      return RunExport(options->base, options->translation, options->to, out,
                       *codePage, exporter->count("--codepage") > 0,
                       options->sourceLanguage, options->targetLanguage);
    }
    if (*importer) {
      // CLI11 knows nothing of this dependency between the two options, so it is tested by hand
      // before any file is opened.
      if (options->addMissing && options->base.empty()) {
        PrintError("vesklocalize import: --add-missing needs --base BASE\n");
        return kExitUsage;
      }
      return RunImport(options->exchange, options->into, options->output,
                       options->base, options->addMissing, *codePage,
                       importer->count("--codepage") > 0);
    }
    if (*pseudo) {
      return RunPseudo(options->base, out, options->expand, *codePage,
                       pseudo->count("--codepage") > 0);
    }
    // Tells the caller that none of these four commands was chosen.
    return -1;
  };
}

}  // namespace vesktool

// compile, and what check and show say about a catalogue.

#include "Compile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "VeskCatalogue.h"

namespace vesktool {
namespace {

// Compiles a localisation file into a catalogue, and inspects existing catalogues to list their
// problems or sum them up in one line. RunCompile turns away unreadable input, input that is
// already a catalogue and an output that is the input itself; it then loads the file through the
// library, builds the whole catalogue in memory and hands the bytes to WriteReplacing. A failure
// before that last step therefore leaves the output as it was. CheckCatalogue and
// DescribeCatalogue both start from VeskInspectCatalogue. RunCompile passes paths through
// FromTerminal to get them into UTF-8 for its messages.
std::string FromTerminal(const std::string& text) {
  return Convert(text, TerminalCodePage(), VESK_CP_UTF8);
}

// Writes `bytes` to `output` through a temporary file in the same folder,
// renamed over it once complete. A device or a FIFO (/dev/null, a pipe) is
// written into as it stands: a rename would replace the node itself. ""
// on success, else why it failed.
std::string WriteReplacing(const std::string& output, const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path target(output);
  std::error_code statusError;
  const fs::file_status status = fs::status(target, statusError);
  // A target that does not exist yet fails the first test and takes the temporary file route. So
  // does a directory, where the rename then fails and its error is returned.
  if (fs::exists(status) && !fs::is_regular_file(status) &&
      !fs::is_directory(status)) {
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? "" : std::error_code(errno, std::generic_category()).message();
  }
  // The random suffix keeps two runs with the same output from sharing a temporary file in all but
  // rare cases.
  std::random_device random;
  fs::path temporary = target;
  temporary += ".tmp" + std::to_string(random() % 1000000);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + temporary.string();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, because buffered bytes may reach the disk only then; a full disk can
    // show up this late.
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return "cannot write " + temporary.string();
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  // A failed rename leaves the old target in place, so only the temporary file has to go.
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return error.message();
  }
  return "";
}

}  // namespace

bool IsCatalogue(const std::string& path) {
  return VeskIsCatalogueFile(path.c_str()) != 0;
}

int RunCompile(const std::string& file, int codePage, const std::string& output) {
  const std::string reason = UnreadableReason(file);
  if (!reason.empty()) {
    PrintError("vesklocalize: cannot read " + FromTerminal(file) + ": " +
               reason + "\n");
    return kExitUsage;
  }
  if (IsCatalogue(file)) {
    PrintError("vesklocalize compile: " + FromTerminal(file) +
               " is a catalogue already; compile its localisation file\n");
    return kExitUsage;
  }
  std::error_code notSame;
  // When the output does not exist yet, equivalent sets the error code and returns false, so the
  // compile goes on. It compares the files themselves, so another spelling of the path or a link
  // is caught too.
  if (std::filesystem::equivalent(file, output, notSame)) {
    // A catalogue cannot be turned back into its file.
    PrintError("vesklocalize compile: " + FromTerminal(output) +
               " is the localisation file itself; the catalogue would "
               "replace it\n");
    return kExitUsage;
  }
  std::string bytes;
  {
    // Declared before root, so the object is released while this scope is still in force. Both end
    // before anything is written; bytes lives outside the block.
    CodePageScope host(codePage);
    VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
    if (!root->Initialize(file.c_str())) {
      const VeskErrorInfo& error = root->GetVeskErrorInfo();
      PrintError("vesklocalize: the library does not load " +
                 FromTerminal(file) + ": " +
                 ErrorWithMeaning(error.code + " " +
                                  Convert(error.message, codePage, VESK_CP_UTF8)) +
                 "; `vesklocalize check` says why\n");
      return kExitFindings;
    }
    // A catalogue is about as large as its file: room for twice that is
    // taken at once rather than grown into.
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(file, ignored);
    // Below 2 GiB the doubled size stays under 4 GiB and fits a 32-bit size_t. A 10 MiB file
    // reserves 20 MiB; a larger file or an unknown size just lets the string grow.
    if (!ignored && size < (std::uintmax_t{1} << 31)) {
      bytes.reserve(static_cast<std::size_t>(2 * size));
    }
    if (!VeskWriteCatalogue(root.Get(), codePage, &bytes)) {
      PrintError("vesklocalize compile: " + FromTerminal(file) +
                 " serves more than a catalogue holds (4 GiB)\n");
      return kExitUsage;
    }
  }
  const std::string failed = WriteReplacing(output, bytes);
  if (!failed.empty()) {
    PrintError("vesklocalize compile: cannot write " + FromTerminal(output) +
               ": " + failed + "\n");
    return kExitUsage;
  }
  return kExitClean;
}

// A refused catalogue yields one finding and ends the check, since info was not filled by a
// successful inspection. Otherwise a code page mismatch and the bad entries are reported together.
std::vector<Finding> CheckCatalogue(const std::string& path, int codePage) {
  std::vector<Finding> findings;
  auto add = [&](Severity severity, const char* code, std::string message) {
    Finding f;
    f.file = path;
    f.severity = severity;
    f.code = code;
    f.message = std::move(message);
    findings.push_back(std::move(f));
  };
  VeskCatalogueInfo info;
  std::string error;
  if (!VeskInspectCatalogue(path.c_str(), &info, &error)) {
    add(Severity::kError, "catalogue-refused",
        "the library does not load this catalogue (EVL020): " + error);
    return findings;
  }
  // Catalogue 932 checked for host 65001 gives an error; a codePage of 0 skips the comparison.
  if (codePage != 0 && info.codePage != codePage) {
    add(Severity::kError, "catalogue-codepage",
        "compiled for code page " + std::to_string(info.codePage) +
            "; a host under code page " + std::to_string(codePage) +
            " gets EVL020");
  }
  for (const VeskCatalogueProblem& problem : info.problems) {
    add(Severity::kError, "catalogue-entry-bad",
        std::string(VeskCatalogueTableName(problem.table)) + " entry " +
            std::to_string(problem.entry) + " serves as missing: " +
            problem.reason);
  }
  return findings;
}

bool DescribeCatalogue(const std::string& path, std::string* text) {
  VeskCatalogueInfo info;
  std::string error;
  if (!VeskInspectCatalogue(path.c_str(), &info, &error)) {
    *text = error;
    return false;
  }
  *text = "catalogue for code page " + std::to_string(info.codePage) +
          " (format " + std::to_string(info.version) + "):";
  // Relies on the table values running from 0 to VESK_CATALOGUE_TABLE_COUNT - 1, which also index
  // info.counts. The first count follows a space and later ones a comma, as in ": 5 a, 2 b".
  for (int t = 0; t < VESK_CATALOGUE_TABLE_COUNT; ++t) {
    *text += std::string(t == 0 ? " " : ", ") +
             std::to_string(info.counts[t]) + " " +
             VeskCatalogueTableName(static_cast<VESK_CATALOGUE_TABLE>(t));
  }
  if (!info.problems.empty()) {
    *text += "; " + std::to_string(info.problems.size()) +
             " bad entries (`vesklocalize check` lists them)";
  }
  return true;
}

}  // namespace vesktool

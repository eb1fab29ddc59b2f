// The checker's walk (vesklocalize check), from hostile bytes: the bytes
// become a file, and the check runs over it as a translator's host under
// code pages 932 and 65001 would have it.
//
// Beyond not crashing, leaking or misbehaving under the sanitizers: every
// finding has a code shaped for scripts and a message; every position it
// names lies in the file (a line the file has, a column no further than one
// past the end of that line; line 0, "the whole file", with column 0); and
// the number of findings stays within the size of the file. The bounds hold
// for every encoding the file may be in: a UTF-16 file is counted in 16-bit
// units. Time is held by libFuzzer's -timeout over inputs up to -max_len;
// the bounds are counted once per input, so the target itself stays linear.
//
// The walk of the served parts runs over the same file: each part stands in
// the file, with its value's bytes inside it, and a file held against itself
// (check --base) differs in nothing (a text may still hold two accelerator
// marks).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "Served.h"
#include "ValueCheck.h"
#include "FuzzSupport.h"

namespace {

// Bounds on the positions of a file in one reading of it: bytes, or 16-bit
// units of either order (a UTF-16 file). In each, a line end is LF, CR LF
// or a lone CR, and a line has at most as many characters as units.
struct Extent {
  int lines = 1;
  int longestLine = 0;
};

Extent ExtentOf(std::string_view bytes, int unit, bool bigEndian) {
  Extent extent;
  int line = 0;
  const std::size_t count = bytes.size() / unit;
  auto at = [&](std::size_t i) -> unsigned {
    if (unit == 1) return static_cast<unsigned char>(bytes[i]);
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned c = at(i);
    if (c == '\n' || (c == '\r' && (i + 1 == count || at(i + 1) != '\n'))) {
      ++extent.lines;
      line = 0;
    } else {
      extent.longestLine = std::max(extent.longestLine, ++line);
    }
  }
  return extent;
}

// The readings of one file, counted once per input.
struct Readings {
  Extent bytes, little, big;
};

// A position lies in the file when one reading of it holds it.
void CheckPosition(const VeskQRVPosition& at, const Readings& readings,
                   const std::string& code) {
  if (at.line == 0) {
    VESK_FUZZ_CHECK(at.column == 0, code + ": a column without a line");
    return;
  }
  bool inside = false;
  for (const Extent& extent : {readings.bytes, readings.little, readings.big}) {
    inside = inside || (at.line >= 1 && at.line <= extent.lines && at.column >= 1 &&
                        at.column <= extent.longestLine + 1);
  }
  VESK_FUZZ_CHECK(inside, code + ": " + std::to_string(at.line) + ":" +
                              std::to_string(at.column) + " is outside the file");
}

// A finding's code is for scripts: lower-case words joined by hyphens.
bool CodeShaped(const std::string& code) {
  return !code.empty() && code.front() != '-' && code.back() != '-' &&
         code.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vesk::fuzz::ScratchFile file;
  const std::string_view bytes = vesk::fuzz::AsText(data, size);
  file.Write(bytes);
  const Readings readings{ExtentOf(bytes, 1, false), ExtentOf(bytes, 2, false),
                          ExtentOf(bytes, 2, true)};
  for (int codePage : {932, 65001}) {
    const std::vector<vesktool::Finding> findings =
        vesktool::CheckFile(file.path(), codePage);
    // A finding stands for an element, an attribute or a text of the file,
    // each at least a few bytes; a fixed handful concern the whole file.
    VESK_FUZZ_CHECK(findings.size() <= size + 4,
                    std::to_string(findings.size()) + " findings in " +
                        std::to_string(size) + " bytes");
    for (const vesktool::Finding& finding : findings) {
      VESK_FUZZ_CHECK(CodeShaped(finding.code), "a code \"" + finding.code + "\"");
      VESK_FUZZ_CHECK(!finding.message.empty(), finding.code + " without a message");
      CheckPosition(finding.at, readings, finding.code);
      CheckPosition(finding.related, readings, finding.code + " (related)");
    }
    // The walk every other command starts from: each part at a place of the
    // file, its value's bytes inside it; and a file held against itself
    // differs in nothing.
    const vesktool::ServedFile served = vesktool::Serve(file.path(), codePage);
    for (const vesktool::ServedPart& part : served.parts) {
      VESK_FUZZ_CHECK(!part.key.empty(), "a part without a key");
      CheckPosition(part.at, readings, part.key);
      if (part.valueBegin != std::string::npos) {
        VESK_FUZZ_CHECK(part.valueBegin <= part.valueEnd && part.valueEnd <= size,
                        part.key + ": its value's bytes lie outside the file");
      }
    }
    for (const vesktool::Finding& finding :
         vesktool::CompareWithBase(served, served, file.path(), false)) {
      // Two accelerator marks in one text are a fault of the text alone.
      VESK_FUZZ_CHECK(finding.code == "accelerator-twice",
                      "a file differs from itself: " + finding.code);
    }
  }
  return 0;
}

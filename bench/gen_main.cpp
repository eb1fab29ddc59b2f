// vesk_bench_gen: writes a benchmark corpus.
//
//   vesk_bench_gen ENTRIES OUT.xml [--po OUT.po] [--ts OUT.ts] [--icu OUT.txt]
//                  [--one-section]

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "Corpus.h"

namespace {

// Returns the exit status 2, so main can end with "return Usage()"; a failed write ends with 1
// instead.
int Usage() {
  std::cerr << "usage: vesk_bench_gen ENTRIES OUT.xml [--po OUT.po] [--ts OUT.ts]\n"
               "                      [--icu OUT.txt] [--one-section]\n"
               "  Writes a localisation file of ENTRIES entries (and the same texts\n"
               "  as a gettext catalogue with --po, a Qt translation with --ts, an\n"
               "  ICU resource bundle with --icu). --one-section puts every entry\n"
               "  into one Message section.\n";
  return 2;
}

// Opens path and hands the stream to the given corpus writer, so each output format shares one
// check for errors. An existing file is truncated.
bool Write(const char* path, void (*write)(std::ostream&, std::size_t,
                                            vesk::bench::Shape),
           std::size_t entries, vesk::bench::Shape shape) {
  std::ofstream out(path, std::ios::binary);
  if (out) write(out, entries, shape);
  // Closing flushes what is still buffered, so the test below also catches a failure that shows
  // only then, such as a full disk. A failed open leaves the stream in error and ends up there
  // too.
  out.close();
  if (!out) {
    std::cerr << "vesk_bench_gen: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  char* end = nullptr;
  const unsigned long long entries = std::strtoull(argv[1], &end, 10);
  // Rejects text with no leading number, trailing characters and zero: "12x" leaves end at the
  // 'x', not at the terminator.
  if (end == argv[1] || *end != '\0' || entries == 0) {
    std::cerr << "vesk_bench_gen: ENTRIES must be a positive number, not '"
              << argv[1] << "'\n";
    return 2;
  }
  const char* xml = argv[2];
  const char* po = nullptr;
  const char* ts = nullptr;
  const char* icu = nullptr;
  auto shape = vesk::bench::Shape::kMixed;
  for (int i = 3; i < argc; ++i) {
    // An option that is the last argument has no value, so it falls through to the
    // unknown-argument branch. If repeated, the last path wins.
    if (std::strcmp(argv[i], "--po") == 0 && i + 1 < argc) {
      po = argv[++i];
    } else if (std::strcmp(argv[i], "--ts") == 0 && i + 1 < argc) {
      ts = argv[++i];
    } else if (std::strcmp(argv[i], "--icu") == 0 && i + 1 < argc) {
      icu = argv[++i];
    } else if (std::strcmp(argv[i], "--one-section") == 0) {
      shape = vesk::bench::Shape::kOneSection;
    } else {
      std::cerr << "vesk_bench_gen: unknown argument '" << argv[i] << "'\n";
      return Usage();
    }
  }
  // Writing starts only after all arguments are parsed, so --one-section applies to every output
  // wherever it stands. The first failure stops the run and leaves earlier files in place.
  if (!Write(xml, vesk::bench::WriteXml, entries, shape)) return 1;
  if (po != nullptr && !Write(po, vesk::bench::WritePo, entries, shape)) return 1;
  if (ts != nullptr && !Write(ts, vesk::bench::WriteTs, entries, shape)) return 1;
  if (icu != nullptr && !Write(icu, vesk::bench::WriteIcu, entries, shape)) return 1;
  return 0;
}

// vesk_bench_load: one load in a fresh process, for time and peak memory.
//
//   vesk_bench_load library|floor FILE [--code-page N]
//
// Prints one line: "seconds=S cpu_seconds=C peak_kib=P base_kib=B", where S
// is the wall time of the load alone, C its user and system time, P the
// process's peak resident size after it and B
// the peak before it (what the process costs without the file). Both
// loaders live in this one binary, so B is the same for both.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "Corpus.h"
#include "Floor.h"
#include "VeskLocalize.h"

namespace {

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// User and system time of the process so far.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Usage() {
  std::cerr << "usage: vesk_bench_load library|floor FILE [--code-page N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) return Usage();
  const std::string loader = argv[1];
  const char* path = argv[2];
  if (loader != "library" && loader != "floor") return Usage();
  if (argc == 5) {
    if (std::strcmp(argv[3], "--code-page") != 0) return Usage();
    if (VeskSetMultiByteCodePage(std::atoi(argv[4])) != 0) {
      std::cerr << "vesk_bench_load: unsupported code page " << argv[4] << "\n";
      return 2;
    }
  }

  CVeskBaseClass* object = nullptr;
  VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object);
  if (object == nullptr) {
    std::cerr << "vesk_bench_load: no localisation root\n";
    return 1;
  }
  auto* root = static_cast<CVeskLocalizeInfo1*>(object);
  vesk::bench::Floor floor;
  const std::string probe = vesk::bench::MessageId(0);

  const long base = PeakKib();
  const double cpuStart = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  bool loaded;
  if (loader == "library") {
    loaded = root->Initialize(path) != 0;
  } else {
    loaded = vesk::bench::LoadFloor(path, &floor);
  }
  const auto stop = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds() - cpuStart;
  const long peak = PeakKib();

  // A load that read nothing would measure nothing.
  const bool found = loader == "library"
                         ? !root->GetMessageText(probe.c_str(), nullptr).empty()
                         : floor.message.count(probe) == 1;
  if (!loaded || !found) {
    std::cerr << "vesk_bench_load: " << loader << " could not load " << path << "\n";
    return 1;
  }
  std::printf("seconds=%.6f cpu_seconds=%.6f peak_kib=%ld base_kib=%ld\n",
              std::chrono::duration<double>(stop - start).count(), cpu, peak, base);
  std::fflush(stdout);
  // Tearing down a million entries is not part of the measurement.
  _exit(0);
}

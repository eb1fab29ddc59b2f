// FuzzSupport.h: what the fuzz targets share.
//
// A target is one function, LLVMFuzzerTestOneInput, that libFuzzer calls
// with each input it makes up, or that ReplayMain.cpp calls with each saved
// input. A broken invariant aborts the program: libFuzzer keeps the input
// as a crash, and a replay under ctest fails.

#ifndef VESK_FUZZ_FUZZ_SUPPORT_H_
#define VESK_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "VeskBase.h"

// Aborts with a message when `condition` is false.
#define VESK_FUZZ_CHECK(condition, what)                                   \
  do {                                                                     \
    if (!(condition)) {                                                    \
      std::fprintf(stderr, "%s:%d: %s: %s\n", __FILE__, __LINE__,          \
                   #condition, std::string(what).c_str());                 \
      std::abort();                                                        \
    }                                                                      \
  } while (false)

namespace vesk::fuzz {

// The code pages a host may run under: every one with a byte table but
// 51949, which Wine cannot convert.
inline constexpr int kHostCodePages[] = {
    932,  936,  949,  950,  20932, 65001, 874,  1250,  1251, 1252,
    1253, 1254, 1255, 1256, 1257,  1258, 28591, 20127};

// One file of the process's own, rewritten for each input and removed at
// exit.
class ScratchFile {
 public:
  ScratchFile() {
    path_ = (std::filesystem::temp_directory_path() /
             ("vesk-fuzz-" + std::to_string(std::random_device{}()) + ".xml"))
                .string();
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void Write(std::string_view bytes) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    VESK_FUZZ_CHECK(out.good(), "cannot write " + path_);
  }

  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// Sets the process code page for one scope and restores the earlier one.
class CodePageScope {
 public:
  explicit CodePageScope(int codePage) : saved_(VeskGetMultiByteCodePage()) {
    VESK_FUZZ_CHECK(VeskSetMultiByteCodePage(codePage) == 0,
                    std::to_string(codePage));
  }
  ~CodePageScope() { VeskSetMultiByteCodePage(saved_); }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;

 private:
  int saved_;
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vesk::fuzz

#endif  // VESK_FUZZ_FUZZ_SUPPORT_H_

// TestSupport.h: small helpers shared by the test files.

#ifndef VESK_TESTS_TEST_SUPPORT_H_
#define VESK_TESTS_TEST_SUPPORT_H_

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "VeskLocalize.h"

namespace vesk::test {

// A file with the given bytes, removed when the object goes.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes, const char* suffix = ".xml") {
    std::string pattern = ::testing::TempDir() + "veskXXXXXX" + suffix;
    int fd = ::mkstemps(pattern.data(), static_cast<int>(std::string(suffix).size()));
    if (fd < 0) {
      ADD_FAILURE() << "cannot create a temporary file";
      return;
    }
    path_ = pattern;
    std::size_t written = 0;
    while (written < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    EXPECT_EQ(written, bytes.size());
  }
  ~TempFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// Wraps the children of a "LocalizeInfo" element into a whole file.
inline std::string LocalizeFile(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><LocalizeInfo>" +
         body + "</LocalizeInfo></Root>\n";
}

// Sets the process code page for one test and restores the earlier one.
class CodePageScope {
 public:
  explicit CodePageScope(int codePage) : saved_(VeskGetMultiByteCodePage()) {
    EXPECT_EQ(VeskSetMultiByteCodePage(codePage), 0) << codePage;
  }
  ~CodePageScope() { VeskSetMultiByteCodePage(saved_); }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;

 private:
  int saved_;
};

// A fresh root of its own (not the shared one), released at the end.
inline VeskRef<CVeskLocalizeInfo1> NewRoot() {
  return VeskRef<CVeskLocalizeInfo1>(new CVeskLocalizeInfo1);
}

// Makes printable the bytes of a text, for failure messages.
inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace vesk::test

#endif  // VESK_TESTS_TEST_SUPPORT_H_

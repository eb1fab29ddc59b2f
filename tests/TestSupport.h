// TestSupport.h: small helpers shared by the test files.

#ifndef VESK_TESTS_TEST_SUPPORT_H_
#define VESK_TESTS_TEST_SUPPORT_H_

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "VeskLocalize.h"

namespace vesk::test {

// A file with the given bytes, removed when the object goes. Test
// processes run side by side, so the name carries the test's name, a count
// and a random number.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes, const char* suffix = ".xml") {
    static unsigned long made = 0;
    static std::random_device random;
    const ::testing::TestInfo* test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = ::testing::TempDir() + "vesk-" +
            (test != nullptr ? std::string(test->test_suite_name()) + "." +
                                   test->name()
                             : std::string("file")) +
            "-" + std::to_string(++made) + "-" + std::to_string(random()) +
            suffix;
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      ADD_FAILURE() << "cannot write the temporary file " << path_;
      path_.clear();
    }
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

// `utf8` written in code page `codePage`, every character of it; a test
// fails when the code page cannot write one.
inline std::string Encoded(const std::string& utf8, int codePage) {
  if (codePage == VESK_CP_UTF8) return utf8;
  CVeskCodePageConverter converter;
  std::string out;
  EXPECT_EQ(converter.Open(VESK_CP_UTF8, codePage), 1) << codePage;
  EXPECT_EQ(converter.Convert(utf8, &out), 0) << codePage << ": " << utf8;
  return out;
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

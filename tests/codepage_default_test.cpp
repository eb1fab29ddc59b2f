// The default code page follows the platform until a host sets one: the
// LC_CTYPE locale on POSIX, the C run-time's multibyte code page on
// Windows. This runs in a process of its own, before anything sets the code
// page.

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "VeskBase.h"
#include "VeskLocaleCodeset.h"

#if defined(_WIN32)
#include <mbctype.h>
#else
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)

TEST(DefaultCodePage, IsTheRunTimesMultiByteCodePage) {
  ASSERT_EQ(_setmbcp(932), 0);
  EXPECT_EQ(VeskGetMultiByteCodePage(), 932) << "set through the run-time";
  ASSERT_EQ(_setmbcp(1252), 0);
  EXPECT_EQ(VeskGetMultiByteCodePage(), 1252);

  ASSERT_EQ(VeskSetMultiByteCodePage(936), 0);
  EXPECT_EQ(_getmbcp(), 936) << "set through the library";
  EXPECT_EQ(VeskSetMultiByteCodePage(437), -1);
  EXPECT_EQ(_getmbcp(), 936) << "an unsupported code page changes nothing";
}

#else

// Locales of codesets that few machines have ready, generated for the test
// into a directory of its own (glibc looks in LOCPATH at every setlocale).
TEST(DefaultCodePage, EucLocalesAreTheirCodePages) {
  const std::string dir =
      ::testing::TempDir() + "vesk-locales-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const struct {
    const char* source;
    const char* charmap;
    const char* name;
    int codePage;  // 0: a codeset the library does not know, named as such
  } locales[] = {
      {"ja_JP", "EUC-JP", "ja_JP.eucJP", 20932},
      {"ko_KR", "EUC-KR", "ko_KR.euckr", 51949},
      {"ru_RU", "KOI8-R", "ru_RU.koi8r", 0},
  };
  for (const auto& locale : locales) {
    // localedef exits 1 for warnings and still writes the locale.
    const std::string command = std::string("localedef -i ") + locale.source + " -f " +
                                locale.charmap + " '" + dir + "/" + locale.name +
                                "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    if (!std::filesystem::exists(dir + "/" + locale.name)) {
      GTEST_SKIP() << "localedef cannot make " << locale.name
                   << " (Debian's locales package has its sources)";
    }
  }
  ::setenv("LOCPATH", dir.c_str(), 1);
  for (const auto& locale : locales) {
    ASSERT_NE(std::setlocale(LC_CTYPE, locale.name), nullptr) << locale.name;
    EXPECT_EQ(VeskGetMultiByteCodePage(), locale.codePage != 0 ? locale.codePage : 65001)
        << locale.name << ": an unknown codeset falls back to UTF-8";
    const char* unsupported = VeskUnsupportedLocaleCodeset();
    EXPECT_EQ(unsupported != nullptr, locale.codePage == 0) << locale.name;
    if (unsupported != nullptr) {
      EXPECT_STREQ(unsupported, "KOI8-R");
    }
  }
  std::setlocale(LC_CTYPE, "C");
  ::unsetenv("LOCPATH");
  EXPECT_EQ(VeskUnsupportedLocaleCodeset(), nullptr) << "the C locale's ASCII";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

TEST(DefaultCodePage, FollowsTheLocaleUntilSet) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(VeskGetMultiByteCodePage(), 65001) << "no locale set";

  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    EXPECT_EQ(VeskGetMultiByteCodePage(), 65001);
  }
  if (std::setlocale(LC_CTYPE, "ja_JP.SJIS") != nullptr) {
    EXPECT_EQ(VeskGetMultiByteCodePage(), 932);
  }
  if (std::setlocale(LC_CTYPE, "en_US.ISO-8859-1") != nullptr) {
    EXPECT_EQ(VeskGetMultiByteCodePage(), 28591);
  }

  ASSERT_EQ(VeskSetMultiByteCodePage(932), 0);
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(VeskGetMultiByteCodePage(), 932) << "a set code page stays";
}

#endif

}  // namespace

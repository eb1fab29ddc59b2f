// The default code page follows the platform until a host sets one: the
// LC_CTYPE locale on POSIX, the C run-time's multibyte code page on
// Windows. This runs in a process of its own, before anything sets the code
// page.

#include <clocale>

#include <gtest/gtest.h>

#include "VeskBase.h"

#if defined(_WIN32)
#include <mbctype.h>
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

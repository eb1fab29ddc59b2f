// The default code page follows the host's locale until a host sets one.
// This runs in a process of its own, before anything sets the code page.

#include <clocale>

#include <gtest/gtest.h>

#include "VeskBase.h"

namespace {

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

}  // namespace

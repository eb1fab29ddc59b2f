// A text value of one gigabyte. It must load whole, and the load must stay
// within a fixed multiple of the file's size: the file's bytes (which the
// parsed tree lives in), and the value's copies on its way into the table.
// A load that copied per character or per step would run out long before.
//
// Each ctest case runs in a process of its own, so the process's peak
// resident size is this load's.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

constexpr std::size_t kValueSize = std::size_t{1} << 30;
constexpr std::size_t kChunk = std::size_t{1} << 20;

// The most memory the load may add, as a multiple of the file's size, plus
// a little for the rest of the process.
constexpr double kMostTimesTheFile = 4.0;
constexpr long long kSlackBytes = 64ll << 20;

long long PeakResidentBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<long long>(usage.ru_maxrss) * 1024;  // reported in KiB
}

// Writes the file a piece at a time, so that writing it costs no memory.
std::string WriteHugeFile(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return "cannot create " + path;
  const std::string head = vesk::test::LocalizeFile("<Menu><Text ID=\"Huge\">@");
  const std::string tail = "</Text><Text ID=\"After\">after</Text></Menu>";
  const std::string chunk(kChunk, 'x');
  bool ok = std::fwrite(head.data(), 1, head.find('@'), out) == head.find('@');
  for (std::size_t written = 0; ok && written < kValueSize; written += kChunk) {
    ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
  }
  const std::string rest = tail + head.substr(head.find('@') + 1);
  ok = ok && std::fwrite(rest.data(), 1, rest.size(), out) == rest.size();
  ok = std::fclose(out) == 0 && ok;
  return ok ? "" : "cannot write " + path;
}

TEST(HugeValue, OneGigabyteTextLoadsWholeInBoundedMemory) {
  const std::string path = ::testing::TempDir() + "vesk-huge-" +
                           std::to_string(::getpid()) + ".xml";
  ASSERT_EQ(WriteHugeFile(path), "");
  // The host's code page is the file's: the value is not converted.
  vesk::test::CodePageScope scope(65001);
  const long long before = PeakResidentBytes();
  std::size_t size = 0;
  bool whole = false;
  std::string after;
  int result = 0;
  {
    VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
    result = root->Initialize(path.c_str());
    const std::string& text = root->GetMenuText("Huge", "");
    size = text.size();
    whole = size == kValueSize && text.find_first_not_of('x') == std::string::npos;
    after = root->GetMenuText("After", "");
  }
  const long long added = PeakResidentBytes() - before;
  std::remove(path.c_str());

  ASSERT_EQ(result, 1);
  EXPECT_EQ(size, kValueSize);
  EXPECT_TRUE(whole);
  EXPECT_EQ(after, "after");
  EXPECT_LE(added, static_cast<long long>(kMostTimesTheFile * kValueSize) + kSlackBytes)
      << "the load added " << (added >> 20) << " MiB for a file of "
      << (kValueSize >> 20) << " MiB";
  std::printf("a %zu MiB value: the load added %lld MiB at its peak\n",
              kValueSize >> 20, added >> 20);
}

}  // namespace

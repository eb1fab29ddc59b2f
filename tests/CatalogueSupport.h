// CatalogueSupport.h: compiled catalogues for the tests: compiling one from
// the bytes of a localisation file, and reading and patching its integers.

#ifndef VESK_TESTS_CATALOGUE_SUPPORT_H_
#define VESK_TESTS_CATALOGUE_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VeskCatalogue.h"
#include "VeskLocalize.h"

namespace vesk::test {

// The catalogue of the file at `path` as the library serves it under
// `codePage`; empty when the library does not load the file.
inline std::string CompileCatalogue(const char* path, int codePage) {
  CodePageScope host(codePage);
  VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
  std::string bytes;
  if (!root->Initialize(path)) return bytes;
  EXPECT_EQ(VeskWriteCatalogue(root.Get(), codePage, &bytes), 1);
  return bytes;
}

// The same, from the bytes of a localisation file.
inline std::string CompileCatalogueOf(const std::string& xml, int codePage) {
  TempFile file(xml);
  return CompileCatalogue(file.path(), codePage);
}

// The layout's integers (docs/catalogue-format.md).
inline std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  }
  return value;
}

inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

constexpr std::size_t kCatalogueSizeField = 16;

// Where the descriptor of `table` starts, and its fields.
inline std::size_t DescriptorAt(VESK_CATALOGUE_TABLE table) {
  return 32 + 24 * static_cast<std::size_t>(table);
}
enum DescriptorField : std::size_t {
  kCount = 0, kBuckets = 4, kMaxProbe = 8, kBucketsAt = 12, kEntriesAt = 16
};

// Where the entry filed under `key` in `table` starts; fails the test when
// there is none.
inline std::size_t EntryAt(const std::string& bytes, VESK_CATALOGUE_TABLE table,
                           std::string_view key) {
  const std::size_t descriptor = DescriptorAt(table);
  const std::uint32_t count = U32At(bytes, descriptor + kCount);
  const std::uint32_t entries = U32At(bytes, descriptor + kEntriesAt);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = entries + 16 * std::size_t{i};
    if (bytes.compare(U32At(bytes, entry), U32At(bytes, entry + 4), key) == 0) {
      return entry;
    }
  }
  ADD_FAILURE() << "no entry " << key;
  return 0;
}

}  // namespace vesk::test

#endif  // VESK_TESTS_CATALOGUE_SUPPORT_H_

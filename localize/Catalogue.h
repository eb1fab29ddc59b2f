// Catalogue.h: the reader of compiled catalogues, beside the XML loaders.
//
// A catalogue is mapped, never read: opening checks the header and the
// bounds of the six hash indexes only, so that it costs the same at ten
// entries as at a million. Each entry's offsets are checked when it is first
// used, and an entry that fails the check serves as missing. Texts become
// strings on their first lookup and stay where they are until the catalogue
// is closed; records are built whole from their entry, owning copies of
// their texts, so they outlive the mapping.

#ifndef VESK_LOCALIZE_CATALOGUE_H_
#define VESK_LOCALIZE_CATALOGUE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "VeskCatalogue.h"
#include "VeskLocalize.h"
#include "VeskPlatform.h"

namespace vesk {

// The layout (docs/catalogue-format.md).
inline constexpr char kCatalogueMagic[8] = {'\x89', 'V', 'L', 'C',
                                            '\r',   '\n', '\x1A', '\n'};
inline constexpr std::uint32_t kCatalogueVersion = 1;
inline constexpr std::size_t kCatalogueHeaderSize = 192;
inline constexpr std::size_t kCatalogueTableOffset = 32;  // first descriptor
inline constexpr std::size_t kCatalogueDescriptorSize = 24;
inline constexpr std::size_t kCatalogueBucketSize = 8;
inline constexpr std::size_t kCatalogueEntrySize = 16;

// The hash of a key: XXH3, 64 bits, seed 0. xxHash has kept its output
// fixed since 0.8.0, written down apart from any implementation, so
// catalogues written by one build are read by any other.
std::uint64_t CatalogueHash(std::string_view key);

// Little-endian loads that never leave `data`.
inline std::uint32_t LoadU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) |
         static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 |
         static_cast<std::uint32_t>(b[3]) << 24;
}

class Catalogue {
 public:
  enum class OpenResult {
    kOpened,        // a catalogue for the wanted code page, checked
    kNotCatalogue,  // no catalogue magic: some other file
    kRejected,      // a catalogue the library must not serve from
  };

  Catalogue() = default;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;
  ~Catalogue();

  // Maps `path` and checks its header and index bounds. `codePage` is the
  // code page it must be compiled for; 0 takes any (inspection). *why, when
  // given, receives the reason for kRejected.
  OpenResult Open(const char* path, int codePage, std::string* why = nullptr);

  int CodePage() const { return m_codePage; }
  std::uint32_t Count(VESK_CATALOGUE_TABLE table) const {
    return m_tables[table].count;
  }

  // The text filed under `id` in a text table, or null when there is none
  // or its entry is bad. The string is made on the first lookup and stays
  // in place until the catalogue is destroyed.
  const std::string* Text(VESK_CATALOGUE_TABLE table, std::string_view id);

  // A new record (one reference, the caller's) built from the entry filed
  // under `id` in a record table; null when there is none, its entry is bad
  // or memory runs out.
  CVeskLocalizeInfoBook1* BuildBook(std::string_view id);
  CVeskLocalizeInfoSheet1* BuildSheet(std::string_view id);
  CVeskLocalizeInfoDialog1* BuildDialog(std::string_view id);

  // Why entry `index` of `table` would serve as missing, or "" when it is
  // sound. Checks the entry whole, as its first use would.
  std::string Problem(VESK_CATALOGUE_TABLE table, std::uint32_t index) const;

 private:
  struct Table {
    std::uint32_t count = 0;
    std::uint32_t bucketMask = 0;  // bucket count - 1
    std::uint32_t maxProbe = 0;    // probes a lookup makes at most
    const char* buckets = nullptr;
    const char* entries = nullptr;
    std::string** slots = nullptr;  // text tables: one per entry, lazily
  };

  template <class Record>
  Record* Build(VESK_CATALOGUE_TABLE table, CIDLOCALIZE kind,
                std::string_view id);

  // The index of the entry filed under `key`, or kNone.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t Find(const Table& table, std::string_view key) const;

  // The bytes [offset, offset + size) of the file, when they lie in it.
  bool Span(std::uint32_t offset, std::uint32_t size,
            std::string_view* out) const;

  // The value of entry `index`, when its key and value lie in the file.
  bool Value(const Table& table, std::uint32_t index,
             std::string_view* value) const;

  platform::MappedFile m_file;
  int m_codePage = 0;
  Table m_tables[VESK_CATALOGUE_TABLE_COUNT];
  std::deque<std::string> m_texts;  // what the slots point to
};

}  // namespace vesk

#endif  // VESK_LOCALIZE_CATALOGUE_H_

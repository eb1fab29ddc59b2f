// Compiled catalogues: the reader the root maps catalogues with, and the
// writer the tool compiles them with. One file holds both, so that the
// layout is written down once (docs/catalogue-format.md describes it).

#include "Catalogue.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "RecordTables.h"

namespace vesk {

// What the catalogue reader and writer see of the root and the records:
// their tables, filled and read directly, since a catalogue holds them as
// the library served them and nothing is to be parsed or expanded again.
struct RecordAccess {
  static const VeskStringMap<CVeskLocalizeInfoBook1*>& Books(
      const CVeskLocalizeInfo1& r) {
    return r.m_mapBook;
  }
  static const VeskStringMap<CVeskLocalizeInfoSheet1*>& Sheets(
      const CVeskLocalizeInfo1& r) {
    return r.m_mapSheet;
  }
  static const VeskStringMap<CVeskLocalizeInfoDialog1*>& Dialogs(
      const CVeskLocalizeInfo1& r) {
    return r.m_mapDialog;
  }
  static const VeskStringMap<std::string>& Texts(const CVeskLocalizeInfo1& r,
                                                 VESK_CATALOGUE_TABLE table) {
    // A table that is neither the menu nor the message table gives the named texts, so callers
    // pass one of the three text tables.
    return table == VESK_CATALOGUE_MENU_TEXTS      ? r.m_mapMenuText
           : table == VESK_CATALOGUE_MESSAGE_TEXTS ? r.m_mapMessageText
                                                   : r.m_mapNamedText;
  }
  static bool Loaded(const CVeskLocalizeInfo1& r) {
    // A root that serves from a catalogue does not count as loaded: Catalogue builds a record only
    // when asked for it, so the tables read here need not hold the whole file.
    return r.m_bInitialized != 0 && r.m_pCatalogue == nullptr;
  }

  static std::string& Caption(CVeskLocalizeInfoBook1& b) { return b.m_strCaption; }
  static std::string& Caption(CVeskLocalizeInfoDialog1& d) { return d.m_strCaption; }
  static VeskStringMap<std::string>& Tabs(CVeskLocalizeInfoBook1& b) {
    return b.m_mapSheetTagName;
  }
  // The five tables of a sheet, in the catalogue's order.
  static VeskStringMap<std::string>* SheetTables(CVeskLocalizeInfoSheet1& s,
                                                 int which) {
    // The order is part of the file layout. ReadSheet and VeskWriteCatalogue both walk it by
    // index, so reordering it would file the lists of existing catalogues under the wrong tables.
    // `which` is not checked and must be 0 to 4.
    VeskStringMap<std::string>* tables[] = {
        &s.m_mapToolButtonText, &s.m_mapToolButtonToolTip,
        &s.m_mapFunctionMenuText, &s.m_mapFunctionBarText,
        &s.m_mapFunctionBarToolTip};
    return tables[which];
  }
  static VeskStringMap<std::string>& FunctionTexts(CVeskLocalizeInfoDialog1& d) {
    return d.m_mapFunctionText;
  }
  static VeskStringMap<std::string>& FunctionToolTips(
      CVeskLocalizeInfoDialog1& d) {
    return d.m_mapFunctionToolTip;
  }
  static VeskStringMap<CVeskLocalizeInfoControl1*>& Controls(
      CVeskLocalizeInfoDialog1& d) {
    return d.m_mapControl;
  }
  static void SetControl(CVeskLocalizeInfoControl1& c, std::string text,
                         std::string toolTip, std::string fontName,
                         int fontSize, VESKLOCALIZE_DIRECTION_TYPE direction) {
    c.m_strText = std::move(text);
    c.m_strToolTip = std::move(toolTip);
    c.m_strFontName = std::move(fontName);
    c.m_nFontSize = fontSize;
    c.m_eDirection = direction;
  }
  static const std::string& Text(const CVeskLocalizeInfoControl1& c) { return c.m_strText; }
  static const std::string& ToolTip(const CVeskLocalizeInfoControl1& c) { return c.m_strToolTip; }
  static const std::string& FontName(const CVeskLocalizeInfoControl1& c) { return c.m_strFontName; }
  static int FontSize(const CVeskLocalizeInfoControl1& c) { return c.m_nFontSize; }
  static VESKLOCALIZE_DIRECTION_TYPE Direction(const CVeskLocalizeInfoControl1& c) {
    return c.m_eDirection;
  }
};

// Must equal the number of entries in SheetTables, as both the reader and the writer loop up to
// it.
constexpr int kSheetTableCount = 5;

// Writer::Table places keys by this hash and Catalogue::Find looks for them by it. Another hash,
// or another seed, would make the keys of existing catalogues unfindable.
std::uint64_t CatalogueHash(std::string_view key) {
  return XXH3_64bits(key.data(), key.size());
}

namespace {

// Relies on the record tables having the lowest values of the enumeration, with the text tables
// after them.
constexpr bool IsRecordTable(VESK_CATALOGUE_TABLE table) {
  return table <= VESK_CATALOGUE_DIALOGS;
}

// Reads a record's value front to back, never past its end; every string
// it names is checked against the whole file.
class Cursor {
 public:
  // Both views are borrowed: the cursor walks `value`, while the strings it hands out point into
  // `file`, so the mapping must outlive them.
  Cursor(std::string_view value, std::string_view file)
      : m_at(value.data()), m_end(value.data() + value.size()), m_file(file) {}

  bool U32(std::uint32_t* out) {
    // Compares the bytes left rather than advancing first: with 3 bytes left it fails and m_at
    // stays where it was.
    if (m_end - m_at < 4) return Fail("a record ends early");
    *out = LoadU32(m_at);
    m_at += 4;
    return true;
  }

  bool String(std::string_view* out) {
    std::uint32_t offset, size;
    if (!U32(&offset) || !U32(&size)) return false;
    // Offsets count from the start of the file, not of the record. The sum is taken in 64 bits,
    // because in 32 bits an offset of 0xFFFFFFFF with a size of 2 would wrap to 1 and pass.
    if (static_cast<std::uint64_t>(offset) + size > m_file.size()) {
      return Fail("a text lies past the end of the file");
    }
    *out = m_file.substr(offset, size);
    return true;
  }

  // A count of items of `itemSize` bytes each that must still fit.
  bool Count(std::uint32_t itemSize, std::uint32_t* count) {
    if (!U32(count)) return false;
    // Checked before anything is reserved, so a damaged count cannot ask for a huge table. With 40
    // bytes left, 2 items of 16 bytes pass and 3 (48 bytes) fail. The product needs 64 bits:
    // 0x10000000 items of 16 would wrap to 0.
    if (static_cast<std::uint64_t>(*count) * itemSize >
        static_cast<std::uint64_t>(m_end - m_at)) {
      return Fail("a record counts more items than it holds");
    }
    return true;
  }

  // A list of key and text pairs, filed into `table` when it is given.
  bool List(VeskStringMap<std::string>* table) {
    std::uint32_t count;
    // A pair takes 16 bytes: offset and size of the key, then offset and size of the text, four
    // bytes each.
    if (!Count(16, &count)) return false;
    if (table != nullptr) ReserveFor(*table, static_cast<int>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string_view key, text;
      if (!String(&key) || !String(&text)) return false;
      // Copies both strings out of the mapping, so the record does not depend on it. When a key
      // occurs twice, the later text wins.
      if (table != nullptr) table->insert_or_assign(std::string(key), std::string(text));
    }
    return true;
  }

  bool Fail(const char* reason) {
    // Keeps the first reason, so a caller further up that fails as well cannot hide the original
    // cause. The result is false in every case, which lets callers return the call itself.
    if (m_reason == nullptr) m_reason = reason;
    return false;
  }
  const char* Reason() const { return m_reason != nullptr ? m_reason : ""; }

 private:
  const char* m_at;
  const char* m_end;
  std::string_view m_file;
  const char* m_reason = nullptr;
};

// Each record kind read from its value: into `record` when it is given,
// else only checked. False, with the cursor's reason, at the first fault.
bool ReadBook(Cursor& in, CVeskLocalizeInfoBook1* record) {
  // The order, caption and then tab labels, must match the book serializer in VeskWriteCatalogue,
  // as the value carries no field marks.
  std::string_view caption;
  if (!in.String(&caption)) return false;
  if (record != nullptr) RecordAccess::Caption(*record) = caption;
  return in.List(record != nullptr ? &RecordAccess::Tabs(*record) : nullptr);
}

bool ReadSheet(Cursor& in, CVeskLocalizeInfoSheet1* record) {
  for (int which = 0; which < kSheetTableCount; ++which) {
    if (!in.List(record != nullptr ? RecordAccess::SheetTables(*record, which)
                                   : nullptr)) {
      return false;
    }
  }
  return true;
}

// Four strings of 8 bytes (id, text, tooltip, font name) and two numbers of 4 (font size,
// direction), 40 bytes in all. It must follow the fields read in the loop below, or Count would
// accept or refuse the wrong number of controls.
constexpr std::uint32_t kControlSize = 4 * 8 + 2 * 4;

bool ReadDialog(Cursor& in, CVeskLocalizeInfoDialog1* record) {
  std::string_view caption;
  if (!in.String(&caption)) return false;
  if (record != nullptr) RecordAccess::Caption(*record) = caption;
  if (!in.List(record != nullptr ? &RecordAccess::FunctionTexts(*record)
                                 : nullptr) ||
      !in.List(record != nullptr ? &RecordAccess::FunctionToolTips(*record)
                                 : nullptr)) {
    return false;
  }
  std::uint32_t count;
  // Refuses a count that cannot fit before the table is reserved for it.
  if (!in.Count(kControlSize, &count)) return false;
  if (record != nullptr) {
    ReserveFor(RecordAccess::Controls(*record), static_cast<int>(count));
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view id, text, toolTip, fontName;
    std::uint32_t fontSize, direction;
    if (!in.String(&id) || !in.String(&text) || !in.String(&toolTip) ||
        !in.String(&fontName) || !in.U32(&fontSize) || !in.U32(&direction)) {
      return false;
    }
    // The number is unsigned, so one upper bound is enough. It is tested before the cast, so that
    // no value outside the enumeration reaches a control.
    if (direction > VESKLOCALIZE_DIRECTION_RROTATE) {
      return in.Fail("a control has an unknown direction");
    }
    // In a check-only run all the fields of this control have been verified by now, and no object
    // is created.
    if (record == nullptr) continue;
    CVeskBaseClass* created = nullptr;
    VeskLocalizeCreateInstance(CIDLOCALIZE_CONTROL, &created);
    // The factory's answer is not looked at; a pointer that is still null is what tells of a
    // failure.
    if (created == nullptr) return in.Fail("memory ran out");
    VeskRef<CVeskLocalizeInfoControl1> control(
        static_cast<CVeskLocalizeInfoControl1*>(created));
    // The font size goes back to a signed number here, undoing the cast the writer made.
    RecordAccess::SetControl(*control, std::string(text), std::string(toolTip),
                             std::string(fontName),
                             static_cast<int>(fontSize),
                             static_cast<VESKLOCALIZE_DIRECTION_TYPE>(direction));
    FileRecord(RecordAccess::Controls(*record), std::string(id), control);
  }
  return true;
}

// `record` must be of the class that belongs to `table`, since the casts are unchecked; null stays
// null and means check only. Any other table is read as a dialog, so text tables must be kept out,
// as Problem does with IsRecordTable.
bool ReadRecord(VESK_CATALOGUE_TABLE table, Cursor& in, CVeskBaseClass* record) {
  switch (table) {
    case VESK_CATALOGUE_BOOKS:
      return ReadBook(in, static_cast<CVeskLocalizeInfoBook1*>(record));
    case VESK_CATALOGUE_SHEETS:
      return ReadSheet(in, static_cast<CVeskLocalizeInfoSheet1*>(record));
    default:
      return ReadDialog(in, static_cast<CVeskLocalizeInfoDialog1*>(record));
  }
}

}  // namespace

Catalogue::~Catalogue() {
  for (Table& table : m_tables) {
    if (table.slots != nullptr) {
      // The size must be the one Text allocated, so a table's count may not change once it has
      // slots. Only the pointer array goes back here; the strings belong to m_texts.
      platform::ReleaseSparsePages(table.slots, table.count * sizeof(std::string*));
    }
  }
}

Catalogue::OpenResult Catalogue::Open(const char* path, int codePage,
                                      std::string* why) {
  auto reject = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return OpenResult::kRejected;
  };
  // Up to the magic number a failure means the file is something else, and `why` stays untouched.
  // After it the file claims to be a catalogue, and each fault is a rejection with a reason.
  if (!m_file.Map(path)) return OpenResult::kNotCatalogue;
  const char* data = m_file.Data();
  const std::uint64_t size = m_file.Size();
  // The size is tested first, so that a file shorter than the magic number is not read past its
  // end.
  if (size < sizeof kCatalogueMagic ||
      std::memcmp(data, kCatalogueMagic, sizeof kCatalogueMagic) != 0) {
    return OpenResult::kNotCatalogue;
  }
  if (size < kCatalogueHeaderSize) return reject("the header is cut short");
  // Tested before the other fields, as their meaning depends on the version.
  if (LoadU32(data + 8) != kCatalogueVersion) {
    return reject("a catalogue format version this library does not read");
  }
  m_codePage = static_cast<int>(LoadU32(data + 12));
  // Texts are stored already converted, so they fit one code page only. A `codePage` of 0 accepts
  // any, which is how VeskIsCatalogueFile and VeskInspectCatalogue open a file.
  if (codePage != 0 && m_codePage != codePage) {
    return reject("compiled for another code page");
  }
  // Finish stores the final size, so a file that was cut short or had bytes added is caught here.
  if (LoadU32(data + 16) != size) {
    return reject("the file is not the size its header gives");
  }
  if (LoadU32(data + 20) != kCatalogueHeaderSize) {
    return reject("an unknown header size");
  }
  for (int t = 0; t < VESK_CATALOGUE_TABLE_COUNT; ++t) {
    const char* d = data + kCatalogueTableOffset + t * kCatalogueDescriptorSize;
    const std::uint32_t count = LoadU32(d);
    // Held in 64 bits, like the two offsets below, so that the end positions computed from them
    // cannot wrap.
    const std::uint64_t buckets = LoadU32(d + 4);
    const std::uint32_t maxProbe = LoadU32(d + 8);
    const std::uint64_t bucketsAt = LoadU32(d + 12);
    const std::uint64_t entriesAt = LoadU32(d + 16);
    if (count == 0) continue;  // an empty table is never probed
    // Find masks the hash instead of dividing, which needs a power of two. Zero buckets pass the
    // first test, but fail the second because count is at least 1 here. The limit on maxProbe
    // keeps a lookup from going round the index more than once.
    if ((buckets & (buckets - 1)) != 0 || buckets < count || maxProbe == 0 ||
        maxProbe > buckets) {
      return reject("a hash index of the wrong shape");
    }
    // Only the index and the entry array are checked at opening. The offsets inside the entries
    // are checked as each is used, so opening reads just the header, however large the catalogue.
    if (bucketsAt + buckets * kCatalogueBucketSize > size ||
        entriesAt + std::uint64_t{count} * kCatalogueEntrySize > size) {
      return reject("a hash index lies past the end of the file");
    }
    Table& table = m_tables[t];
    table.count = count;
    table.bucketMask = static_cast<std::uint32_t>(buckets - 1);
    table.maxProbe = maxProbe;
    table.buckets = data + bucketsAt;
    table.entries = data + entriesAt;
  }
  return OpenResult::kOpened;
}

bool Catalogue::Span(std::uint32_t offset, std::uint32_t size,
                     std::string_view* out) const {
  // Added in 64 bits for the same reason as in Cursor::String.
  if (static_cast<std::uint64_t>(offset) + size > m_file.Size()) return false;
  *out = std::string_view(m_file.Data() + offset, size);
  return true;
}

std::uint32_t Catalogue::Find(const Table& table, std::string_view key) const {
  if (table.count == 0) return kNone;
  // The low bits choose the first bucket and the high 32 bits are the tag. With 32 buckets (mask
  // 31), a hash of 0x9A3C51D200000017 starts at bucket 23 and looks for tag 0x9A3C51D2.
  const std::uint64_t hash = CatalogueHash(key);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  std::uint32_t at = static_cast<std::uint32_t>(hash) & table.bucketMask;
  // maxProbe is the longest run the writer needed for any key of this table, so a key not met by
  // then is absent. It also ends the loop when a damaged index has no empty bucket.
  for (std::uint32_t probe = 0; probe < table.maxProbe; ++probe) {
    const char* bucket = table.buckets + std::size_t{at} * kCatalogueBucketSize;
    const std::uint32_t slot = LoadU32(bucket + 4);
    // The writer puts a key into the first free bucket of its run, and nothing is removed later,
    // so the key cannot lie beyond a gap.
    if (slot == 0) return kNone;  // an empty bucket ends the run
    // The tag spares most key comparisons but does not decide, as two keys can share it. The bound
    // on `slot` keeps a damaged bucket from leading past the entries.
    if (LoadU32(bucket) == tag && slot <= table.count) {
      const char* entry = table.entries + std::size_t{slot - 1} * kCatalogueEntrySize;
      std::string_view stored;
      if (Span(LoadU32(entry), LoadU32(entry + 4), &stored) && stored == key) {
        // Buckets hold the entry's index plus 1, since 0 marks an empty one.
        return slot - 1;
      }
    }
    // The mask wraps the step after the last bucket round to bucket 0.
    at = (at + 1) & table.bucketMask;
  }
  return kNone;
}

bool Catalogue::Value(const Table& table, std::uint32_t index,
                      std::string_view* value) const {
  // `index` must be below the table's count and is not checked here. An entry is four numbers:
  // offset and size of the key, then offset and size of the value.
  const char* entry = table.entries + std::size_t{index} * kCatalogueEntrySize;
  std::string_view key;
  return Span(LoadU32(entry), LoadU32(entry + 4), &key) &&
         Span(LoadU32(entry + 8), LoadU32(entry + 12), value);
}

const std::string* Catalogue::Text(VESK_CATALOGUE_TABLE which,
                                   std::string_view id) {
  // Each text is copied out of the mapping at its first lookup, and later lookups return the same
  // string. The catalogue owns it. Slots keep the address of an element of m_texts, so that
  // container must not move its elements when it grows.
  Table& table = m_tables[which];
  const std::uint32_t index = Find(table, id);
  if (index == kNone) return nullptr;
  // Allocated only after a hit, so a table that is never asked for a key it has takes no slots.
  if (table.slots == nullptr) {
    // Zero pages from the system: a table of a million entries costs only
    // the pages its lookups touch, and taking it costs nothing more.
    table.slots = static_cast<std::string**>(
        platform::AllocateSparsePages(table.count * sizeof(std::string*)));
    if (table.slots == nullptr) return nullptr;
  }
  std::string*& slot = table.slots[index];
  // Null means not copied yet, which relies on fresh pages being zero.
  if (slot == nullptr) {
    std::string_view value;
    // The slot stays null after a failure, so the next lookup tries again.
    if (!Value(table, index, &value)) return nullptr;
    slot = &m_texts.emplace_back(value);
  }
  return slot;
}

template <class Record>
Record* Catalogue::Build(VESK_CATALOGUE_TABLE which, CIDLOCALIZE kind,
                         std::string_view id) {
  // Makes a new record at each call and keeps none, so sharing one between callers is up to the
  // caller. `Record`, `which` and `kind` must name the same sort of record, because the pointer is
  // cast unchecked.
  const std::uint32_t index = Find(m_tables[which], id);
  std::string_view value;
  if (index == kNone || !Value(m_tables[which], index, &value)) return nullptr;
  CVeskBaseClass* created = nullptr;
  VeskLocalizeCreateInstance(kind, &created);
  // Held until complete: a bad entry releases what was built of it.
  VeskRef<Record> record(static_cast<Record*>(created));
  if (!record) return nullptr;
  Cursor in(value, std::string_view(m_file.Data(), m_file.Size()));
  // The cursor's reason is dropped: the caller sees a damaged record as a missing one. Problem is
  // what reports the reason.
  if (!ReadRecord(which, in, record.Get())) return nullptr;
  // Passes the record's reference to the caller, who must release it.
  return record.Detach();
}

CVeskLocalizeInfoBook1* Catalogue::BuildBook(std::string_view id) {
  return Build<CVeskLocalizeInfoBook1>(VESK_CATALOGUE_BOOKS, CIDLOCALIZE_BOOK, id);
}

CVeskLocalizeInfoSheet1* Catalogue::BuildSheet(std::string_view id) {
  return Build<CVeskLocalizeInfoSheet1>(VESK_CATALOGUE_SHEETS, CIDLOCALIZE_SHEET,
                                        id);
}

CVeskLocalizeInfoDialog1* Catalogue::BuildDialog(std::string_view id) {
  return Build<CVeskLocalizeInfoDialog1>(VESK_CATALOGUE_DIALOGS,
                                         CIDLOCALIZE_DIALOG, id);
}

std::string Catalogue::Problem(VESK_CATALOGUE_TABLE which,
                               std::uint32_t index) const {
  // The checks build on one another: the key must be readable before it can be looked up, and the
  // value before it can be parsed. An empty result means no fault was found. `index` must be below
  // the table's count.
  const Table& table = m_tables[which];
  const char* entry = table.entries + std::size_t{index} * kCatalogueEntrySize;
  std::string_view key, value;
  if (!Span(LoadU32(entry), LoadU32(entry + 4), &key)) {
    return "its key lies past the end of the file";
  }
  if (!Span(LoadU32(entry + 8), LoadU32(entry + 12), &value)) {
    return "its value lies past the end of the file";
  }
  // Also catches a key stored twice: the lookup stops at one of the two entries, so the other is
  // reported.
  if (Find(table, key) != index) {
    return "the hash index does not lead to it";
  }
  // The value of a text entry is the text itself, with no structure left to check.
  if (!IsRecordTable(which)) return "";
  Cursor in(value, std::string_view(m_file.Data(), m_file.Size()));
  // With a null record the same reading code that serves hosts only checks, so both accept the
  // same records.
  if (!ReadRecord(which, in, nullptr)) return in.Reason();
  return "";
}

// ---------------------------------------------------------------------------
// The writer.

namespace {

// Writes into the caller's string, so that room the caller reserved (about
// the size of the file) is used instead of growing by doubling, which
// faults in fresh pages for every copy.
class Writer {
 public:
  explicit Writer(std::string& out) : m_out(out) {
    // Holds the header's place, so that offsets are final from the first string on; Table and
    // Finish fill it in later. What the string held before is lost.
    m_out.assign(kCatalogueHeaderSize, '\0');
  }

  // Appends `text` and returns where it went.
  std::pair<std::uint64_t, std::uint64_t> Add(std::string_view text) {
    // An empty text gets offset 0, which no stored text can have because the header lies there.
    const std::uint64_t at = text.empty() ? 0 : m_out.size();
    m_out.append(text);
    return {at, text.size()};
  }

  // Record values are built apart, their strings written first.
  void Ref(std::string& value, std::string_view text) {
    // The text goes into the file at once, while its offset and size go into `value`. That is why
    // a value needs a buffer of its own: its fields must end up side by side, not between their
    // strings.
    auto [at, size] = Add(text);
    PutU32(value, at);
    PutU32(value, size);
  }

  void List(std::string& value, const VeskStringMap<std::string>& table) {
    // The count and the pairs after it are what Cursor::List reads back.
    PutU32(value, table.size());
    for (const auto& [key, text] : table) {
      Ref(value, key);
      Ref(value, text);
    }
  }

  // One table: its entries (key and value, already written) and the index.
  struct Entry {
    // Borrowed from the root's table, not from the output string, which may move as it grows. The
    // root must stay unchanged until Table has run.
    std::string_view key;
    std::uint64_t valueAt, valueSize, keyAt;
  };

  void Table(int which, const std::vector<Entry>& entries) {
    // Offsets into the file being built are the sizes of memory, size_t
    // (32 bits in a 32-bit process); Finish refuses a file past 32 bits.
    const std::size_t count = entries.size();
    // The descriptor stays all zero, and Open skips a table with a count of 0.
    if (count == 0) return;
    // The smallest power of two above about 4/3 of the count: 6 entries need at least 6 + 2 + 1 =
    // 9, so they get 16 buckets. One bucket at least is always left empty, and the search for a
    // free one below depends on that.
    std::size_t buckets = 1;
    while (buckets < count + count / 3 + 1) buckets *= 2;
    Align();
    const std::size_t bucketsAt = m_out.size();
    // Zero bytes make every bucket an empty one.
    m_out.append(buckets * kCatalogueBucketSize, '\0');
    const std::size_t entriesAt = m_out.size();
    std::uint64_t maxProbe = 0;
    // Gathered apart and appended once, as the bucket array is still being filled in while the
    // entries are made.
    std::string entryBytes;
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& e = entries[i];
      const std::uint64_t hash = CatalogueHash(e.key);
      std::size_t at = static_cast<std::size_t>(hash) & (buckets - 1);
      // Counts the buckets looked at, including the one taken, so a key that lands in its first
      // bucket has 1. Find needs the same count to reach it.
      std::uint64_t probes = 1;
      while (LoadU32(m_out.data() + bucketsAt + at * kCatalogueBucketSize + 4) != 0) {
        at = (at + 1) & (buckets - 1);
        ++probes;
      }
      if (probes > maxProbe) maxProbe = probes;
      std::string bucket;
      PutU32(bucket, hash >> 32);
      // The index plus 1, so that the first entry is not taken for an empty bucket.
      PutU32(bucket, i + 1);
      m_out.replace(bucketsAt + at * kCatalogueBucketSize, 8, bucket);
      PutU32(entryBytes, e.keyAt);
      PutU32(entryBytes, e.key.size());
      PutU32(entryBytes, e.valueAt);
      PutU32(entryBytes, e.valueSize);
    }
    m_out.append(entryBytes);
    std::string descriptor;
    PutU32(descriptor, count);
    PutU32(descriptor, buckets);
    PutU32(descriptor, maxProbe);
    PutU32(descriptor, bucketsAt);
    PutU32(descriptor, entriesAt);
    // A sixth number that Open does not read; it fills the descriptor up to its 24 bytes.
    PutU32(descriptor, 0);
    // Overwrites the place held in the header. The descriptor must be exactly
    // kCatalogueDescriptorSize long, or everything after it would shift and the offsets already
    // written would be wrong.
    m_out.replace(kCatalogueTableOffset + which * kCatalogueDescriptorSize,
                  kCatalogueDescriptorSize, descriptor);
  }

  // Completes the file, or empties it and returns false when it outgrew
  // the format's 32-bit offsets.
  bool Finish(int codePage) {
    // The flag tells of a number PutU32 had to cut; the size test covers a file that outgrew the
    // limit without such a number having been written.
    if (m_overflow || m_out.size() > 0xFFFFFFFFu) {
      m_out.clear();
      return false;
    }
    // Written last because the total size is known only now. The fields must stand in the order
    // Open reads them, at bytes 8, 12, 16 and 20, and they replace the same number of bytes, so
    // the descriptors behind them stay in place.
    std::string head(kCatalogueMagic, sizeof kCatalogueMagic);
    PutU32(head, kCatalogueVersion);
    PutU32(head, static_cast<std::uint32_t>(codePage));
    PutU32(head, m_out.size());
    PutU32(head, kCatalogueHeaderSize);
    m_out.replace(0, head.size(), head);
    return true;
  }

  std::uint64_t Size() const { return m_out.size(); }
  void Append(std::string_view bytes) { m_out.append(bytes); }

  void PutU32(std::string& to, std::uint64_t value) {
    // Too large a number is noted and writing goes on, so callers need no check of their own;
    // Finish then throws the result away.
    if (value > 0xFFFFFFFFu) m_overflow = true;
    // Lowest byte first whatever the machine's own order: 0x12345678 becomes 78 56 34 12.
    const char bytes[4] = {static_cast<char>(value & 0xFF),
                           static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    to.append(bytes, 4);
  }

 private:
  // Fills up to a multiple of 8: a size of 45 gets 3 bytes and becomes 48. The outer remainder
  // makes it 0 rather than 8 when the size already fits.
  void Align() { m_out.append((8 - m_out.size() % 8) % 8, '\0'); }

  std::string& m_out;
  bool m_overflow = false;
};

// Writes one record table: each record's strings, then its value.
template <class Record, class Serialize>
void WriteRecords(Writer& w, int which,
                  const VeskStringMap<Record*>& registry, Serialize serialize) {
  std::vector<Writer::Entry> entries;
  entries.reserve(registry.size());
  for (const auto& [id, record] : registry) {
    const std::uint64_t keyAt = w.Add(id).first;
    std::string value;
    // Appends the record's strings to the file while it fills `value`, so the value's own position
    // may be taken only afterwards.
    serialize(*record, value);
    const std::uint64_t valueAt = w.Size();
    w.Append(value);
    entries.push_back({id, valueAt, value.size(), keyAt});
  }
  // Comes after all records, as the index needs every key and the final place of every value.
  w.Table(which, entries);
}

}  // namespace

}  // namespace vesk

using vesk::RecordAccess;

const char* VeskCatalogueTableName(VESK_CATALOGUE_TABLE table) {
  // In the order of the enumeration, which indexes it directly; a new table needs its name at the
  // same place.
  static const char* const kNames[] = {"books",      "sheets",
                                       "dialogs",    "menu texts",
                                       "message texts", "named texts"};
  return table >= 0 && table < VESK_CATALOGUE_TABLE_COUNT ? kNames[table] : "?";
}

int VeskIsCatalogueFile(const char* path) {
  if (path == nullptr) return 0;
  vesk::Catalogue catalogue;
  // A rejected file still counts as a catalogue: it carries the magic number, even if its version
  // or shape is not one this library reads.
  return catalogue.Open(path, 0) != vesk::Catalogue::OpenResult::kNotCatalogue
             ? 1
             : 0;
}

int VeskWriteCatalogue(CVeskLocalizeInfo1* root, int codePage,
                       std::string* out) {
  // On this refusal *out keeps its content; once the Writer exists it is overwritten.
  if (root == nullptr || out == nullptr || !RecordAccess::Loaded(*root)) return 0;
  vesk::Writer w(*out);
  WriteRecords(w, VESK_CATALOGUE_BOOKS, RecordAccess::Books(*root),
               [&](CVeskLocalizeInfoBook1& book, std::string& value) {
                 // This order is the one ReadBook expects.
                 w.Ref(value, RecordAccess::Caption(book));
                 w.List(value, RecordAccess::Tabs(book));
               });
  WriteRecords(w, VESK_CATALOGUE_SHEETS, RecordAccess::Sheets(*root),
               [&](CVeskLocalizeInfoSheet1& sheet, std::string& value) {
                 for (int which = 0; which < vesk::kSheetTableCount; ++which) {
                   w.List(value, *RecordAccess::SheetTables(sheet, which));
                 }
               });
  WriteRecords(
      w, VESK_CATALOGUE_DIALOGS, RecordAccess::Dialogs(*root),
      [&](CVeskLocalizeInfoDialog1& dialog, std::string& value) {
        // ReadDialog reads these parts in the same order, so a change here needs the same change
        // there and a new format version.
        w.Ref(value, RecordAccess::Caption(dialog));
        w.List(value, RecordAccess::FunctionTexts(dialog));
        w.List(value, RecordAccess::FunctionToolTips(dialog));
        const auto& controls = RecordAccess::Controls(dialog);
        // The count, then for each control the 40 bytes that kControlSize stands for.
        w.PutU32(value, controls.size());
        for (const auto& [id, control] : controls) {
          w.Ref(value, id);
          w.Ref(value, RecordAccess::Text(*control));
          w.Ref(value, RecordAccess::ToolTip(*control));
          w.Ref(value, RecordAccess::FontName(*control));
          // The cast to 32 bits matters for a negative number: widened straight to 64 bits, -1
          // would exceed the limit in PutU32 and make Finish refuse the whole file.
          w.PutU32(value, static_cast<std::uint32_t>(RecordAccess::FontSize(*control)));
          w.PutU32(value, static_cast<std::uint32_t>(RecordAccess::Direction(*control)));
        }
      });
  for (VESK_CATALOGUE_TABLE which :
       {VESK_CATALOGUE_MENU_TEXTS, VESK_CATALOGUE_MESSAGE_TEXTS,
        VESK_CATALOGUE_NAMED_TEXTS}) {
    std::vector<vesk::Writer::Entry> entries;
    for (const auto& [id, text] : RecordAccess::Texts(*root, which)) {
      // An empty text serves the caller's default, as a missing one does.
      if (text.empty()) continue;
      const std::uint64_t keyAt = w.Add(id).first;
      // The value of a text entry is the bare text, so it is added directly instead of through a
      // value buffer.
      const auto [valueAt, valueSize] = w.Add(text);
      entries.push_back({id, valueAt, valueSize, keyAt});
    }
    w.Table(which, entries);
  }
  // On failure Finish has emptied *out, so no partial catalogue is left to be saved.
  return w.Finish(codePage) ? 1 : 0;
}

int VeskInspectCatalogue(const char* path, VeskCatalogueInfo* info,
                         std::string* error) {
  // Returns without setting *error, unlike the failures below.
  if (path == nullptr || info == nullptr) return 0;
  vesk::Catalogue catalogue;
  std::string why;
  switch (catalogue.Open(path, 0, &why)) {
    case vesk::Catalogue::OpenResult::kNotCatalogue:
      if (error != nullptr) *error = "not a catalogue";
      return 0;
    case vesk::Catalogue::OpenResult::kRejected:
      if (error != nullptr) *error = why;
      return 0;
    case vesk::Catalogue::OpenResult::kOpened:
      break;
  }
  *info = VeskCatalogueInfo();
  // Open accepts no other version, so the constant is also the file's own. *info is reset only
  // once the file has opened; after a failure it keeps what it held.
  info->version = vesk::kCatalogueVersion;
  info->codePage = catalogue.CodePage();
  for (int t = 0; t < VESK_CATALOGUE_TABLE_COUNT; ++t) {
    const auto table = static_cast<VESK_CATALOGUE_TABLE>(t);
    info->counts[t] = catalogue.Count(table);
    // Every entry of every table is checked, and the faults are collected rather than ending the
    // run. The result is 1 even when some are found, so a caller must look at `problems` as well.
    for (std::uint32_t i = 0; i < info->counts[t]; ++i) {
      std::string problem = catalogue.Problem(table, i);
      if (!problem.empty()) info->problems.push_back({table, i, std::move(problem)});
    }
  }
  return 1;
}

// RecordTables.h: the table operations that the root and the records share.

#ifndef VESK_LOCALIZE_RECORD_TABLES_H_
#define VESK_LOCALIZE_RECORD_TABLES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "VeskBase.h"
#include "VeskLocalize.h"

namespace vesk {

// A host that passes no ID at all finds nothing, rather than crashing in
// the lookup: a null `id` names no entry, not even the one filed under "".
inline bool Names(const char* id) { return id != nullptr; }

// Makes room in `table` for `count` more entries (a count from the tag
// reader, which is never below 0 for a real section), so that filling it
// grows it once instead of rehashing at every doubling.
template <class Table>
void ReserveFor(Table& table, int count) {
  if (count > 0) table.reserve(table.size() + static_cast<std::size_t>(count));
}

// A copy of the text filed under `id`, or an empty string.
inline std::string CopyOf(const VeskStringMap<std::string>& table,
                          const char* id) {
  if (!Names(id)) return std::string();
  auto found = table.find(std::string_view(id));
  return found != table.end() ? found->second : std::string();
}

// Files the record held by `record` under `id`; the table takes over the
// reference, and a record filed earlier under the same ID is released. If
// the table cannot grow, the exception leaves `record` holding (and then
// releasing) the new record, and the table as it was.
template <class Record>
void FileRecord(VeskStringMap<Record*>& table, std::string&& id,
                VeskRef<Record>& record) {
  auto [slot, inserted] = table.try_emplace(std::move(id), record.Get());
  if (!inserted) {
    slot->second->Release();
    slot->second = record.Get();
  }
  record.Detach();
}

// Releases every filed record once and empties the table.
template <class Record>
void ReleaseAll(VeskStringMap<Record*>& table) {
  for (auto& entry : table) entry.second->Release();
  table.clear();
}

// A lookup that hands out a record: when `consult` is set and the table
// files one under `id`, that record with one more reference; otherwise a new,
// empty record of `kind` (null when it cannot be allocated). A host that
// gives no place for the record gets none: nothing is created or shared.
template <class Record>
void ShareOrCreate(bool consult, const VeskStringMap<Record*>& table,
                   const char* id, CIDLOCALIZE kind, Record** out) {
  if (out == nullptr) return;
  if (consult && Names(id)) {
    auto found = table.find(std::string_view(id));
    if (found != table.end()) {
      found->second->AddRef();
      *out = found->second;
      return;
    }
  }
  CVeskBaseClass* created = nullptr;
  VeskLocalizeCreateInstance(kind, &created);
  *out = static_cast<Record*>(created);
}

}  // namespace vesk

#endif  // VESK_LOCALIZE_RECORD_TABLES_H_

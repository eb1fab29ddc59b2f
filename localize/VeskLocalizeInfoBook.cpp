// CVeskLocalizeInfoBook1: the texts of one book.

#include <string_view>

#include "RecordTables.h"
#include "VeskLocalize.h"

// Holds a book's caption and a table of sheet labels keyed by ID, both read from one tag by
// Initialize, which fills the table through LoadSheetTagName. The getters hand out copies, so a
// caller's string outlives the record. Uninitialize empties the table but leaves the caption.
CVeskLocalizeInfoBook1::CVeskLocalizeInfoBook1() = default;

CVeskLocalizeInfoBook1::~CVeskLocalizeInfoBook1() {
  CVeskLocalizeInfoBook1::Uninitialize();
}

int CVeskLocalizeInfoBook1::Initialize(CVeskQRVTag1* tag) {
  if (tag == nullptr) return 0;
  m_strCaption = tag->GetTagValue("Caption", 0);
  // Unlike dialogs and sheets, a book keeps what it read before a failure.
  return LoadSheetTagName(tag) ? 1 : 0;
}

void CVeskLocalizeInfoBook1::Uninitialize() { m_mapSheetTagName.clear(); }

std::string CVeskLocalizeInfoBook1::GetCaption() { return m_strCaption; }

std::string CVeskLocalizeInfoBook1::GetSheetTagName(const char* id) {
  return vesk::CopyOf(m_mapSheetTagName, id);
}

int CVeskLocalizeInfoBook1::LoadSheetTagName(CVeskQRVTag1* tag) {
  const int count = tag->GetTagCount("Sheet");
  vesk::ReserveFor(m_mapSheetTagName, count);
  VeskRef<CVeskQRVTag1> sheet;
  for (int index = 0; index < count; ++index) {
    if (!tag->GetTag("Sheet", index, sheet.Receive())) return 0;
    std::string id = sheet->GetAttr("ID");
    std::string label = vesk::ExpandLineBreaks(sheet->GetTagValue("Text", 0));
    // When two sheets carry the same ID, the later label replaces the earlier one, so the table
    // can end up smaller than `count`.
    m_mapSheetTagName.insert_or_assign(std::move(id), std::move(label));
  }
  return 1;
}

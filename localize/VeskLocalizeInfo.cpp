// CVeskLocalizeInfo1: the localisation root.

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "VeskLocalize.h"
#include "RecordTables.h"
#include "VeskPlatform.h"

namespace {

constexpr char kModule[] = "VeskLocalize";
constexpr char kSourceFile[] = "VeskLocalizeInfo.cpp";

// A message of the error records, in the two encodings hosts use most. Any
// other code page gets the UTF-8 text converted.
struct Message {
  const char* utf8;
  const char* shiftJis;
};

// "ファイルが見つかりません。": the file was not found.
constexpr Message kFileNotFound = {
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE8\xA6\x8B"
    "\xE3\x81\xA4\xE3\x81\x8B\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"
    "\xE3\x80\x82",
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42"};

// "タグ構造が不正です。": the tag structure is invalid.
constexpr Message kBadStructure = {
    "\xE3\x82\xBF\xE3\x82\xB0\xE6\xA7\x8B\xE9\x80\xA0\xE3\x81\x8C\xE4\xB8\x8D"
    "\xE6\xAD\xA3\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82",
    "\x83\x5E\x83\x4F\x8D\x5C\x91\xA2\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xB7"
    "\x81\x42"};

// The message in the current code page.
std::string MessageText(const Message& message) {
  const int codePage = VeskGetMultiByteCodePage();
  if (codePage == VESK_CP_SHIFT_JIS) return message.shiftJis;
  if (codePage == VESK_CP_UTF8) return message.utf8;
  std::string text;
  CVeskCodePageConverter converter;
  if (!converter.Open(VESK_CP_UTF8, codePage) ||
      converter.Convert(message.utf8, &text) < 0) {
    return message.utf8;  // only when memory runs out: a host code page converts
  }
  return text;
}

// Fills one registry from the elements named `name` under `parent`. Each
// element becomes a record of `kind`, filed under its "ID"; a later element
// with the same ID replaces (and releases) the earlier record.
template <class Record>
int LoadRegistry(CVeskQRVTag1* parent, const char* name, CIDLOCALIZE kind,
                 VeskStringMap<Record*>& registry) {
  const int count = parent->GetTagCount(name);
  vesk::ReserveFor(registry, count);
  VeskRef<CVeskQRVTag1> element;
  for (int index = 0; index < count; ++index) {
    if (!parent->GetTag(name, index, element.Receive())) return 0;
    std::string id = element->GetAttr("ID");
    CVeskBaseClass* created = nullptr;
    VeskLocalizeCreateInstance(kind, &created);
    if (created == nullptr) return 0;
    // Held until filed, so that a failed load or an exhausted table
    // releases it.
    VeskRef<Record> record(static_cast<Record*>(created));
    if (!record->Initialize(element.Get())) return 0;
    vesk::FileRecord(registry, std::move(id), record);
  }
  return 1;
}

// Fills one text table from the "Text" children of the first section
// element named `section`. Every section is optional.
int LoadTextTable(CVeskQRVTag1* parent, const char* section,
                  VeskStringMap<std::string>& table) {
  VeskRef<CVeskQRVTag1> sectionTag;
  if (!parent->GetTag(section, sectionTag.Receive())) {
    // No section is fine; a section that could not be handed out (memory
    // ran out for its tag) fails the load rather than losing its texts.
    return parent->IsTagExist(section, 0) ? 0 : 1;
  }
  const int count = sectionTag->GetTagCount("Text");
  vesk::ReserveFor(table, count);
  VeskRef<CVeskQRVTag1> text;
  for (int index = 0; index < count; ++index) {
    if (!sectionTag->GetTag("Text", index, text.Receive())) return 0;
    std::string id = text->GetAttr("ID");
    std::string value = vesk::ExpandLineBreaks(text->GetValue());
    table.insert_or_assign(std::move(id), std::move(value));
  }
  return 1;
}

// The caller's default text, pooled: found by the address it is passed at
// when one of `slots` remembers that address with the same text, else by
// its content (and then remembered). Only the first time a text is seen
// does the pool allocate.
template <class Slot, int N>
const std::string& PooledText(VeskStringMap<std::string>& pool, Slot (&slots)[N],
                              const char* defaultText);

// The slower half, out of line (where the compiler allows), so that a hit
// and a remembered default run without it.
template <class Slot, int N>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
const std::string& PoolDefault(VeskStringMap<std::string>& pool, Slot& slot,
                               const char* defaultText) {
  std::string_view fallback = defaultText;
  auto pooled = pool.find(fallback);
  if (pooled == pool.end()) pooled = pool.emplace(fallback, fallback).first;
  slot.address = defaultText;
  slot.pooled = &pooled->second;
  return pooled->second;
}

template <class Slot, int N>
inline const std::string& PooledText(VeskStringMap<std::string>& pool,
                                     Slot (&slots)[N], const char* defaultText) {
  if (defaultText == nullptr) defaultText = "";
  // Fibonacci hashing of the address: neighbouring literals spread out.
  const auto address = static_cast<std::uint64_t>(
      reinterpret_cast<std::uintptr_t>(defaultText));
  Slot& slot = slots[(address * 0x9E3779B97F4A7C15u) >> 59 & (N - 1)];
  static_assert((N & (N - 1)) == 0 && N <= 32, "a power of two, at most 32");
  // A pooled text holds no NUL, so comparing it with its terminator checks
  // that the default ends where it does, and reads no byte past the
  // default's own end.
  if (slot.address == defaultText &&
      std::strncmp(slot.pooled->c_str(), defaultText, slot.pooled->size() + 1) == 0) {
    return *slot.pooled;
  }
  return PoolDefault<Slot, N>(pool, slot, defaultText);
}

// A record lookup: the record the registry files under `id`; else, from a
// catalogue, the record built from its entry on this first lookup, filed so
// that every later lookup shares it; else a new, empty record.
template <class Record>
void ShareOrBuild(bool consult, VeskStringMap<Record*>& registry,
                  vesk::Catalogue* catalogue,
                  Record* (vesk::Catalogue::*build)(std::string_view),
                  const char* id, CIDLOCALIZE kind, Record** out) {
  if (out != nullptr && consult && catalogue != nullptr && vesk::Names(id) &&
      registry.find(std::string_view(id)) == registry.end()) {
    VeskRef<Record> built((catalogue->*build)(id));
    if (built) {
      built->AddRef();  // the caller's
      *out = built.Get();
      vesk::FileRecord(registry, std::string(id), built);
      return;
    }
  }
  vesk::ShareOrCreate(consult, registry, id, kind, out);
}

}  // namespace

CVeskLocalizeInfo1::CVeskLocalizeInfo1()
    : m_bInitialized(0),
      m_nLocalizeMode(0),
      m_pCatalogue(nullptr),
      m_aDefaultSlot() {}

CVeskLocalizeInfo1::~CVeskLocalizeInfo1() { CVeskLocalizeInfo1::Uninitialize(); }

int CVeskLocalizeInfo1::Initialize(const char* path) {
  // No path names no file.
  if (path == nullptr || !vesk::platform::PathExists(path)) {
    SetVeskErrorInfo(kModule, kSourceFile, __LINE__,
                     MessageText(kFileNotFound).c_str(), "EVL010");
    Uninitialize();
    return 0;
  }
  Uninitialize();

  // A compiled catalogue is known by its magic and mapped, not read;
  // anything else is read as a localisation file.
  {
    auto catalogue = std::unique_ptr<vesk::Catalogue>(new (std::nothrow) vesk::Catalogue);
    const auto opened =
        catalogue == nullptr
            ? vesk::Catalogue::OpenResult::kRejected
            : catalogue->Open(path, VeskGetMultiByteCodePage());
    if (opened != vesk::Catalogue::OpenResult::kNotCatalogue) {
      if (opened == vesk::Catalogue::OpenResult::kRejected) {
        SetVeskErrorInfo(kModule, kSourceFile, __LINE__,
                         MessageText(kBadStructure).c_str(), "EVL020");
        return 0;
      }
      m_pCatalogue = catalogue.release();
      m_strLocalizeInfoFilePath = path;
      m_bInitialized = 1;
      m_nLocalizeMode = 1;
      return 1;
    }
  }

  // Released in reverse order on every path: LocalizeInfo, root, document.
  VeskRef<CVeskQRVDocument1> document;
  VeskRef<CVeskQRVTag1> root;
  VeskRef<CVeskQRVTag1> localizeInfo;
  bool loaded = false;
  CVeskBaseClass* created = nullptr;
  if (VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &created) &&
      created != nullptr) {
    document.Reset(static_cast<CVeskQRVDocument1*>(created));
    loaded = document->Prepare(0, 1) && document->LoadFile(path) &&
             document->GetRootTag(root.Receive()) &&
             root->GetTag("LocalizeInfo", localizeInfo.Receive()) &&
             LoadBook(localizeInfo.Get()) && LoadSheet(localizeInfo.Get()) &&
             LoadDialog(localizeInfo.Get()) && LoadMenuA(localizeInfo.Get()) &&
             LoadMessage(localizeInfo.Get()) &&
             LoadNamedText(localizeInfo.Get());
  }
  if (!loaded) {
    SetVeskErrorInfo(kModule, kSourceFile, __LINE__,
                     MessageText(kBadStructure).c_str(), "EVL020");
    Uninitialize();
    return 0;
  }
  m_strLocalizeInfoFilePath = path;
  m_bInitialized = 1;
  m_nLocalizeMode = 1;
  return 1;
}

void CVeskLocalizeInfo1::Uninitialize() {
  vesk::ReleaseAll(m_mapBook);
  vesk::ReleaseAll(m_mapSheet);
  vesk::ReleaseAll(m_mapDialog);
  m_mapMenuText.clear();
  m_mapMessageText.clear();
  m_mapNamedText.clear();
  m_mapDefaultText.clear();
  for (DefaultSlot& slot : m_aDefaultSlot) slot = DefaultSlot();
  delete m_pCatalogue;
  m_pCatalogue = nullptr;
  m_bInitialized = 0;
  m_nLocalizeMode = 0;
  m_strLocalizeInfoFilePath.clear();
}

int CVeskLocalizeInfo1::GetLocalizeMode() { return m_nLocalizeMode; }

int CVeskLocalizeInfo1::SetLocalizeMode(int mode) {
  if (m_bInitialized == 0) return 0;
  m_nLocalizeMode = mode;
  return 1;
}

std::string CVeskLocalizeInfo1::GetLocalizeInfoFilePath() {
  return m_strLocalizeInfoFilePath;
}

int CVeskLocalizeInfo1::GetBook(const char* id, CVeskLocalizeInfoBook1** out) {
  ShareOrBuild(m_nLocalizeMode != 0, m_mapBook, m_pCatalogue,
               &vesk::Catalogue::BuildBook, id, CIDLOCALIZE_BOOK, out);
  return 1;
}

int CVeskLocalizeInfo1::GetSheet(const char* id,
                                 CVeskLocalizeInfoSheet1** out) {
  ShareOrBuild(m_nLocalizeMode != 0, m_mapSheet, m_pCatalogue,
               &vesk::Catalogue::BuildSheet, id, CIDLOCALIZE_SHEET, out);
  return 1;
}

int CVeskLocalizeInfo1::GetDialog(const char* id,
                                  CVeskLocalizeInfoDialog1** out) {
  ShareOrBuild(m_nLocalizeMode != 0, m_mapDialog, m_pCatalogue,
               &vesk::Catalogue::BuildDialog, id, CIDLOCALIZE_DIALOG, out);
  return 1;
}

const std::string& CVeskLocalizeInfo1::GetMenuText(const char* id,
                                                   const char* defaultText) {
  return LookupText(m_mapMenuText, id, defaultText);
}

const std::string& CVeskLocalizeInfo1::GetMessageText(const char* id,
                                                      const char* defaultText) {
  return LookupText(m_mapMessageText, id, defaultText);
}

const std::string& CVeskLocalizeInfo1::GetNamedText(const char* id,
                                                    const char* defaultText) {
  return LookupText(m_mapNamedText, id, defaultText);
}

const std::string& CVeskLocalizeInfo1::LookupText(
    const VeskStringMap<std::string>& table, const char* id,
    const char* defaultText) {
  if (m_nLocalizeMode != 0 && vesk::Names(id)) {
    if (m_pCatalogue != nullptr) {
      const std::string* text = m_pCatalogue->Text(
          &table == &m_mapMenuText      ? VESK_CATALOGUE_MENU_TEXTS
          : &table == &m_mapMessageText ? VESK_CATALOGUE_MESSAGE_TEXTS
                                        : VESK_CATALOGUE_NAMED_TEXTS,
          id);
      if (text != nullptr && !text->empty()) return *text;
      return PooledText(m_mapDefaultText, m_aDefaultSlot, defaultText);
    }
    auto found = table.find(std::string_view(id));
    if (found != table.end() && !found->second.empty()) return found->second;
  }
  return PooledText(m_mapDefaultText, m_aDefaultSlot, defaultText);
}

int CVeskLocalizeInfo1::LoadBook(CVeskQRVTag1* tag) {
  return LoadRegistry(tag, "Book", CIDLOCALIZE_BOOK, m_mapBook);
}

int CVeskLocalizeInfo1::LoadSheet(CVeskQRVTag1* tag) {
  return LoadRegistry(tag, "Sheet", CIDLOCALIZE_SHEET, m_mapSheet);
}

int CVeskLocalizeInfo1::LoadDialog(CVeskQRVTag1* tag) {
  return LoadRegistry(tag, "Dialog", CIDLOCALIZE_DIALOG, m_mapDialog);
}

int CVeskLocalizeInfo1::LoadMenuA(CVeskQRVTag1* tag) {
  return LoadTextTable(tag, "Menu", m_mapMenuText);
}

int CVeskLocalizeInfo1::LoadMessage(CVeskQRVTag1* tag) {
  return LoadTextTable(tag, "Message", m_mapMessageText);
}

int CVeskLocalizeInfo1::LoadNamedText(CVeskQRVTag1* tag) {
  return LoadTextTable(tag, "NamedText", m_mapNamedText);
}

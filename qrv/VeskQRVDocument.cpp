// The tag document: reads a file, hands out its root tag.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CharReferences.h"
#include "DocumentData.h"
#include "SourceMap.h"
#include "TextEncoding.h"
#include "VeskPlatform.h"
#include "VeskQRV.h"
#include "VeskQRVDiagnostics.h"
#include "VeskQRVTagImpl.h"

namespace vesk::qrv {
namespace {

// Reads the regular file at `path` whole into *bytes, by the size it had
// when it was opened, so that memory is bounded by the file whatever the
// path names. False when it cannot be opened, is not a regular file (a
// FIFO, a device, a directory), cannot be read, grows while it is read, or
// memory runs out.
bool ReadFile(const char* path, TextBuffer* bytes) {
  platform::InputFile file;
  if (file.Open(path) != platform::OpenResult::kOpened) return false;
  if (file.Size() >= SIZE_MAX / 2) return false;
  const auto size = static_cast<std::size_t>(file.Size());
  // One byte of room past the size, to see whether the file goes on.
  if (!bytes->Reserve(size + 1)) return false;
  std::size_t filled = 0;
  while (filled <= size) {
    const std::ptrdiff_t n = file.Read(bytes->data() + filled, size + 1 - filled);
    if (n < 0) return false;
    // The end: where the size said, or before it when the file shrank (the
    // parser then judges what is there).
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > size) return false;  // it grew while it was read
  bytes->SetSize(filled);
  return true;
}

// The most character references a tool is told of in one file.
constexpr std::size_t kMostReferencesReported = 100;

// What is wrong with one character reference, for a tool's report.
std::string Describe(const BadReference& reference, std::string_view text) {
  const std::string written(text.substr(reference.offset, reference.length));
  if (!reference.wellFormed) {
    return "malformed character reference \"" + written +
           "\": XML writes one as &#digits; or &#xhex-digits;";
  }
  if (reference.value > 0x10FFFF) {
    return "character reference \"" + written +
           "\" names no character: Unicode ends at U+10FFFF";
  }
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X",
                static_cast<unsigned>(reference.value));
  return "character reference \"" + written + "\" names " + number +
         ", which XML does not allow";
}

// Reads, decodes and parses the file at `path` for a host whose code page
// is `hostCodePage`. Null when any step fails; *contentCodePage is the code
// page the parser read, or 0 when the file was not read or not decoded.
// With `errors` given, the data keeps the text for positions, and what made
// the text fail (a parse error, or each character reference XML does not
// allow) is stored in *errors.
DocumentData* Load(const char* path, int hostCodePage, int* contentCodePage,
                   std::vector<LoadError>* errors) {
  *contentCodePage = 0;
  if (errors != nullptr) errors->clear();
  TextBuffer bytes;
  if (!ReadFile(path, &bytes)) return nullptr;
  int codePage = 0;
  if (!PrepareContent(&bytes, hostCodePage, &codePage)) return nullptr;
  *contentCodePage = codePage;
  // Before the parser, which would write such a character out as it is.
  BadReference references[kMostReferencesReported];
  const std::size_t bad = FindBadReferences(
      bytes.View(), references, errors != nullptr ? kMostReferencesReported : 1);
  if (bad > 0) {
    if (errors != nullptr) {
      const SourceMap source(bytes.View(), codePage);
      for (std::size_t i = 0; i < bad; ++i) {
        errors->push_back(LoadError{source.Locate(static_cast<std::ptrdiff_t>(
                                        references[i].offset)),
                                    Describe(references[i], bytes.View())});
      }
    }
    return nullptr;
  }
  auto* data = new (std::nothrow) DocumentData;
  if (data == nullptr) return nullptr;
  data->SetContentCodePage(codePage);
  if (errors != nullptr) {
    data->KeepSource(std::make_unique<SourceMap>(bytes.View(), codePage));
  }
  if (!data->Tree().Parse(std::move(bytes), codePage)) {
    if (errors != nullptr) {
      errors->push_back(
          LoadError{data->Source()->Locate(data->Tree().ErrorOffset()),
                    data->Tree().ErrorText()});
    }
    data->Release();
    return nullptr;
  }
  return data;
}

class Document final : public CVeskQRVDocument1 {
 public:
  Document() noexcept = default;
  ~Document() override {
    if (m_data != nullptr) m_data->Release();
  }

  // The one option a checking tool selects: keep positions.
  int Prepare(int option, int value) override {
    if (option == VESKQRV_PREPARE_POSITIONS) m_keepPositions = value != 0;
    return 1;
  }

  int LoadFile(const char* path) override {
    if (m_data != nullptr) {
      m_data->Release();
      m_data = nullptr;
    }
    m_loadErrors.clear();
    if (path == nullptr) return 0;
    std::vector<LoadError>* errors = m_keepPositions ? &m_loadErrors : nullptr;
    int contentCodePage = 0;
    m_data = Load(path, VeskGetMultiByteCodePage(), &contentCodePage, errors);
    // Read byte for byte in a multibyte code page, a file whose element or
    // attribute names hold a character with a later byte such as 0x5C (the
    // parser takes names as UTF-8) does not parse; decoded to UTF-8 it may.
    if (m_data == nullptr && contentCodePage != 0 &&
        contentCodePage != VESK_CP_UTF8) {
      m_data = Load(path, VESK_CP_UTF8, &contentCodePage, errors);
    }
    if (m_data != nullptr && !m_data->OpenToHost()) {
      m_data->Release();
      m_data = nullptr;
    }
    if (m_data != nullptr) m_loadErrors.clear();
    return m_data != nullptr ? 1 : 0;
  }

  int GetRootTag(CVeskQRVTag1** out) override {
    if (m_data == nullptr) return 0;
    CVeskQRVTag1* tag = NewTag(m_data, m_data->Tree().Root());
    if (tag == nullptr) return 0;
    *out = tag;
    return 1;
  }

  const std::vector<LoadError>& LoadErrors() const noexcept {
    return m_loadErrors;
  }

 private:
  DocumentData* m_data = nullptr;
  bool m_keepPositions = false;
  std::vector<LoadError> m_loadErrors;
};

}  // namespace


// ASCII first: every code page a tree or a host may use writes it as ASCII,
// and most names and IDs are ASCII, so they need not ask for the host's
// code page, and need no conversion either way.
std::string DocumentData::ToHost(std::string&& text) {
  if (IsAscii(text) || VeskGetMultiByteCodePage() == m_contentCodePage) {
    return std::move(text);
  }
  return ToHost(std::string_view(text));
}

bool DocumentData::OpenToHost() {
  const int host = VeskGetMultiByteCodePage();
  if (host == m_contentCodePage || m_toHost.GetToCodePage() == host) return true;
  return m_toHost.Open(m_contentCodePage, host) != 0;
}

std::string DocumentData::ToHost(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  const int host = VeskGetMultiByteCodePage();
  if (host == m_contentCodePage) return std::string(text);
  if (!OpenToHost()) return std::string(text);
  std::string converted;
  if (m_toHost.Convert(text, &converted) < 0) return std::string(text);
  return converted;
}

std::string_view DocumentData::ToContent(const char* name,
                                         std::string* scratch) {
  // Names are ASCII, the same bytes in every code page: no need to ask for
  // the host's. Names are short and asked for often, so their length and
  // whether they are ASCII come from one pass.
  unsigned bits = 0;
  const char* end = name;
  for (; *end != '\0'; ++end) bits |= static_cast<unsigned char>(*end);
  const std::string_view view(name, static_cast<std::size_t>(end - name));
  if (bits < 0x80) return view;
  const int host = VeskGetMultiByteCodePage();
  if (host == m_contentCodePage) return view;
  scratch->clear();
  // A name that is not text in the host's code page, or that the tree's
  // code page cannot write, names nothing in the tree.
  if ((m_toContent.GetFromCodePage() != host &&
       !m_toContent.Open(host, m_contentCodePage)) ||
      m_toContent.Convert(view, scratch) != 0) {
    scratch->clear();
  }
  return *scratch;
}

const std::vector<LoadError>* LoadErrors(CVeskQRVDocument1* document) {
  auto* own = dynamic_cast<Document*>(document);
  return own != nullptr ? &own->LoadErrors() : nullptr;
}

}  // namespace vesk::qrv

CVeskQRVDocument1::~CVeskQRVDocument1() = default;

int VeskQRVCreateInstance(CIDTAGDOCUMENT kind, CVeskBaseClass** out) {
  if (kind != CIDTAGDOCUMENT_DOCUMENT || out == nullptr) return 0;
  auto* document = new (std::nothrow) vesk::qrv::Document;
  if (document == nullptr) return 0;
  *out = document;
  return 1;
}

// Positions and attribute names for checking tools.

#include "VeskQRVDiagnostics.h"

#include "DocumentData.h"
#include "SourceMap.h"
#include "VeskPlatform.h"
#include "VeskQRVTagImpl.h"

using vesk::qrv::DocumentData;
using vesk::qrv::XmlNode;

// Succeeds only for a tag whose document was told to keep positions, through Prepare, before
// LoadFile; otherwise Source() is null. *out is written on success alone.
int VeskQRVGetTagPosition(CVeskQRVTag1* tag, VeskQRVPosition* out) {
  DocumentData* data = nullptr;
  XmlNode node;
  if (tag == nullptr || out == nullptr ||
      !vesk::qrv::InspectTag(tag, &data, &node) || data->Source() == nullptr) {
    return 0;
  }
  // The parser reports where an element's name starts; the tag starts at
  // the "<" before it.
  const std::ptrdiff_t offset = node.Offset();
  // With "<a>" at the very start of the text the name is at offset 1 and the tag at 0; a smaller
  // offset leaves no byte for the "<".
  if (offset < 1) return 0;
  VeskQRVPosition position = data->Source()->Locate(offset - 1);
  if (position.line == 0) return 0;
  *out = position;
  return 1;
}

int VeskQRVGetAttrNames(CVeskQRVTag1* tag, std::vector<std::string>* names) {
  DocumentData* data = nullptr;
  XmlNode node;
  if (tag == nullptr || names == nullptr ||
      !vesk::qrv::InspectTag(tag, &data, &node)) {
    return 0;
  }
  // Cleared only once the tag is accepted, so a failed call leaves the caller's list as it was.
  names->clear();
  for (std::size_t i = 0;; ++i) {
    const char* name = node.AttributeName(i);
    // Null marks the end of the attributes; an element with none gives an empty list and still
    // returns 1.
    if (name == nullptr) break;
    names->push_back(data->ToHost(std::string_view(name)));
  }
  return 1;
}

int VeskQRVGetLoadError(CVeskQRVDocument1* document, VeskQRVPosition* at,
                        std::string* message) {
  return VeskQRVGetLoadErrorAt(document, 0, at, message);
}

// Zero does not mean the file loaded: one that cannot be opened or decoded records no error, nor
// does a document that keeps no positions.
int VeskQRVGetLoadErrorCount(CVeskQRVDocument1* document) {
  const std::vector<vesk::qrv::LoadError>* errors =
      document != nullptr ? vesk::qrv::LoadErrors(document) : nullptr;
  return errors != nullptr ? static_cast<int>(errors->size()) : 0;
}

int VeskQRVGetLoadErrorAt(CVeskQRVDocument1* document, int index,
                          VeskQRVPosition* at, std::string* message) {
  if (document == nullptr || at == nullptr || message == nullptr || index < 0) {
    return 0;
  }
  const std::vector<vesk::qrv::LoadError>* errors = vesk::qrv::LoadErrors(document);
  // Negative indexes were turned away above, so the cast cannot wrap; with two errors, 0 and 1 are
  // valid.
  if (errors == nullptr || static_cast<std::size_t>(index) >= errors->size()) return 0;
  const vesk::qrv::LoadError& error = (*errors)[static_cast<std::size_t>(index)];
  *at = error.at;
  *message = error.message;
  return 1;
}

// Tests the opening alone, with the same call the loader uses; reading, decoding and parsing may
// still fail. *reason is left untouched on success.
int VeskQRVCanReadFile(const char* path, std::string* reason) {
  using vesk::platform::OpenResult;
  if (reason == nullptr) return 0;
  if (path == nullptr) {
    *reason = "no path";
    return 0;
  }
  vesk::platform::InputFile file;
  switch (file.Open(path)) {
    case OpenResult::kOpened: return 1;
    case OpenResult::kMissing: *reason = "no such file or directory"; break;
    case OpenResult::kDirectory: *reason = "is a directory"; break;
    case OpenResult::kNotRegular:
      *reason = "is not a regular file (a FIFO, a device or a socket)";
      break;
    case OpenResult::kDenied: *reason = "permission denied"; break;
    case OpenResult::kFailed: *reason = "cannot be opened"; break;
  }
  return 0;
}

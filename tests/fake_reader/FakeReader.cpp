// The fake tag reader: documents that follow the test's script.

#include "FakeReader.h"

#include <new>

namespace {

// Documents consult this at every call and keep no copy, so a new script also changes documents
// that already exist.
FakeReaderScript g_script;
int g_liveDocuments = 0;

class FakeDocument final : public CVeskQRVDocument1 {
 public:
  FakeDocument() noexcept { ++g_liveDocuments; }
  ~FakeDocument() override { --g_liveDocuments; }

  int Prepare(int, int) override { return g_script.prepare; }
  int LoadFile(const char*) override { return g_script.load; }

  int GetRootTag(CVeskQRVTag1** out) override {
    // Returns before writing to out, so the caller's pointer keeps its old value.
    if (g_script.root == nullptr) return 0;
    // This reference goes to the caller; the script holds none of its own.
    g_script.root->AddRef();
    *out = g_script.root;
    return 1;
  }
};

}  // namespace

// FakeDocument's destructor calls this one, so it needs a definition to link.
CVeskQRVDocument1::~CVeskQRVDocument1() = default;
CVeskQRVTag1::~CVeskQRVTag1() = default;

int VeskQRVCreateInstance(CIDTAGDOCUMENT kind, CVeskBaseClass** out) {
  if (kind != CIDTAGDOCUMENT_DOCUMENT || !g_script.create) return 0;
  *out = new FakeDocument;
  return 1;
}

void FakeReaderSetScript(const FakeReaderScript& script) { g_script = script; }

int FakeReaderLiveDocuments() { return g_liveDocuments; }

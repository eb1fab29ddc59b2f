// The library's entry: the factory and the one shared root per loaded copy
// of the library.
//
// The module keeps a reference of its own to the shared root, so the root
// and what it loaded survive while no host holds it. That reference is
// dropped when the library is unloaded, through the platform's unload hook
// (a static destructor on POSIX, DLL process detach on Windows; both also
// run at process exit).

#include <new>

#include "VeskLocalize.h"
#include "VeskPlatform.h"

namespace {

CVeskLocalizeInfo1* g_sharedRoot = nullptr;

bool g_sharedRootSetUp = false;

// Drops the module's reference to the shared root, at unload.
void ReleaseSharedRoot() {
  CVeskLocalizeInfo1* root = g_sharedRoot;
  g_sharedRoot = nullptr;
  if (root != nullptr) root->Release();
}

// The shared root with one new reference for the caller, or null when it
// cannot be allocated.
CVeskLocalizeInfo1* AcquireSharedRoot() {
  // The release at unload is arranged once, on the first request.
  if (!g_sharedRootSetUp) {
    vesk::platform::RunAtUnload(&ReleaseSharedRoot);
    g_sharedRootSetUp = true;
  }
  if (g_sharedRoot != nullptr) {
    g_sharedRoot->AddRef();
    return g_sharedRoot;
  }
  auto* root = new (std::nothrow) CVeskLocalizeInfo1;
  if (root == nullptr) return nullptr;
  root->AddRef();  // the module's own reference
  g_sharedRoot = root;
  return root;
}

template <class Record>
CVeskBaseClass* NewRecord() {
  return new (std::nothrow) Record;
}

}  // namespace

int VeskLocalizeCreateInstance(CIDLOCALIZE kind, CVeskBaseClass** out) {
  if (out == nullptr) return 0;
  switch (kind) {
    case CIDLOCALIZE_INFO: *out = AcquireSharedRoot(); return 1;
    case CIDLOCALIZE_BOOK: *out = NewRecord<CVeskLocalizeInfoBook1>(); return 1;
    case CIDLOCALIZE_SHEET: *out = NewRecord<CVeskLocalizeInfoSheet1>(); return 1;
    case CIDLOCALIZE_DIALOG: *out = NewRecord<CVeskLocalizeInfoDialog1>(); return 1;
    case CIDLOCALIZE_CONTROL: *out = NewRecord<CVeskLocalizeInfoControl1>(); return 1;
  }
  return 0;
}

// Unloading the library drops its own reference to the shared root: at
// FreeLibrary on Windows (DLL process detach), at dlclose elsewhere (a
// static destructor). This program does not link the library; it loads it
// as a host that loads plug-ins would, and watches the root's count through
// the base class, whose code stays loaded.

#include <gtest/gtest.h>

#include "VeskLocalize.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// A root whose library is gone cannot be destroyed (its destructor went with
// the library); it stays reachable here until the process ends. (Linked
// externally, so that no compiler drops the store.)
extern CVeskBaseClass* g_orphanedRoot;
CVeskBaseClass* g_orphanedRoot = nullptr;

namespace {

using Factory = int (*)(CIDLOCALIZE, CVeskBaseClass**);

// The factory's exported name, as the compiler decorates it.
#if defined(_MSC_VER)
constexpr char kFactory[] =
    "?VeskLocalizeCreateInstance@@YAHW4CIDLOCALIZE@@PEAPEAVCVeskBaseClass@@@Z";
#else
constexpr char kFactory[] =
    "_Z26VeskLocalizeCreateInstance11CIDLOCALIZEPP14CVeskBaseClass";
#endif

#if defined(_WIN32)
void* Open(const char* path) { return ::LoadLibraryA(path); }
void* Find(void* library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}
bool Close(void* library) {
  return ::FreeLibrary(static_cast<HMODULE>(library)) != FALSE;
}
#else
void* Open(const char* path) { return ::dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void* Find(void* library, const char* name) { return ::dlsym(library, name); }
bool Close(void* library) { return ::dlclose(library) == 0; }
#endif

TEST(Unload, DropsTheLibrarysReferenceToTheSharedRoot) {
  void* library = Open(VESK_LOCALIZE_LIBRARY);
  ASSERT_NE(library, nullptr) << VESK_LOCALIZE_LIBRARY;
  void* symbol = Find(library, kFactory);
  ASSERT_NE(symbol, nullptr) << kFactory;
  auto factory = reinterpret_cast<Factory>(symbol);

  CVeskBaseClass* root = nullptr;
  ASSERT_EQ(factory(CIDLOCALIZE_INFO, &root), 1);
  ASSERT_NE(root, nullptr);
  // The calls name the base class, so they run VeskBase's code, which stays
  // loaded, and never the unloaded library's.
  EXPECT_EQ(root->CVeskBaseClass::AddRef(), 3u) << "host, library, this call";
  EXPECT_EQ(root->CVeskBaseClass::Release(), 2u);

  ASSERT_TRUE(Close(library));
  g_orphanedRoot = root;
  EXPECT_EQ(root->CVeskBaseClass::AddRef(), 2u)
      << "the library's reference is gone; the host's and this call's remain";
}

}  // namespace

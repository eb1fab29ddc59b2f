// The Win32 side of the unload hook, and the DLL entry point of the library
// that uses it.
//
// A host built on MFC would have the library register itself as an
// extension module here; this library does not use MFC, so process attach
// registers nothing. Process detach (FreeLibrary, or the end of the process)
// runs the release the library asked for.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "VeskPlatform.h"

namespace vesk::platform {
namespace {

void (*g_release)() = nullptr;

}  // namespace

void RunAtUnload(void (*release)()) { g_release = release; }

}  // namespace vesk::platform

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason,
                               LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      // No thread notifications are needed: the library keeps no per-thread
      // state.
      ::DisableThreadLibraryCalls(instance);
      break;
    case DLL_PROCESS_DETACH: {
      void (*release)() = vesk::platform::g_release;
      vesk::platform::g_release = nullptr;
      if (release != nullptr) release();
      break;
    }
    default:
      break;
  }
  return TRUE;
}

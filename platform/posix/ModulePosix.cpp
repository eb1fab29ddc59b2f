// The POSIX side of the unload hook: a static destructor of the library
// that asked for it, which the loader runs at unload and at process exit.

#include "VeskPlatform.h"

namespace vesk::platform {
namespace {

void (*g_release)() = nullptr;

struct UnloadRelease {
  ~UnloadRelease() {
    void (*release)() = g_release;
    g_release = nullptr;
    if (release != nullptr) release();
  }
};

}  // namespace

void RunAtUnload(void (*release)()) {
  // Constructed on the first call, so its destructor is registered then.
  static UnloadRelease unloadRelease;
  g_release = release;
}

}  // namespace vesk::platform

// The hash of table keys.

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "VeskBase.h"

std::size_t VeskHashKey(const char* key, std::size_t size) {
  return static_cast<std::size_t>(XXH3_64bits(key, size));
}

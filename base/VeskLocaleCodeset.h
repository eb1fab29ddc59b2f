// VeskLocaleCodeset.h: a question for the project's own tools, which tell
// their user what the library keeps silent about. Hosts never need it, so
// it is not installed.

#ifndef VESK_BASE_LOCALE_CODESET_H_
#define VESK_BASE_LOCALE_CODESET_H_

#include "VeskConfig.h"

// The name of the current locale's character set (LC_CTYPE) when the
// process code page follows the locale and no supported code page stands
// for that set, so that it falls back to 65001 (UTF-8); null otherwise, and
// always on Windows. The name belongs to the C library's locale data and
// stays valid until the locale changes. Never logs.
VESKBASE_API const char* VeskUnsupportedLocaleCodeset();

#endif  // VESK_BASE_LOCALE_CODESET_H_

/// @file
/// VeskConfig.h: the compile-time switches of VeskBase, VeskQRV,
/// VeskLocalize and VeskLocalizeWin32, in one place.
///
/// Each library is built with its VESK*_BUILDING macro defined, which turns
/// its export macro into the exporting form; a host sees the importing form.
/// The libraries are shared libraries (DLLs) only: every module of a host
/// that uses them shares the one localisation root and code page they keep.

#ifndef VESK_CONFIG_H_
#define VESK_CONFIG_H_

/// @cond VESK_INTERNAL
// The attributes behind the export macros.
#if defined(_WIN32)
#  define VESK_EXPORT_ATTR __declspec(dllexport)
#  define VESK_IMPORT_ATTR __declspec(dllimport)
#else
#  define VESK_EXPORT_ATTR __attribute__((visibility("default")))
#  define VESK_IMPORT_ATTR __attribute__((visibility("default")))
#endif
/// @endcond

/// VESKBASE_API marks what VeskBase exports (default: import).
#if defined(VESKBASE_BUILDING)
#  define VESKBASE_API VESK_EXPORT_ATTR
#else
#  define VESKBASE_API VESK_IMPORT_ATTR
#endif

/// VESKQRV_API marks what VeskQRV exports (default: import).
#if defined(VESKQRV_BUILDING)
#  define VESKQRV_API VESK_EXPORT_ATTR
#else
#  define VESKQRV_API VESK_IMPORT_ATTR
#endif

/// VESKLOCALIZE_API marks what VeskLocalize exports (default: import).
#if defined(VESKLOCALIZE_BUILDING)
#  define VESKLOCALIZE_API VESK_EXPORT_ATTR
#else
#  define VESKLOCALIZE_API VESK_IMPORT_ATTR
#endif

/// VESKLOCALIZEWIN32_API marks what VeskLocalizeWin32 exports (default:
/// import).
#if defined(VESKLOCALIZEWIN32_BUILDING)
#  define VESKLOCALIZEWIN32_API VESK_EXPORT_ATTR
#else
#  define VESKLOCALIZEWIN32_API VESK_IMPORT_ATTR
#endif

#endif  // VESK_CONFIG_H_

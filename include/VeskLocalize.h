/// @file
/// VeskLocalize.h: run-time localisation of a host's user interface texts.
///
/// A host asks VeskLocalizeCreateInstance for the shared root
/// (CIDLOCALIZE_INFO), calls Initialize with the path of a localisation file,
/// then asks for texts by key: menu, message and named texts from the root,
/// and book, sheet and dialog records with the texts of their parts. No
/// lookup fails: a text the file lacks comes back as the host's own default
/// (root) or as an empty string (records), and a record the file lacks comes
/// back as a new, empty record. A null ID names no entry: it is answered as
/// an ID the file does not have.
///
/// Strings are narrow multibyte strings in the process code page
/// (VeskGetMultiByteCodePage). Threads: none; all calls into one loaded copy
/// of the library come from one thread, or the host serialises them.

#ifndef VESK_LOCALIZE_H_
#define VESK_LOCALIZE_H_

#include "VeskBase.h"
#include "VeskQRV.h"
#include "VeskLocalizeTypes.h"

/// Stores in *out the object of `kind` and returns 1. For CIDLOCALIZE_INFO
/// that is the shared root, with one new reference for the caller; for the
/// record kinds a new, empty record whose one reference the caller owns. The
/// caller converts *out to the class of the kind it asked for and releases
/// it once. When the object cannot be allocated, *out is null and the result
/// is still 1. Any other kind returns 0 and leaves *out untouched.
VESKLOCALIZE_API int VeskLocalizeCreateInstance(CIDLOCALIZE kind,
                                               CVeskBaseClass** out);

#include "VeskLocalizeInfoBook.h"
#include "VeskLocalizeInfoControl.h"
#include "VeskLocalizeInfoDialog.h"
#include "VeskLocalizeInfoSheet.h"
#include "VeskLocalizeInfo.h"
#include "VeskLocalizeText.h"

#endif  // VESK_LOCALIZE_H_

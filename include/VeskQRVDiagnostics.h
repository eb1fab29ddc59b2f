/// @file
/// VeskQRVDiagnostics.h: what a checking tool asks of the tag reader beyond what
/// a host reads: where a tag stands in its file, which attributes it carries,
/// and where a file that did not load went wrong. Hosts never need it.
///
/// A document keeps what these answers need only when it was asked to before
/// loading: Prepare(VESKQRV_PREPARE_POSITIONS, 1). That keeps a copy of the
/// text, so a host that does not ask pays nothing.
///
/// Positions are those of the file as written: lines counted from 1 (LF,
/// CR LF and a lone CR each end a line), columns counted from 1 in
/// characters, whatever the file's encoding.

#ifndef VESK_QRV_DIAGNOSTICS_H_
#define VESK_QRV_DIAGNOSTICS_H_

#include <string>
#include <vector>

#include "VeskQRV.h"

/// The Prepare option that makes a document keep positions.
enum VESKQRV_PREPARE_OPTION {
  VESKQRV_PREPARE_POSITIONS = 0x51525650,
};

/// A place in a file; 0 for a part that is not known.
struct VeskQRVPosition {
  int line = 0;    ///< from 1
  int column = 0;  ///< from 1
};

/// Stores in *out where `tag` starts (its "<") and returns 1; returns 0 when
/// the tag is not one of the reader's own or its document keeps no
/// positions.
VESKQRV_API int VeskQRVGetTagPosition(CVeskQRVTag1* tag, VeskQRVPosition* out);

/// Stores in *names the names of the attributes of `tag`, in document order
/// and in the current process code page, and returns 1; returns 0 when the
/// tag is not one of the reader's own.
VESKQRV_API int VeskQRVGetAttrNames(CVeskQRVTag1* tag,
                                   std::vector<std::string>* names);

/// After a LoadFile that returned 0 on a document that keeps positions,
/// stores where the text went wrong in *at and a short English description
/// in *message and returns 1. Returns 0 when the last load succeeded, failed
/// before the text was read (no file, an undecodable encoding), or the
/// document keeps no positions.
VESKQRV_API int VeskQRVGetLoadError(CVeskQRVDocument1* document,
                                   VeskQRVPosition* at, std::string* message);

/// Every place where the text of the last failed LoadFile went wrong, when
/// there are several: a document with character references that XML does
/// not allow (to a surrogate, to U+0000 or another control character, beyond
/// U+10FFFF, or malformed) fails on all of them, and each is kept, up to a
/// hundred. The count is 0 where VeskQRVGetLoadError answers 0, and the
/// first is the one it answers. VeskQRVGetLoadErrorAt stores the index-th
/// (from 0) and returns 1, or returns 0 past the last.
///@{
VESKQRV_API int VeskQRVGetLoadErrorCount(CVeskQRVDocument1* document);
VESKQRV_API int VeskQRVGetLoadErrorAt(CVeskQRVDocument1* document, int index,
                                     VeskQRVPosition* at, std::string* message);
///@}

/// Opens `path` as LoadFile does, without reading it, and closes it again:
/// the same single open, which never waits on a FIFO. Returns 1 when it is a
/// regular file that can be opened; else stores a short English reason in
/// *reason ("no such file or directory", "is a directory", "is not a regular
/// file", ...) and returns 0.
VESKQRV_API int VeskQRVCanReadFile(const char* path, std::string* reason);

#endif  // VESK_QRV_DIAGNOSTICS_H_

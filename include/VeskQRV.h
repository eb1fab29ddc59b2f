/// @file
/// VeskQRV.h: the tag document reader of the Vesk family.
///
/// A document reads an XML file into a tree of tags; each tag has a name,
/// attributes, a text value and ordered child tags. Only element nodes are
/// tags. Names match exactly, with case. Every string a tag returns is in the
/// process multibyte code page current at the time of the call
/// (VeskGetMultiByteCodePage).
///
/// Ownership: documents and tags are reference counted (CVeskBaseClass).
/// Every object handed out through an out-parameter carries one reference
/// owned by the receiver, who releases it. A tag keeps its document's data
/// alive, so tags may outlive the document object they came from.
///
/// Nothing here throws of its own, logs, or opens any path other than the one
/// given to LoadFile. Threads: none; use one document's tags from one thread.

#ifndef VESK_QRV_H_
#define VESK_QRV_H_

#include <string>

#include "VeskBase.h"

class CVeskQRVTag1;

/// The kinds VeskQRVCreateInstance creates.
enum CIDTAGDOCUMENT {
  CIDTAGDOCUMENT_DOCUMENT = 1,
};

/// Creates a new, empty document for kind CIDTAGDOCUMENT_DOCUMENT and stores
/// it in *out; the caller owns its one reference. Returns 1, or 0 for any
/// other kind or when the document cannot be allocated (*out untouched).
VESKQRV_API int VeskQRVCreateInstance(CIDTAGDOCUMENT kind,
                                     CVeskBaseClass** out);

/// A tag document.
class VESKQRV_API CVeskQRVDocument1 : public CVeskBaseClass {
 public:
  ~CVeskQRVDocument1() override;

  /// Selects reading options; this reader has none to select. Returns 1.
  virtual int Prepare(int option, int value) = 0;

  /// Reads the XML file at `path`, replacing what the document held. Returns
  /// 1, or 0 when the file cannot be read, is not well-formed XML or is in an
  /// encoding that cannot be decoded; the document is then empty.
  virtual int LoadFile(const char* path) = 0;

  /// Stores the document element in *out (one reference for the caller) and
  /// returns 1; returns 0 and leaves *out untouched when nothing is loaded.
  virtual int GetRootTag(CVeskQRVTag1** out) = 0;

 protected:
  CVeskQRVDocument1() noexcept = default;
};

/// One element of a document. The reader's own tags implement it; a host or
/// a test may derive tags of its own.
class VESKQRV_API CVeskQRVTag1 : public CVeskBaseClass {
 public:
  ~CVeskQRVTag1() override;

  /// The element's name.
  virtual std::string GetName() = 0;

  /// The element's own text: its text and CDATA children joined, entities
  /// decoded, white space as written. Empty when it has none.
  virtual std::string GetValue() = 0;

  /// The value of attribute `name`, or an empty string when there is none.
  virtual std::string GetAttr(const char* name) = 0;

  /// Stores the first child element named `name` in *out and returns 1;
  /// returns 0 and leaves *out untouched when there is none.
  virtual int GetTag(const char* name, CVeskQRVTag1** out) = 0;

  /// Stores the index-th child element named `name` (from 0, in document
  /// order) in *out and returns 1; 0 when there is none.
  virtual int GetTag(const char* name, int index, CVeskQRVTag1** out) = 0;

  /// Stores the index-th child element of any name in *out and returns 1;
  /// 0 when there is none.
  virtual int GetTag(int index, CVeskQRVTag1** out) = 0;

  /// The number of child elements named `name`; of all child elements when
  /// `name` is null.
  virtual int GetTagCount(const char* name) = 0;

  /// The text value of the index-th child named `name`, or an empty string
  /// when there is no such child.
  virtual std::string GetTagValue(const char* name, int index) = 0;

  /// 1 when the index-th child named `name` exists, else 0.
  virtual int IsTagExist(const char* name, int index) = 0;

 protected:
  CVeskQRVTag1() noexcept = default;
};

#endif  // VESK_QRV_H_

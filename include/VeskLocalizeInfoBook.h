/// @file
/// VeskLocalizeInfoBook.h: CVeskLocalizeInfoBook1, the texts of one book:
/// its caption and the labels of its sheet tabs, keyed by tab ID.
///
/// The record answers from its own tables for as long as it lives, whatever
/// the root's localisation mode. It is not copyable.

#ifndef VESK_LOCALIZE_INFO_BOOK_H_
#define VESK_LOCALIZE_INFO_BOOK_H_

#include <string>

#include "VeskBase.h"
#include "VeskQRV.h"

namespace vesk {
struct RecordAccess;  // the library's catalogue reader and writer
}  // namespace vesk

/// The texts of one book: its caption and the labels of its sheet tabs.
class VESKLOCALIZE_API CVeskLocalizeInfoBook1 : public CVeskBaseClass {
 public:
  /// An empty record: empty caption, no labels.
  ///@{
  CVeskLocalizeInfoBook1();
  CVeskLocalizeInfoBook1(const CVeskLocalizeInfoBook1&) = delete;
  CVeskLocalizeInfoBook1& operator=(const CVeskLocalizeInfoBook1&) = delete;
  ///@}

  ~CVeskLocalizeInfoBook1() override;

  /// Reads the "Book" element `tag` (borrowed): replaces the caption and adds
  /// its tab labels, replacing those under the same IDs. Returns 1, or 0 when
  /// a "Sheet" element could not be read; what was read until then stays.
  /// A null tag changes nothing and returns 0.
  virtual int Initialize(CVeskQRVTag1* tag);

  /// Removes every label; the caption stays.
  virtual void Uninitialize();

  /// A copy of the caption, exactly as written; empty when there is none.
  virtual std::string GetCaption();

  /// A copy of the tab label filed under `id`; empty when there is none.
  virtual std::string GetSheetTagName(const char* id);

 protected:
  /// Loader called by Initialize with its tag; returns 1 or 0.
  int LoadSheetTagName(CVeskQRVTag1* tag);

 private:
  friend struct vesk::RecordAccess;

  std::string m_strCaption;
  VeskStringMap<std::string> m_mapSheetTagName;
};

#endif  // VESK_LOCALIZE_INFO_BOOK_H_

/// @file
/// VeskLocalizeInfoDialog.h: CVeskLocalizeInfoDialog1, the texts of one
/// dialog window: its caption, a Control record for each of its controls and
/// a label and tooltip for each of its functions.
///
/// The record answers from its own tables for as long as it lives, whatever
/// the root's localisation mode. It is not copyable.

#ifndef VESK_LOCALIZE_INFO_DIALOG_H_
#define VESK_LOCALIZE_INFO_DIALOG_H_

#include <string>

#include "VeskBase.h"
#include "VeskQRV.h"

class CVeskLocalizeInfoControl1;

namespace vesk {
struct RecordAccess;  // the library's catalogue reader and writer
}  // namespace vesk

/// The texts of one dialog: its caption, its controls and its functions.
class VESKLOCALIZE_API CVeskLocalizeInfoDialog1 : public CVeskBaseClass {
 public:
  /// An empty record: empty caption, no controls, no functions.
  ///@{
  CVeskLocalizeInfoDialog1();
  CVeskLocalizeInfoDialog1(const CVeskLocalizeInfoDialog1&) = delete;
  CVeskLocalizeInfoDialog1& operator=(const CVeskLocalizeInfoDialog1&) = delete;
  ///@}

  /// Runs Uninitialize, which releases every filed Control record.
  ~CVeskLocalizeInfoDialog1() override;

  /// Reads the "Dialog" element `tag` (borrowed): replaces the caption, then
  /// adds its controls and functions, replacing entries under the same IDs.
  /// Returns 1, or 0 when an element could not be read; the tables are then
  /// emptied and only the caption remains. A null tag changes nothing and
  /// returns 0.
  virtual int Initialize(CVeskQRVTag1* tag);

  /// Releases every filed Control record and empties the tables; the caption
  /// stays.
  virtual void Uninitialize();

  /// A copy of the caption, exactly as written; empty when there is none.
  virtual std::string GetCaption();

  /// Stores in *out the Control record filed under `id`, with one more
  /// reference, or a new, empty Control record (null when it cannot be
  /// allocated). The caller releases *out once. A null `out` receives
  /// nothing. Always returns 1.
  virtual int GetControl(const char* id, CVeskLocalizeInfoControl1** out);

  /// A copy of the function label (at most 8 bytes, see LeftMultiByte) or
  /// tooltip filed under `id`; empty when there is none.
  ///@{
  virtual std::string GetFunctionText(const char* id);
  virtual std::string GetFunctionToolTip(const char* id);
  ///@}

 protected:
  /// Loaders called by Initialize with its tag; each returns 1 or 0.
  ///@{
  int LoadControl(CVeskQRVTag1* tag);
  int LoadFunction(CVeskQRVTag1* tag);
  ///@}

 private:
  friend struct vesk::RecordAccess;

  std::string m_strCaption;
  VeskStringMap<CVeskLocalizeInfoControl1*> m_mapControl;
  VeskStringMap<std::string> m_mapFunctionText;
  VeskStringMap<std::string> m_mapFunctionToolTip;
};

#endif  // VESK_LOCALIZE_INFO_DIALOG_H_

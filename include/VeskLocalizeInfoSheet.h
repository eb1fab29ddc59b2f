/// @file
/// VeskLocalizeInfoSheet.h: CVeskLocalizeInfoSheet1, the texts of one sheet:
/// its tool buttons, function-menu entries and function-bar entries, each
/// keyed by the entry's ID.
///
/// The record answers from its own tables for as long as it lives, whatever
/// the root's localisation mode. It is not copyable.

#ifndef VESK_LOCALIZE_INFO_SHEET_H_
#define VESK_LOCALIZE_INFO_SHEET_H_

#include <string>

#include "VeskBase.h"
#include "VeskQRV.h"

namespace vesk {
struct RecordAccess;  // the library's catalogue reader and writer
}  // namespace vesk

/// The texts of one sheet: its tool buttons, function-menu and function-bar
/// entries.
class VESKLOCALIZE_API CVeskLocalizeInfoSheet1 : public CVeskBaseClass {
 public:
  /// An empty record: five empty tables.
  ///@{
  CVeskLocalizeInfoSheet1();
  CVeskLocalizeInfoSheet1(const CVeskLocalizeInfoSheet1&) = delete;
  CVeskLocalizeInfoSheet1& operator=(const CVeskLocalizeInfoSheet1&) = delete;
  ///@}

  ~CVeskLocalizeInfoSheet1() override;

  /// Reads the "Sheet" element `tag` (borrowed), adding its entries and
  /// replacing those under the same IDs. Returns 1, or 0 when an element
  /// could not be read; all five tables are then emptied. A null tag changes
  /// nothing and returns 0.
  virtual int Initialize(CVeskQRVTag1* tag);

  /// Empties the five tables.
  virtual void Uninitialize();

  /// Copies of the texts filed under `id`; empty when there is none.
  /// Function-menu texts are at most 16 bytes and function-bar texts at most
  /// 8 (see LeftMultiByte); tool-button texts and tooltips are whole.
  ///@{
  virtual std::string GetToolButtonText(const char* id);
  virtual std::string GetToolButtonToolTip(const char* id);
  virtual std::string GetFunctionMenuText(const char* id);
  virtual std::string GetFunctionBarText(const char* id);
  virtual std::string GetFunctionBarToolTip(const char* id);
  ///@}

 protected:
  /// Loaders called by Initialize with its tag; each returns 1 or 0.
  ///@{
  int LoadToolButton(CVeskQRVTag1* tag);
  int LoadFunctionMenu(CVeskQRVTag1* tag);
  int LoadFunctionBar(CVeskQRVTag1* tag);
  ///@}

 private:
  friend struct vesk::RecordAccess;

  VeskStringMap<std::string> m_mapToolButtonText;
  VeskStringMap<std::string> m_mapToolButtonToolTip;
  VeskStringMap<std::string> m_mapFunctionMenuText;
  VeskStringMap<std::string> m_mapFunctionBarText;
  VeskStringMap<std::string> m_mapFunctionBarToolTip;
};

#endif  // VESK_LOCALIZE_INFO_SHEET_H_

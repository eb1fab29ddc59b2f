/// @file
/// VeskLocalizeInfoControl.h: CVeskLocalizeInfoControl1, the texts of one
/// control of a dialog.
///
/// A control element is a child of a "Dialog" element whose name is the
/// control's type (see VeskLocalizeText.h for the eleven types and which
/// children each reads). The record holds the control's text, tooltip, font
/// name, font size and text direction. It is the one record class that can
/// be copied and assigned.

#ifndef VESK_LOCALIZE_INFO_CONTROL_H_
#define VESK_LOCALIZE_INFO_CONTROL_H_

#include <string>

#include "VeskBase.h"
#include "VeskLocalizeTypes.h"
#include "VeskQRV.h"

namespace vesk {
struct RecordAccess;  // the library's catalogue reader and writer
}  // namespace vesk

/// The texts of one control of a dialog.
class VESKLOCALIZE_API CVeskLocalizeInfoControl1 : public CVeskBaseClass {
 public:
  /// An empty record: empty strings, font size 0, normal direction.
  CVeskLocalizeInfoControl1();

  /// Copies the five values; the copy starts with one reference of its own.
  CVeskLocalizeInfoControl1(const CVeskLocalizeInfoControl1& other);

  /// Takes the five values of `other`; the reference count stays as it was.
  CVeskLocalizeInfoControl1& operator=(const CVeskLocalizeInfoControl1& other);

  ~CVeskLocalizeInfoControl1() override;

  /// Reads the control element `tag` (borrowed, never kept): each child that
  /// is present and applies to the element's type overwrites its value;
  /// every other value stays as it was. Returns 1; a null tag changes nothing
  /// and returns 0.
  virtual int Initialize(CVeskQRVTag1* tag);

  /// Does nothing: the values stay readable.
  virtual void Uninitialize();

  /// Copies of the values; empty when the file gives none.
  ///@{
  virtual std::string GetText();
  virtual std::string GetToolTip();
  virtual std::string GetFontName();
  ///@}

  /// The font size as written in the file (no unit), 0 when none is given or
  /// it is not a number.
  virtual int GetFontSize();

  /// The text direction; VESKLOCALIZE_DIRECTION_NORMAL unless the file says
  /// otherwise for a "Static" control.
  virtual VESKLOCALIZE_DIRECTION_TYPE GetDirection();

 private:
  friend struct vesk::RecordAccess;

  std::string m_strText;
  std::string m_strToolTip;
  std::string m_strFontName;
  int m_nFontSize;
  VESKLOCALIZE_DIRECTION_TYPE m_eDirection;
};

#endif  // VESK_LOCALIZE_INFO_CONTROL_H_

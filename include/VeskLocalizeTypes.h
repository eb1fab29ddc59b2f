/// @file
/// VeskLocalizeTypes.h: the enumerations of VeskLocalize's interface.

#ifndef VESK_LOCALIZE_TYPES_H_
#define VESK_LOCALIZE_TYPES_H_

/// The kinds VeskLocalizeCreateInstance creates.
enum CIDLOCALIZE {
  CIDLOCALIZE_INFO = 1,     ///< the shared root, one more reference to it
  CIDLOCALIZE_BOOK = 2,     ///< a new, empty CVeskLocalizeInfoBook1
  CIDLOCALIZE_SHEET = 3,    ///< a new, empty CVeskLocalizeInfoSheet1
  CIDLOCALIZE_DIALOG = 4,   ///< a new, empty CVeskLocalizeInfoDialog1
  CIDLOCALIZE_CONTROL = 5,  ///< a new, empty CVeskLocalizeInfoControl1
};

/// The text direction of a control.
enum VESKLOCALIZE_DIRECTION_TYPE {
  VESKLOCALIZE_DIRECTION_NORMAL = 0,   ///< "Normal": not rotated
  VESKLOCALIZE_DIRECTION_LROTATE = 1,  ///< "LRotate": rotated to the left
  VESKLOCALIZE_DIRECTION_RROTATE = 2,  ///< "RRotate": rotated to the right
};

#endif  // VESK_LOCALIZE_TYPES_H_

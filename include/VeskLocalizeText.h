/// @file
/// VeskLocalizeText.h: the rules VeskLocalize applies to the texts of a
/// localisation file, exported so that tools apply exactly the same ones.
///
/// - The eleven control types and which children each reads.
/// - The byte limits of function labels and function-menu texts.
/// - ExpandLineBreaks and LeftMultiByte, under the process code page.
///
/// None of these throws of its own, logs, or consults the localisation mode.

#ifndef VESK_LOCALIZE_TEXT_H_
#define VESK_LOCALIZE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "VeskBase.h"
#include "VeskLocalizeTypes.h"

namespace vesk {

/// A read-only view of an array in static storage, as the tables below hand
/// them out: data(), size() and a range for `for`. The C++17 stand-in for
/// std::span<const T>, which hosts of these headers may not have.
template <class T>
class ArrayView {
 public:
  /// An empty view.
  constexpr ArrayView() noexcept = default;
  /// The `size` elements from `data`.
  constexpr ArrayView(const T* data, std::size_t size) noexcept
      : data_(data), size_(size) {}
  /// The whole of `array` (implicit, like std::span).
  template <std::size_t N>
  constexpr ArrayView(const T (&array)[N]) noexcept
      : data_(array), size_(N) {}

  /// The first element, and the number of elements.
  ///@{
  constexpr const T* data() const noexcept { return data_; }
  constexpr std::size_t size() const noexcept { return size_; }
  ///@}
  /// Whether there is no element.
  constexpr bool empty() const noexcept { return size_ == 0; }
  /// The range of the elements.
  ///@{
  constexpr const T* begin() const noexcept { return data_; }
  constexpr const T* end() const noexcept { return data_ + size_; }
  ///@}
  /// REQUIRES: i < size().
  constexpr const T& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

/// The children of a control element, as flags.
enum ControlField : unsigned {
  kFieldText = 1u << 0,       ///< "Text"
  kFieldToolTip = 1u << 1,    ///< "ToolTip"
  kFieldFontName = 1u << 2,   ///< "FontName"
  kFieldFontSize = 1u << 3,   ///< "FontSize"
  kFieldDirection = 1u << 4,  ///< "Direction"
};

/// One control type: its element name and the children it reads.
struct ControlType {
  const char* name;  ///< the element name, "Static" to "Tab"
  unsigned fields;  ///< ControlField flags
};

/// One child of a control element: its element name and its flag.
struct ControlChild {
  const char* name;    ///< the element name, "Text" to "Direction"
  ControlField field;  ///< its flag
};

/// The eleven control types, in their fixed order. Static storage.
VESKLOCALIZE_API ArrayView<ControlType> ControlTypes();

/// The five children a control element may have, in reading order.
VESKLOCALIZE_API ArrayView<ControlChild> ControlChildren();

/// The control type whose name is exactly `name` (byte for byte, with case),
/// or null when `name` is none of the eleven.
VESKLOCALIZE_API const ControlType* FindControlType(std::string_view name);

/// One direction keyword of a "Direction" child.
struct DirectionKeyword {
  const char* name;                       ///< "Normal", "LRotate", "RRotate"
  VESKLOCALIZE_DIRECTION_TYPE direction;  ///< the direction it names
};

/// The three direction keywords. Static storage.
VESKLOCALIZE_API ArrayView<DirectionKeyword> DirectionKeywords();

/// The direction that a "Direction" value names: the keyword equal to the
/// whole value without regard to ASCII case. `*known` (when given) is set to
/// whether a keyword matched; an unknown value gives the normal direction.
VESKLOCALIZE_API VESKLOCALIZE_DIRECTION_TYPE
ParseDirectionKeyword(std::string_view value, bool* known = nullptr);

/// A "FontSize" value read as atoi reads it: leading white space, an
/// optional sign, then decimal digits up to the first other character; 0
/// when there is no digit. Values beyond int saturate at its limits.
/// `*whole` (when given) is set to whether the value is exactly such a
/// number, white space around it aside, so that nothing of it is dropped.
VESKLOCALIZE_API int ParseFontSize(std::string_view value,
                                   bool* whole = nullptr);

/// Byte limits of the cut texts.
inline constexpr std::size_t kFunctionTextLimit = 8;   ///< dialog functions
inline constexpr std::size_t kFunctionBarLimit = 8;    ///< sheet function bars
inline constexpr std::size_t kFunctionMenuLimit = 16;  ///< sheet function menus

/// Returns `text` with every backslash followed by "n" replaced by CR LF.
/// The text is scanned character by character under the current code page,
/// so a backslash that is the trail byte of a double-byte character is not
/// a backslash. Nothing else is unescaped.
VESKLOCALIZE_API std::string ExpandLineBreaks(std::string_view text);
/// The same for a text the caller gives up: one without a line break comes
/// back as it is, without a copy (the loaders' common case).
///@{
VESKLOCALIZE_API std::string ExpandLineBreaks(std::string&& text);
VESKLOCALIZE_API std::string ExpandLineBreaks(const char* text);
///@}

/// Cuts `text` to at most `limit` bytes without splitting a character of the
/// current code page. A text of `limit` bytes or fewer is returned unchanged.
/// Otherwise the byte at offset `limit` decides: a trail byte cuts at the
/// start of its character; a lead byte or single-byte character cuts at
/// `limit`; an illegal byte (under code page 932 a control character, such as
/// the CR or LF of a line break) keeps the text whole, longer than `limit`.
VESKLOCALIZE_API std::string LeftMultiByte(std::string text, std::size_t limit);

}  // namespace vesk

#endif  // VESK_LOCALIZE_TEXT_H_

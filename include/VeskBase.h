/// @file
/// VeskBase.h: the base component of the Vesk family.
///
/// CVeskBaseClass is the reference-counted base of every object that crosses
/// a Vesk library's interface; it also holds the error record that an object
/// leaves for its host. Beside it stand the process code page services that
/// every Vesk library shares: the current multibyte code page, the byte
/// classes of each supported code page, and conversion between code pages.
///
/// Threads: none. Objects and the code page setting are used from one thread,
/// or the host serialises the calls.

#ifndef VESK_BASE_H_
#define VESK_BASE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "VeskConfig.h"

/// An error record: which module failed where, and why. Every field is empty
/// or 0 when no error is recorded.
struct VeskErrorInfo {
  std::string module;      ///< the library that recorded it ("VeskLocalize")
  std::string sourceFile;  ///< the library's source file that recorded it
  long line = 0;           ///< the line in that file
  std::string message;     ///< what failed, in Japanese (as the family does)
  std::string code;        ///< the stable code: "EVL010", "EVL020", ...
};

/// The reference-counted base. A new object holds one reference, owned by
/// its creator; every owner releases exactly once, and the last Release
/// destroys the object. Copying a derived object never copies the count: a
/// copy starts with one reference of its own.
class VESKBASE_API CVeskBaseClass {
 public:
  /// A new object, with one reference (its creator's) and no error.
  CVeskBaseClass() noexcept;
  /// Copying copies neither the count nor the error record: the copy has
  /// one reference and no error, and assignment keeps both of the target.
  ///@{
  CVeskBaseClass(const CVeskBaseClass&) noexcept;
  CVeskBaseClass& operator=(const CVeskBaseClass&) noexcept;
  ///@}

  /// Slot order is part of the interface: destructor, AddRef, Release,
  /// SetVeskErrorInfo, ClearVeskErrorInfo; derived classes append after these.
  virtual ~CVeskBaseClass();

  /// Adds one reference and returns the new count.
  virtual unsigned long AddRef();

  /// Drops one reference and returns the new count; at 0 the object is
  /// destroyed and must not be touched again.
  virtual unsigned long Release();

  /// The recorded error, or a record whose fields are all empty. The
  /// reference stays valid until the error is set or cleared again, or the
  /// object is destroyed.
  const VeskErrorInfo& GetVeskErrorInfo() const;

  /// Clears the recorded error, for a host that has handled it.
  void ResetVeskErrorInfo();

 protected:
  /// Records an error on this object, replacing an earlier one. Null texts
  /// count as empty.
  virtual void SetVeskErrorInfo(const char* module, const char* sourceFile,
                                long line, const char* message,
                                const char* code);

  /// Clears the recorded error.
  virtual void ClearVeskErrorInfo();

 private:
  unsigned long m_nRefCount;
};

/// Holds one reference to a Vesk object and releases it when it goes out of
/// scope, on every path. Reset releases the held object before taking on
/// another, so a loop can reuse one holder.
template <class T>
class VeskRef {
 public:
  /// An empty holder.
  VeskRef() noexcept = default;
  /// Takes over the one reference the caller owns of `object` (may be null).
  explicit VeskRef(T* object) noexcept : m_p(object) {}
  VeskRef(const VeskRef&) = delete;
  VeskRef& operator=(const VeskRef&) = delete;
  /// Takes over the reference `other` holds, leaving it empty.
  VeskRef(VeskRef&& other) noexcept : m_p(other.Detach()) {}
  /// Releases the held object, then takes over the one `other` holds.
  VeskRef& operator=(VeskRef&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }
  ~VeskRef() { Reset(); }

  /// The held object, borrowed (null when empty); the holder keeps its
  /// reference.
  ///@{
  T* Get() const noexcept { return m_p; }
  T* operator->() const noexcept { return m_p; }
  T& operator*() const noexcept { return *m_p; }
  ///@}
  /// Whether an object is held.
  explicit operator bool() const noexcept { return m_p != nullptr; }

  /// Releases the held object, if any; the holder is then empty.
  void Reset(T* object = nullptr) noexcept {
    T* old = m_p;
    m_p = object;
    if (old != nullptr) old->Release();
  }

  /// Releases the held object and returns the out-pointer slot for a call
  /// that hands out a new reference.
  T** Receive() noexcept {
    Reset();
    return &m_p;
  }

  /// Gives up ownership without releasing.
  T* Detach() noexcept {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }

 private:
  T* m_p = nullptr;
};

/// ASCII letter case, the only case that names and keywords of the file
/// formats ignore: A to Z and a to z count as equal, other bytes as they are.
inline char VeskAsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Whether `a` and `b` are equal with ASCII letter case ignored.
inline bool VeskEqualsIgnoringAsciiCase(std::string_view a,
                                        std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (VeskAsciiLower(a[i]) != VeskAsciiLower(b[i])) return false;
  }
  return true;
}

/// The hash of a table key. XXH3: on the short keys of a localisation file
/// it costs a fraction of the standard library's hash, and a lookup of a
/// table that fits the caches is mostly hashing.
VESKBASE_API std::size_t VeskHashKey(const char* key, std::size_t size);

/// Keyed tables: keys compare byte for byte, and a lookup by const char* or
/// string_view allocates nothing. References to stored values stay valid
/// across later insertions, until their entry is removed.
///
/// The hash is deliberately not noexcept: the standard library then keeps
/// each key's hash in its node, as it does for std::hash<std::string>. A
/// table of a million texts then compares stored hashes instead of hashing
/// neighbouring keys again on every probe and every rehash.
struct VeskStringHash {
  using is_transparent = void;  ///< lookups by any string type, uncopied
  /// VeskHashKey of `key`.
  std::size_t operator()(std::string_view key) const {
    return VeskHashKey(key.data(), key.size());
  }
};

/// A keyed table of `V` by string, hashed with VeskStringHash.
template <class V>
using VeskStringMap =
    std::unordered_map<std::string, V, VeskStringHash, std::equal_to<>>;

// ---------------------------------------------------------------------------
// The process multibyte code page.

/// Well-known code page numbers.
enum VESK_CODEPAGE {
  VESK_CP_SHIFT_JIS = 932,
  VESK_CP_GBK = 936,
  VESK_CP_UHC = 949,
  VESK_CP_BIG5 = 950,
  VESK_CP_UTF16LE = 1200,
  VESK_CP_UTF16BE = 1201,
  VESK_CP_US_ASCII = 20127,
  VESK_CP_EUC_JP = 20932,
  VESK_CP_ISO_8859_1 = 28591,
  VESK_CP_EUC_KR = 51949,
  VESK_CP_UTF8 = 65001,
};

/// Returns the current multibyte code page. Until a host sets one, this is
/// the platform's: on Windows the C run-time's; elsewhere the code page of
/// the current LC_CTYPE codeset when the host has set a locale, else 65001.
VESKBASE_API int VeskGetMultiByteCodePage();

/// Makes `codePage` the current multibyte code page. Returns 0 on success,
/// or -1 for a code page that VeskGetCodePageInfo does not know, in which
/// case nothing changes.
VESKBASE_API int VeskSetMultiByteCodePage(int codePage);

// ---------------------------------------------------------------------------
// Byte classes.

/// The class of one byte of a multibyte text, as the C run-time's
/// _mbsbtype reports it.
enum VESK_BYTE_TYPE {
  VESK_BYTE_ILLEGAL = -1,
  VESK_BYTE_SINGLE = 0,
  VESK_BYTE_LEAD = 1,
  VESK_BYTE_TRAIL = 2,
};

/// What a byte may be under one code page: any mix of these flags.
enum VESK_BYTE_KIND : unsigned char {
  VESK_KIND_SINGLE = 1,  ///< a printable single-byte character
  VESK_KIND_LEAD = 2,    ///< the first byte of a multibyte character
  VESK_KIND_TRAIL = 4,   ///< a later byte of a multibyte character
};

/// The byte table of one host code page.
struct VeskCodePageInfo {
  int codePage;               ///< its number (932, 65001, ...)
  unsigned char kind[256];    ///< VESK_BYTE_KIND flags of each byte value
  unsigned char length[256];  ///< bytes in a character that starts with a lead
  /// The highest trail byte a character that starts with a lead takes: 0xFF
  /// for most, 0xDF for EUC-JP's 0x8E (half-width katakana).
  unsigned char lastTrail[256];
};

/// Returns the table of `codePage`, or null when it is not a supported host
/// code page. The table is static; the caller never frees it.
VESKBASE_API const VeskCodePageInfo* VeskGetCodePageInfo(int codePage);

/// Returns the class of text[offset], scanning from text[0]: a byte that
/// continues a lead byte's character is a trail byte if its kind allows
/// and it is no higher than the lead's lastTrail, else illegal; any other byte is a lead byte, a single-byte character or
/// illegal by its kind. REQUIRES: offset < size.
VESKBASE_API int VeskGetByteType(const VeskCodePageInfo& info,
                                 const char* text, std::size_t size,
                                 std::size_t offset);

/// Returns where the character holding text[offset] starts, by the same scan
/// as VeskGetByteType: `offset` itself unless that byte is a trail byte.
/// REQUIRES: offset < size.
VESKBASE_API std::size_t VeskGetCharStart(const VeskCodePageInfo& info,
                                          const char* text, std::size_t size,
                                          std::size_t offset);

/// Returns how many bytes the character at text[pos] spans: the lead byte
/// and the trail bytes (as VeskGetByteType takes them) that follow it, or 1
/// for any other byte. Never
/// reaches past `size`. REQUIRES: pos < size.
VESKBASE_API std::size_t VeskGetCharLength(const VeskCodePageInfo& info,
                                           const char* text, std::size_t size,
                                           std::size_t pos);

// ---------------------------------------------------------------------------
// Conversion.

/// Converts texts from one code page to another. Opening is the costly step,
/// so a caller that converts many texts keeps one converter open.
class VESKBASE_API CVeskCodePageConverter {
 public:
  CVeskCodePageConverter() noexcept;
  ~CVeskCodePageConverter();
  CVeskCodePageConverter(const CVeskCodePageConverter&) = delete;
  CVeskCodePageConverter& operator=(const CVeskCodePageConverter&) = delete;

  /// Prepares conversion from `fromCodePage` to `toCodePage`, closing an
  /// earlier pair. Returns 1, or 0 when the platform cannot convert between
  /// the two; the converter is then closed.
  int Open(int fromCodePage, int toCodePage);

  /// Closes the converter; a closed converter converts nothing.
  void Close() noexcept;

  /// 1 when open, else 0.
  int IsOpen() const noexcept { return m_pImpl != nullptr; }
  /// The code pages of the last Open, converted from and to.
  ///@{
  int GetFromCodePage() const noexcept { return m_nFrom; }
  int GetToCodePage() const noexcept { return m_nTo; }
  ///@}

  /// Appends `in`, converted, to *out. A character that the target code page
  /// cannot represent becomes "?". Returns the number of such characters
  /// replaced (0 or more), or -1 when `in` is not valid in the source code
  /// page or the converter is closed; *out is then unspecified.
  long Convert(std::string_view in, std::string* out);

 private:
  void* m_pImpl;
  int m_nFrom;
  int m_nTo;
};

#endif  // VESK_BASE_H_

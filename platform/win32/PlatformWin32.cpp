// The Win32 side of the platform interface: GetFileAttributesA for the
// existence test, CreateFileA and GetFileType for reading a file, the C
// run-time's multibyte code page (_getmbcp/_setmbcp),
// MultiByteToWideChar/WideCharToMultiByte for conversion, VirtualAlloc for
// large blocks, CreateFileMapping/MapViewOfFile for catalogues, and
// WriteConsoleW for the programs' console output. Code
// pages are Windows code page numbers throughout, so
// 932 is Microsoft's Shift_JIS.

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "VeskPlatform.h"

// Last: <mbctype.h> defines short macros (_S1, ...) that the standard
// headers use as names.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>
#include <mbctype.h>

namespace vesk::platform {
namespace {

constexpr int kUtf16Le = 1200;
constexpr int kUtf16Be = 1201;

int Length(std::size_t size) { return static_cast<int>(size); }

// Decodes `in` from UTF-16 (little or big endian) into *wide. False when the
// bytes are not whole, well-paired UTF-16 code units.
bool DecodeUtf16(std::string_view in, bool bigEndian, std::wstring* wide) {
  if (in.size() % 2 != 0) return false;
  wide->resize(in.size() / 2);
  for (std::size_t i = 0; i < wide->size(); ++i) {
    const auto a = static_cast<unsigned char>(in[2 * i]);
    const auto b = static_cast<unsigned char>(in[2 * i + 1]);
    (*wide)[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  for (std::size_t i = 0; i < wide->size(); ++i) {
    const wchar_t unit = (*wide)[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == wide->size()) return false;
      const wchar_t next = (*wide)[++i];
      if (next < 0xDC00 || next > 0xDFFF) return false;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

void EncodeUtf16(const std::wstring& wide, bool bigEndian, std::string* out) {
  for (wchar_t unit : wide) {
    const auto hi = static_cast<char>((unit >> 8) & 0xFF);
    const auto lo = static_cast<char>(unit & 0xFF);
    out->push_back(bigEndian ? hi : lo);
    out->push_back(bigEndian ? lo : hi);
  }
}

// Windows gives the unused single bytes of its double-byte code pages a
// stand-in character (0x80 of 932 becomes U+0080, 0xFD to 0xFF private-use
// characters); they are not characters of the code page, and the text is
// not valid with them. False when `in` holds one.
bool HasUnusedSingleBytes(UINT codePage, std::string_view in) {
  CPINFO info;
  if (!::GetCPInfo(codePage, &info) || info.MaxCharSize != 2) return false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto byte = static_cast<unsigned char>(in[i]);
    if (byte < 0x80) continue;
    if (::IsDBCSLeadByteEx(codePage, byte)) {
      ++i;
      continue;
    }
    wchar_t c = 0;
    if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in[i], 1, &c, 1) != 1 ||
        (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF)) {
      return true;
    }
  }
  return false;
}

// Code page 20932 writes some characters that EUC-JP has only in JIS X 0212
// (é, for one) as two bytes that are no EUC-JP (é as AB 31 under Wine), and
// reads them back so. Its input and output are held to EUC-JP's own forms:
// such bytes are not text, and such a character counts as one the code page
// lacks.
bool WritesMalformedText(int codePage) { return codePage == 20932; }

// True when `bytes` are characters of EUC-JP: ASCII; two bytes of 0xA1 to
// 0xFE; 0x8E and one of 0xA1 to 0xDF; 0x8F and two of 0xA1 to 0xFE.
bool IsEucJp(std::string_view bytes) {
  const auto at = [&](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
  };
  const auto high = [](unsigned b) { return b >= 0xA1 && b <= 0xFE; };
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned b = at(i);
    if (b < 0x80) {
      ++i;
    } else if (high(b) && high(at(i + 1))) {
      i += 2;
    } else if (b == 0x8E && at(i + 1) >= 0xA1 && at(i + 1) <= 0xDF) {
      i += 2;
    } else if (b == 0x8F && high(at(i + 1)) && high(at(i + 2))) {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Decodes `in` from `codePage` into *wide; false when it is not valid there.
bool Decode(int codePage, std::string_view in, std::wstring* wide) {
  wide->clear();
  if (in.empty()) return true;
  if (codePage == kUtf16Le || codePage == kUtf16Be) {
    return DecodeUtf16(in, codePage == kUtf16Be, wide);
  }
  if (WritesMalformedText(codePage) && !IsEucJp(in)) return false;
  const auto cp = static_cast<UINT>(codePage);
  int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(),
                                Length(in.size()), nullptr, 0);
  if (n <= 0 || HasUnusedSingleBytes(cp, in)) return false;
  wide->resize(static_cast<std::size_t>(n));
  n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in.data(),
                            Length(in.size()), wide->data(), n);
  return n > 0;
}

// Appends `wide` in `codePage` to *out: without best-fit guesses, a
// character the code page lacks becomes "?". *replaced receives whether any
// did.
bool EncodeOnce(int codePage, const wchar_t* wide, int count, std::string* out,
                bool* replaced) {
  *replaced = false;
  if (count == 0) return true;
  const auto cp = static_cast<UINT>(codePage);
  const bool unicode = codePage == CP_UTF8;
  // UTF-8 represents everything and takes neither flags nor a default.
  const DWORD flags = unicode ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  LPBOOL usedDefaultOut = unicode ? nullptr : &usedDefault;
  const char* defaultChar = unicode ? nullptr : "?";
  int n = ::WideCharToMultiByte(cp, flags, wide, count, nullptr, 0, defaultChar,
                                usedDefaultOut);
  if (n <= 0) return false;
  const std::size_t used = out->size();
  out->resize(used + static_cast<std::size_t>(n));
  n = ::WideCharToMultiByte(cp, flags, wide, count, out->data() + used, n,
                            defaultChar, usedDefaultOut);
  if (n <= 0) return false;
  out->resize(used + static_cast<std::size_t>(n));
  *replaced = usedDefault != FALSE;
  return true;
}

}  // namespace

// Committed pages read as zero until written. Large pages need a privilege
// that hosts seldom hold, so these are the normal ones.
void* AllocatePages(std::size_t size) noexcept {
  if (size == 0) return nullptr;
  return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleasePages(void* block, std::size_t /*size*/) noexcept {
  if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}

// Committed pages get memory at their first touch.
void* AllocateSparsePages(std::size_t size) noexcept { return AllocatePages(size); }

void ReleaseSparsePages(void* block, std::size_t size) noexcept {
  ReleasePages(block, size);
}

MappedFile::~MappedFile() {
  if (m_data != nullptr) ::UnmapViewOfFile(m_data);
}

bool MappedFile::Map(const char* path) noexcept {
  InputFile file;
  if (file.Open(path) != OpenResult::kOpened || file.Size() == 0 ||
      file.Size() > SIZE_MAX) {
    return false;
  }
  const auto size = static_cast<std::size_t>(file.Size());
  // A copy-on-write view: private to this process. The view keeps the
  // mapping, and the mapping the file.
  const void* view = nullptr;
  HANDLE mapping = ::CreateFileMappingA(reinterpret_cast<HANDLE>(file.m_handle),
                                        nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
  if (mapping != nullptr) {
    view = ::MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, size);
    ::CloseHandle(mapping);
  }
  if (view == nullptr) return false;
  if (m_data != nullptr) ::UnmapViewOfFile(m_data);
  m_data = static_cast<const char*>(view);
  m_size = size;
  return true;
}

bool PathExists(const char* path) {
  return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

InputFile::~InputFile() {
  if (m_handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

OpenResult InputFile::Open(const char* path) noexcept {
  if (m_handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
  m_handle = -1;
  m_size = 0;
  // Others may go on reading, writing or renaming the file meanwhile, as
  // they may while the C run-time reads one.
  HANDLE file = ::CreateFileA(path, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return OpenResult::kMissing;
    }
    // A directory opens only with backup semantics; asked for without them,
    // it answers as a refusal.
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return OpenResult::kDirectory;
    }
    return error == ERROR_ACCESS_DENIED ? OpenResult::kDenied : OpenResult::kFailed;
  }
  // A disk file, not a pipe, a console or a device such as NUL or COM1.
  LARGE_INTEGER size;
  OpenResult result = OpenResult::kOpened;
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    result = OpenResult::kNotRegular;
  } else if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    result = OpenResult::kFailed;
  }
  if (result != OpenResult::kOpened) {
    ::CloseHandle(file);
    return result;
  }
  m_handle = reinterpret_cast<std::intptr_t>(file);
  m_size = static_cast<std::uint64_t>(size.QuadPart);
  return result;
}

std::ptrdiff_t InputFile::Read(char* buffer, std::size_t size) noexcept {
  if (m_handle == -1) return -1;
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  DWORD read = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer,
                  static_cast<DWORD>(size < kMostAtOnce ? size : kMostAtOnce), &read,
                  nullptr)) {
    return -1;
  }
  return static_cast<std::ptrdiff_t>(read);
}

int GetProcessCodePage() {
  // 0 is the run-time's single-byte "C" state: the process then reads texts
  // in the ANSI code page.
  const int codePage = ::_getmbcp();
  return codePage != 0 ? codePage : static_cast<int>(::GetACP());
}

const char* UnsupportedLocaleCodeset() { return nullptr; }

bool WriteToConsole(std::FILE* stream, std::string_view utf8) {
  // The console's own code page (often the OEM one) is not the process's,
  // and lacks most scripts either way; its wide interface lacks none.
  const intptr_t osHandle = ::_get_osfhandle(::_fileno(stream));
  if (osHandle == -1) return false;
  const HANDLE console = reinterpret_cast<HANDLE>(osHandle);
  DWORD mode = 0;
  if (::GetFileType(console) != FILE_TYPE_CHAR ||
      ::GetConsoleMode(console, &mode) == 0) {
    return false;
  }
  std::wstring wide;
  if (!utf8.empty()) {
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                            Length(utf8.size()), nullptr, 0);
    if (count <= 0) return false;
    wide.resize(static_cast<std::size_t>(count));
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), Length(utf8.size()),
                          wide.data(), count);
  }
  std::fflush(stream);  // what the stream holds goes out first
  const wchar_t* next = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD chunk = left > 16384 ? 16384 : static_cast<DWORD>(left);
    if (::WriteConsoleW(console, next, chunk, &written, nullptr) == 0 ||
        written == 0) {
      break;  // the console went away; like a closed pipe, nothing to do
    }
    next += written;
    left -= written;
  }
  return true;
}

bool SetProcessCodePage(int codePage) { return ::_setmbcp(codePage) == 0; }

struct Converter::State {
  int from = 0;
  int to = 0;
  std::wstring wide;  // reused between texts
};

Converter* Converter::Open(int fromCodePage, int toCodePage) {
  auto usable = [](int codePage) {
    return codePage == kUtf16Le || codePage == kUtf16Be ||
           (codePage > 0 && ::IsValidCodePage(static_cast<UINT>(codePage)));
  };
  if (!usable(fromCodePage) || !usable(toCodePage)) return nullptr;
  State* state = new (std::nothrow) State;
  if (state == nullptr) return nullptr;
  state->from = fromCodePage;
  state->to = toCodePage;
  Converter* converter = new (std::nothrow) Converter(state);
  if (converter == nullptr) delete state;
  return converter;
}

Converter::~Converter() { delete m_state; }

long Converter::Convert(std::string_view in, std::string* out) {
  std::wstring& wide = m_state->wide;
  if (!Decode(m_state->from, in, &wide)) return -1;
  const int to = m_state->to;
  if (to == kUtf16Le || to == kUtf16Be) {
    EncodeUtf16(wide, to == kUtf16Be, out);
    return 0;
  }
  const std::size_t used = out->size();
  bool replaced = false;
  if (!EncodeOnce(to, wide.data(), Length(wide.size()), out, &replaced)) {
    return -1;
  }
  const bool checked = WritesMalformedText(to);
  if (!replaced && (!checked || IsEucJp(std::string_view(*out).substr(used)))) {
    return 0;
  }
  // Some characters became "?", or were written in no form of the code
  // page: convert again one character (a surrogate pair counts as one) at a
  // time, to count them and to replace the latter too. A pair the code page
  // lacks comes back as one "?" per unit; it is one character, one "?".
  out->resize(used);
  long count = 0;
  for (std::size_t i = 0; i < wide.size();) {
    const bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size();
    const int units = pair ? 2 : 1;
    const std::size_t before = out->size();
    bool one = false;
    if (!EncodeOnce(to, wide.data() + i, units, out, &one)) return -1;
    if (one || (checked && !IsEucJp(std::string_view(*out).substr(before)))) {
      out->resize(before);
      out->push_back('?');
      ++count;
    }
    i += static_cast<std::size_t>(units);
  }
  return count;
}

}  // namespace vesk::platform

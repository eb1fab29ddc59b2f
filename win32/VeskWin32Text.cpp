// Texts onto windows: conversion to UTF-16, window texts and message boxes.

#include <climits>
#include <string>
#include <string_view>

#include "Original.h"
#include "VeskLocalizeWin32.h"

namespace vesk::win32 {

std::wstring GetText(HWND window) {
  std::wstring text;
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return text;
  // The length may be larger than the text (Windows allows that); the copy
  // says how much there is.
  text.resize(static_cast<std::size_t>(length) + 1);
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

}  // namespace vesk::win32

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Converts a whole text, refusing invalid bytes; false when the text holds
// one (or is too long for one call).
bool ConvertStrict(UINT codePage, std::string_view text, std::wstring* out) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS,
                                           text.data(), size, nullptr, 0);
  if (length <= 0) {
    // A few code pages (50220, 42, ...) take no flags: they have no invalid
    // bytes to refuse.
    if (::GetLastError() != ERROR_INVALID_FLAGS) return false;
    const int loose = ::MultiByteToWideChar(codePage, 0, text.data(), size,
                                            nullptr, 0);
    if (loose <= 0) return false;
    out->resize(static_cast<std::size_t>(loose));
    return ::MultiByteToWideChar(codePage, 0, text.data(), size, out->data(),
                                 loose) == loose;
  }
  out->resize(static_cast<std::size_t>(length));
  return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                               size, out->data(), length) == length;
}

}  // namespace

std::wstring VeskWin32ToUtf16(std::string_view text, int codePage) {
  if (codePage == 0) codePage = VeskGetMultiByteCodePage();
  const UINT page = static_cast<UINT>(codePage);
  std::wstring out;
  if (text.empty() || ConvertStrict(page, text, &out)) return out;

  // Character by character: the shortest run of bytes (a character is at
  // most four bytes in every Windows code page) that converts is the next
  // character; a byte that starts none becomes U+FFFD.
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    wchar_t units[4];
    int converted = 0;
    std::size_t length = 1;
    for (; length <= 4 && at + length <= text.size(); ++length) {
      converted = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS,
                                        text.data() + at,
                                        static_cast<int>(length), units, 4);
      if (converted > 0) break;
    }
    if (converted > 0) {
      out.append(units, static_cast<std::size_t>(converted));
      at += length;
    } else {
      out.push_back(kReplacement);
      ++at;
    }
  }
  return out;
}

BOOL VeskWin32SetWindowText(HWND window, std::string_view text,
                            const wchar_t* defaultText, int codePage) {
  if (!text.empty()) {
    return ::SetWindowTextW(window, VeskWin32ToUtf16(text, codePage).c_str());
  }
  if (defaultText != nullptr) return ::SetWindowTextW(window, defaultText);
  return TRUE;
}

int VeskWin32MessageBox(HWND owner, CVeskLocalizeInfo1* root,
                        const char* textId, const wchar_t* defaultText,
                        const char* captionId, const wchar_t* defaultCaption,
                        UINT type, int codePage) {
  auto lookUp = [&](const char* id, const wchar_t* fallback) {
    std::wstring text;
    if (root != nullptr && id != nullptr) {
      text = VeskWin32ToUtf16(root->GetMessageText(id, nullptr), codePage);
    }
    if (text.empty() && fallback != nullptr) text = fallback;
    return text;
  };
  const std::wstring text = lookUp(textId, defaultText);
  const std::wstring caption = lookUp(captionId, defaultCaption);
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

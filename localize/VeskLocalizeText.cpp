// The text rules: control types, direction keywords, line breaks and cuts.

#include <array>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "VeskLocalizeText.h"

namespace vesk {
namespace {

constexpr unsigned kFontFields = kFieldFontName | kFieldFontSize;

// Which children each control type reads. The order is the file format's.
constexpr ControlType kControlTypes[] = {
    {"Static", kFieldText | kFieldToolTip | kFontFields | kFieldDirection},
    {"Group", kFieldText | kFontFields},
    {"Edit", kFieldToolTip | kFontFields},
    {"Button", kFieldText | kFieldToolTip | kFontFields},
    {"CheckBox", kFieldText | kFieldToolTip | kFontFields},
    {"RadioButton", kFieldText | kFieldToolTip | kFontFields},
    {"ComboBox", kFieldToolTip | kFontFields},
    {"ListBox", kFieldToolTip | kFontFields},
    {"ListView", kFieldToolTip | kFontFields},
    {"TreeView", kFieldToolTip | kFontFields},
    {"Tab", kFontFields},
};

constexpr ControlChild kControlChildren[] = {
    {"Text", kFieldText},         {"ToolTip", kFieldToolTip},
    {"FontName", kFieldFontName}, {"FontSize", kFieldFontSize},
    {"Direction", kFieldDirection},
};

constexpr DirectionKeyword kDirections[] = {
    {"Normal", VESKLOCALIZE_DIRECTION_NORMAL},
    {"LRotate", VESKLOCALIZE_DIRECTION_LROTATE},
    {"RRotate", VESKLOCALIZE_DIRECTION_RROTATE},
};

const VeskCodePageInfo& CurrentCodePage() {
  const VeskCodePageInfo* info =
      VeskGetCodePageInfo(VeskGetMultiByteCodePage());
  // The process code page is always a supported one; UTF-8 stands in if a
  // platform ever reports another.
  return info != nullptr ? *info : *VeskGetCodePageInfo(VESK_CP_UTF8);
}

}  // namespace

ArrayView<ControlType> ControlTypes() { return kControlTypes; }

ArrayView<ControlChild> ControlChildren() { return kControlChildren; }

const ControlType* FindControlType(std::string_view name) {
  // Every control of a dialog is looked up here, so the type names are
  // measured once, when compiling, not on every comparison.
  static constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kControlTypes)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kControlTypes[i].name;
    return names;
  }();
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return &kControlTypes[i];
  }
  return nullptr;
}

ArrayView<DirectionKeyword> DirectionKeywords() { return kDirections; }

VESKLOCALIZE_DIRECTION_TYPE ParseDirectionKeyword(std::string_view value,
                                                  bool* known) {
  for (const DirectionKeyword& keyword : kDirections) {
    if (VeskEqualsIgnoringAsciiCase(value, keyword.name)) {
      if (known != nullptr) *known = true;
      return keyword.direction;
    }
  }
  if (known != nullptr) *known = false;
  return VESKLOCALIZE_DIRECTION_NORMAL;
}

int ParseFontSize(std::string_view value, bool* whole) {
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::size_t i = 0;
  while (i < value.size() && blank(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i++] == '-';
  }
  const std::size_t digits = i;
  long long magnitude = 0;
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    if (magnitude > limit) magnitude = limit;
  }
  if (whole != nullptr) {
    const bool anyDigit = i > digits;
    while (i < value.size() && blank(value[i])) ++i;
    *whole = anyDigit && i == value.size();
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

std::string ExpandLineBreaks(std::string_view text) {
  // Most texts hold no backslash at all.
  std::size_t backslash = text.find('\\');
  if (backslash == std::string_view::npos) return std::string(text);
  const VeskCodePageInfo& info = CurrentCodePage();
  std::string result;
  result.reserve(text.size() + 8);
  if ((info.kind[static_cast<unsigned char>('\\')] & VESK_KIND_TRAIL) == 0) {
    // No character of this code page has a backslash inside (UTF-8 and the
    // single-byte ones): every backslash is one, no need to walk characters.
    std::size_t done = 0;
    for (; backslash != std::string_view::npos;
         backslash = text.find('\\', backslash + 1)) {
      if (backslash + 1 < text.size() && text[backslash + 1] == 'n') {
        result.append(text.data() + done, backslash - done);
        result += "\r\n";
        done = backslash + 2;
        ++backslash;
      }
    }
    result.append(text.data() + done, text.size() - done);
    return result;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result += "\r\n";
      i += 2;
      continue;
    }
    std::size_t length = VeskGetCharLength(info, text.data(), text.size(), i);
    result.append(text.data() + i, length);
    i += length;
  }
  return result;
}

std::string ExpandLineBreaks(std::string&& text) {
  if (text.find('\\') == std::string::npos) return std::move(text);
  return ExpandLineBreaks(std::string_view(text));
}

std::string ExpandLineBreaks(const char* text) {
  return ExpandLineBreaks(std::string_view(text));
}

std::string LeftMultiByte(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  const VeskCodePageInfo& info = CurrentCodePage();
  switch (VeskGetByteType(info, text.data(), text.size(), limit)) {
    case VESK_BYTE_TRAIL:
      // Cut where the character holding the cut byte starts.
      text.resize(VeskGetCharStart(info, text.data(), text.size(), limit));
      return text;
    case VESK_BYTE_SINGLE:
    case VESK_BYTE_LEAD:
      text.resize(limit);
      return text;
    default:
      return text;  // an illegal byte at the cut keeps the text whole
  }
}

}  // namespace vesk

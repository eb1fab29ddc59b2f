// pseudo: a copy of a file with every text made strange but readable, so
// that testers find cut labels, hard-coded strings and missing fonts before
// the translators start.

#include <string>

#include "Exchange.h"
#include "Merge.h"
#include "SourceFile.h"

namespace vesktool {
namespace {

namespace format = vesk::format;

// Accented look-alikes of the ASCII letters, a to z then A to Z.
constexpr const char* kAccented[52] = {
    "á", "ƀ", "ç", "ð", "é", "ƒ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ɱ",
    "ñ", "ó", "þ", "ǫ", "ŕ", "š", "ţ", "ú", "ṽ", "ŵ", "ẋ", "ý", "ž",
    "Á", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Í", "Ĵ", "Ķ", "Ĺ", "Ṁ",
    "Ñ", "Ó", "Þ", "Ǫ", "Ŕ", "Š", "Ţ", "Ú", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};

// The UTF-8 of the full-width form of a printable ASCII character.
std::string FullWidth(char c) {
  const unsigned code = static_cast<unsigned char>(c) + 0xFEE0u;  // U+FF01..
  std::string out;
  out += static_cast<char>(0xE0 | (code >> 12));
  out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (code & 0x3F));
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How long the placeholder at text[i] is, or 0: printf's (%s, %ls, %1$s,
// %5.2f, %%), "%1" and "{0}" (with a format after a colon).
std::size_t Placeholder(std::string_view text, std::size_t i) {
  if (text[i] == '{') {
    std::size_t k = i + 1;
    while (k < text.size() && IsDigit(text[k])) ++k;
    if (k == i + 1) return 0;
    while (k < text.size() && text[k] != '}' && text[k] != '{') ++k;
    return k < text.size() && text[k] == '}' ? k + 1 - i : 0;
  }
  if (text[i] != '%' || i + 1 >= text.size()) return 0;
  std::size_t k = i + 1;
  if (text[k] == '%') return 2;
  while (k < text.size() && IsDigit(text[k])) ++k;
  if (k < text.size() && text[k] == '$') {
    ++k;
  } else if (k > i + 1) {
    return k - i;  // "%1": a positional argument
  }
  while (k < text.size() && std::string_view("-+ #0").find(text[k]) !=
                                std::string_view::npos) {
    ++k;
  }
  while (k < text.size() && (IsDigit(text[k]) || text[k] == '.' || text[k] == '*')) {
    ++k;
  }
  while (k < text.size() && std::string_view("hlLqjzt").find(text[k]) !=
                                std::string_view::npos) {
    ++k;
  }
  if (k < text.size() &&
      std::string_view("diouxXeEfFgGaAcspn").find(text[k]) !=
          std::string_view::npos) {
    return k + 1 - i;
  }
  return 0;
}

// `raw` pseudo-localised: letters changed, "\n", accelerators ("&" and its
// letter) and placeholders kept, bracketed and padded by `expand` percent.
std::string Pseudo(std::string_view raw, int expand, bool fullWidth) {
  std::string body;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < raw.size();) {
    const char c = raw[i];
    std::size_t keep = 0;
    if (c == '\\' && i + 1 < raw.size()) {
      keep = 2;  // "\n", and any other escape-like pair
    } else if (c == '&' && i + 1 < raw.size()) {
      // The accelerator and its letter, or "&&".
      keep = 1 + CharacterLength(raw, i + 1);
    } else {
      keep = Placeholder(raw, i);
    }
    if (keep != 0) {
      body.append(raw.substr(i, keep));
      i += keep;
      ++characters;
      continue;
    }
    const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
    if (fullWidth && c > ' ' && c < 0x7F) {
      body += FullWidth(c);
    } else if (!fullWidth && (lower || upper)) {
      body += kAccented[lower ? c - 'a' : 26 + (c - 'A')];
    } else {
      const std::size_t n = CharacterLength(raw, i);
      body.append(raw.substr(i, n));
      i += n;
      ++characters;
      continue;
    }
    ++i;
    ++characters;
  }
  const std::size_t padding =
      (characters * static_cast<std::size_t>(expand) + 99) / 100;
  std::string out = fullWidth ? "［" : "[";
  out += body;
  for (std::size_t k = 0; k < padding; ++k) out += fullWidth ? "～" : "~";
  out += fullWidth ? "］" : "]";
  return out;
}

}  // namespace

int RunPseudo(const std::string& basePath, const std::string& output,
              int expand, int codePage, bool codePageGiven) {
  LoadedFile base;
  if (const int status = LoadForEditing(basePath, VESK_CP_UTF8, &base);
      status != kExitClean) {
    return status;
  }
  const bool fullWidth =
      HasTwoByteCharacters(codePageGiven ? codePage : base.text.CodePage());
  int changed = 0;
  for (const ServedPart& p : base.served.parts) {
    // Texts only: a font name, size or direction has to stay what it is.
    if (p.Unset() || p.part->value != format::Value::kText ||
        p.part->field == vesk::kFieldFontName) {
      continue;
    }
    SourceFile::Extent extent;
    const std::size_t element = ValueElement(base, p);
    if (element == std::string::npos || !base.text.ElementAt(element, &extent) ||
        extent.selfClosing) {
      continue;
    }
    base.text.Replace(extent.contentBegin, extent.contentEnd,
                      base.text.WithReferences(
                          XmlEscaped(Pseudo(p.raw, expand, fullWidth))));
    ++changed;
  }
  std::string error;
  if (!WriteOutput(output, base.text.Result(), &error)) {
    PrintError("vesklocalize pseudo: cannot write " + output + ": " + error +
               "\n");
    return kExitUsage;
  }
  PrintError("vesklocalize pseudo: " + std::to_string(changed) +
             " text(s) changed, " + (fullWidth ? "in full-width forms" : "in accented letters") +
             ", padded by " + std::to_string(expand) + "%\n");
  return kExitClean;
}

}  // namespace vesktool

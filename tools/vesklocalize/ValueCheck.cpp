// A translation's texts held against its base's.

#include "ValueCheck.h"

#include <algorithm>
#include <unordered_map>

namespace vesktool {
namespace {

// Holds each text of a translation against the base text with the same key and reports where they
// differ in ways a program would notice. CompareWithBase drives it: FindPlaceholders, with
// PrintfConversion, lists what each raw text has filled in, AcceleratorMarks counts its "&" marks
// and EndsOf looks at its edges. Placeholders are kept in two lists, because plain printf ones
// take their arguments in order while numbered ones may move about in a sentence. Listed, All and
// Describe word the messages.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The printf conversion at text[i] (just after the "%"), or "" with *end
// unchanged when there is none. *position receives "N$" for a positional
// one.
std::string PrintfConversion(std::string_view text, std::size_t i,
                             std::size_t* end, std::string* position) {
  // Flags, width and precision are read over and left out of the result, so "%5d" and "%d" compare
  // as equal. "%2$-08.3lf" yields "%2$lf": the position, the length and the type.
  std::size_t k = i;
  std::size_t digits = k;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  position->clear();
  // Digits without a "$" are a width; `k` has not moved, so they are read again below.
  if (digits > k && digits < text.size() && text[digits] == '$') {
    position->assign(text.substr(k, digits + 1 - k));
    k = digits + 1;
  }
  // The flags, a blank left out: "50% off" is prose, not "% o".
  while (k < text.size() && std::string_view("-+#0'").find(text[k]) !=
                                std::string_view::npos) {
    ++k;
  }
  if (k < text.size() && text[k] == '*') {
    ++k;
  } else {
    while (k < text.size() && IsDigit(text[k])) ++k;
  }
  if (k < text.size() && text[k] == '.') {
    ++k;
    if (k < text.size() && text[k] == '*') {
      ++k;
    } else {
      while (k < text.size() && IsDigit(text[k])) ++k;
    }
  }
  const std::size_t lengthStart = k;
  // Longer names come before the shorter ones they begin with. Were "l" tried first, "%lld" would
  // leave an "l" where the type should stand and not count as a conversion.
  for (std::string_view length : {"hh", "ll", "I64", "I32", "h", "l", "L", "q",
                                  "j", "z", "t", "I"}) {
    if (text.substr(k, length.size()) == length) {
      k += length.size();
      break;
    }
  }
  // *position may already be set here, as for "%1$" followed by a blank, so it means something
  // only when the result is not empty.
  if (k >= text.size() ||
      std::string_view("diouxXeEfFgGaAcspnSC").find(text[k]) ==
          std::string_view::npos) {
    return "";
  }
  *end = k + 1;
  return "%" + *position + std::string(text.substr(lengthStart, k + 1 - lengthStart));
}

std::string Listed(const std::vector<std::string>& items) {
  if (items.empty()) return "none";
  std::string out;
  for (const std::string& item : items) {
    out += out.empty() ? "" : ", ";
    out += "\"" + item + "\"";
  }
  return out;
}

// The plain conversions first, then the numbered ones, for showing in a message.
std::vector<std::string> All(const Placeholders& p) {
  std::vector<std::string> all = p.printf;
  all.insert(all.end(), p.positional.begin(), p.positional.end());
  return all;
}

// Whether the raw text starts or ends with a written "\n", or ends with a
// blank (a space, a tab or an ideographic space).
struct Ends {
  // These say whether, not how many or which: a text ending in a tab agrees with one ending in two
  // spaces.
  bool leadingBreak, trailingBreak, trailingBlank;
  bool operator==(const Ends&) const = default;
};

Ends EndsOf(std::string_view raw) {
  auto endsWith = [&](std::string_view tail) {
    return raw.size() >= tail.size() &&
           raw.substr(raw.size() - tail.size()) == tail;
  };
  return {raw.substr(0, 2) == "\\n", endsWith("\\n"),
          endsWith(" ") || endsWith("\t") || endsWith("\xE3\x80\x80")};
}

std::string Describe(const Ends& e) {
  std::vector<std::string> parts;
  if (e.leadingBreak) parts.emplace_back("starts with \\n");
  if (e.trailingBreak) parts.emplace_back("ends with \\n");
  if (e.trailingBlank) parts.emplace_back("ends with a blank");
  if (parts.empty()) return "neither starts nor ends with \\n or a blank";
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // " and " goes before the last part. A text cannot end with both \n and a blank, so two parts
    // are the most that meet here: "starts with \n and ends with a blank".
    out += i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ";
    out += parts[i];
  }
  return out;
}

// Any byte from 0x80 up counts as a letter, so Japanese text does; "100%" and "..." have none.
bool HasLetter(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80) {
      return true;
    }
  }
  return false;
}

}  // namespace

Placeholders FindPlaceholders(std::string_view text) {
  Placeholders found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 1 < text.size() && text[i + 1] == '%') {
        // Steps over the second "%" as well, so that the "%d" in "%%d" is not taken for a
        // conversion.
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      std::string position;
      std::string conversion = PrintfConversion(text, i + 1, &end, &position);
      if (!conversion.empty()) {
        (position.empty() ? found.printf : found.positional)
            .push_back(std::move(conversion));
        // `end` is just past the conversion and the loop adds one, hence the step back; the other
        // branches do the same.
        i = end - 1;
        continue;
      }
      // A bare number after the "%", as in "%1 of %2". It is tried after the printf form, which
      // would claim "%1d".
      std::size_t k = i + 1;
      while (k < text.size() && IsDigit(text[k])) ++k;
      if (k > i + 1) {
        found.positional.emplace_back(text.substr(i, k - i));
        i = k - 1;
      }
    } else if (text[i] == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        ++i;
        continue;
      }
      std::size_t k = i + 1;
      while (k < text.size() && IsDigit(text[k])) ++k;
      // Braces without a number are prose, and so is a number with nothing after it.
      if (k == i + 1 || k >= text.size()) continue;
      // "{0}", or with a format after it: "{0:N2}", "{0,-8}".
      const std::size_t close = text.find('}', k);
      if (close == std::string_view::npos) continue;
      if (text[k] != '}' && text[k] != ':' && text[k] != ',') continue;
      // The format is dropped: "{0:N2}" and "{0}" both give "{0}", so a translation may format a
      // value in its own way.
      found.positional.push_back("{" + std::string(text.substr(i + 1, k - i - 1)) + "}");
      i = close;
    }
  }
  // Sorting takes the order out of the comparison: "%2$s %1$s" matches "%1$s %2$s". The printf
  // list keeps its order, so "%s %d" does not match "%d %s".
  std::sort(found.positional.begin(), found.positional.end());
  return found;
}

// "Save && &Close" gives 1: the pair is stepped over and the single one counts.
int AcceleratorMarks(std::string_view text) {
  int marks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (i + 1 < text.size() && text[i + 1] == '&') {
      ++i;  // a literal "&"
      continue;
    }
    ++marks;
  }
  return marks;
}

std::vector<Finding> CompareWithBase(const ServedFile& base,
                                     const ServedFile& translation,
                                     const std::string& file, bool unchanged) {
  // The keys and pointers refer into `base`, which is not changed here. emplace keeps the first
  // part when a key occurs twice.
  std::unordered_map<std::string_view, const ServedPart*> baseParts;
  baseParts.reserve(base.parts.size());
  for (const ServedPart& p : base.parts) baseParts.emplace(p.key, &p);
  std::vector<Finding> findings;
  auto add = [&](const ServedPart& p, Severity severity, const char* code,
                 std::string message) {
    Finding& f = findings.emplace_back(
        FileFinding(file, severity, code, std::move(message)));
    f.at = p.at;
  };
  for (const ServedPart& p : translation.parts) {
    // Values that are not text, and parts left unset, are not compared; neither is a key that the
    // base lacks or leaves unset. None of these gives a finding here.
    if (p.part->value != vesk::format::Value::kText || p.Unset()) continue;
    auto found = baseParts.find(p.key);
    if (found == baseParts.end() || found->second->Unset()) continue;
    const ServedPart& b = *found->second;
    const std::string& what = p.key;
    const Placeholders mine = FindPlaceholders(p.raw);
    const Placeholders theirs = FindPlaceholders(b.raw);
    if (!(mine == theirs)) {
      add(p, Severity::kError, "placeholder-mismatch",
          "the placeholders of " + what + " differ from the base's: the base "
          "has " + Listed(All(theirs)) + ", the translation " +
              Listed(All(mine)));
    }
    const int marks = AcceleratorMarks(p.raw);
    const int baseMarks = AcceleratorMarks(b.raw);
    // More than one mark is reported whatever the base has, and then the mismatch below is not.
    // That one compares presence alone, so a mark may stand on another letter.
    if (marks > 1) {
      add(p, Severity::kWarning, "accelerator-twice",
          what + " has " + std::to_string(marks) +
              " accelerator marks (\"&\"); a host underlines one, write "
              "\"&&\" for an ampersand");
    } else if ((marks > 0) != (baseMarks > 0)) {
      add(p, Severity::kWarning, "accelerator-mismatch",
          marks > 0 ? what + " has an accelerator mark (\"&\") that the base "
                             "lacks"
                    : what + " lacks the accelerator mark (\"&\") that the "
                             "base has");
    }
    const Ends ends = EndsOf(p.raw), baseEnds = EndsOf(b.raw);
    if (!(ends == baseEnds)) {
      add(p, Severity::kWarning, "whitespace-mismatch",
          what + " " + Describe(ends) + ", but the base " + Describe(baseEnds));
    }
    // Checked when the caller asks for it. Texts without a letter, such as numbers or punctuation,
    // may rightly be the same in both languages.
    if (unchanged && p.raw == b.raw && HasLetter(p.raw)) {
      add(p, Severity::kWarning, "translation-unchanged",
          what + " is the base's text, untranslated: \"" + Escaped(p.raw) +
              "\"");
    }
  }
  return findings;
}

}  // namespace vesktool

// The check: the library loads the file, then the tag reader walks it the
// way the library reads it, and reports what the library will ignore, cut
// or fall back on.

#include "Check.h"

#include "FileEncoding.h"
#include "LocalizeFormat.h"
#include "TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <map>
#include <string_view>

namespace vesktool {
namespace {

// Names the library reads, compared the way a translator would misread
// them: ASCII letters without case, blanks (which only Unicode spaces can be
// inside a name) left out.
std::string Folded(std::string_view name) {
  std::string out;
  // The index is moved by hand because a blank takes two or three bytes and a kept byte takes one.
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    // Looks ahead within the name; past the end it yields 0 and reads nothing outside the view.
    auto next = [&](std::size_t k) {
      return i + k < name.size() ? static_cast<unsigned char>(name[i + k]) : 0;
    };
    std::size_t blank = 0;
    if (b == 0xC2 && next(1) == 0xA0) blank = 2;  // no-break space
    // E2 80 80 to E2 80 8B are U+2000 to U+200B, and E2 80 AF is U+202F, the narrow no-break
    // space.
    if (b == 0xE2 && next(1) == 0x80 && (next(2) <= 0x8B || next(2) == 0xAF)) {
      blank = 3;  // the typographic spaces
    }
    if (b == 0xE3 && next(1) == 0x80 && next(2) == 0x80) blank = 3;  // ideographic
    if (b == 0xEF && next(1) == 0xBB && next(2) == 0xBF) blank = 3;  // zero width
    if (blank != 0) {
      i += blank;
      continue;
    }
    // Only A to Z change, so "FontSize" becomes "fontsize". Bytes of other UTF-8 characters are
    // copied as they are, which keeps names with different non-ASCII letters apart.
    out += b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : name[i];
    ++i;
  }
  return out;
}

std::string Quoted(std::string_view text) {
  return "\"" + Escaped(text) + "\"";
}

std::string Where(const VeskQRVPosition& at) {
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

namespace format = vesk::format;

// Holds the state of one check of one file. Run fills m_encoding first, then the walk descends
// from root to section to record to control, and each level files its findings through Add. Run
// gives the findings away at its end, so an object serves for one Run.
class Checker {
 public:
  Checker(std::string file, int codePage)
      : m_file(std::move(file)), m_codePage(codePage) {}

  std::vector<Finding> Run() {
    // The error is kept back instead of filed at once, because the walk may add the reason to it.
    std::string loadError = LoadThroughLibrary();
    // Must come before EncodingAgainstMark and ReportXmlError, which both read m_encoding.
    m_encoding = DetectFileEncoding(ReadHead(m_file));
    EncodingAgainstMark();
    OpenedFile opened;
    {
      CodePageScope utf8(VESK_CP_UTF8);  // the walk reads UTF-8 throughout
      opened = OpenWithPositions(m_file);
      if (!opened.loaded) {
        ReportXmlError(opened.document.Get());
      } else {
        DuplicateAttributes(opened.root.Get());
        // WalkRoot stands first in the condition so that it runs for every file that opens. With
        // the operands swapped, a file the library loads without error would never be walked.
        if (!WalkRoot(opened.root.Get()) && !loadError.empty()) {
          loadError += "; there is no \"LocalizeInfo\" element under \"" +
                       opened.root->GetName() + "\"";
        }
      }
    }
    if (!loadError.empty()) {
      // A failed load belongs to no single element, so it is filed with a default position.
      Add(VeskQRVPosition{}, Severity::kError, "load-failed", loadError);
    }
    // Findings arrive pass by pass: encoding, duplicate attributes, the walk, the load error.
    // Sorting by line, then column, puts them in file order, and the stable sort keeps findings at
    // the same place in the order they were added.
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const Finding& a, const Finding& b) {
                       return std::pair(a.at.line, a.at.column) <
                              std::pair(b.at.line, b.at.column);
                     });
    // m_findings is a member, not a local, so without the move the whole list would be copied.
    return std::move(m_findings);
  }

 private:
  // The library's own verdict: "" when it loads the file, else its error
  // record.
  std::string LoadThroughLibrary() {
    // The host's code page is in force while the library loads, and the error message is then
    // converted from that same page to UTF-8.
    CodePageScope host(m_codePage);
    VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
    if (root->Initialize(m_file.c_str())) return "";
    const VeskErrorInfo& error = root->GetVeskErrorInfo();
    return "the library does not load this file: " +
           ErrorWithMeaning(error.code + " " +
                            Convert(error.message, m_codePage, VESK_CP_UTF8));
  }

  // Tries three explanations in turn: errors the parser recorded, an encoding that has no code
  // page, and last a byte that does not decode. The first that applies ends the search.
  void ReportXmlError(CVeskQRVDocument1* document) {
    VeskQRVPosition at;
    std::string message;
    // This call only settles whether there is a recorded error; the loop below fetches them again
    // from index 0, so the first is not lost.
    if (document != nullptr && VeskQRVGetLoadError(document, &at, &message)) {
      // A parse error, or each character reference XML does not allow.
      for (int i = 0; VeskQRVGetLoadErrorAt(document, i, &at, &message); ++i) {
        Add(at, Severity::kError, "xml-error", "not well-formed XML: " + message);
      }
      return;
    }
    const FileEncoding& e = m_encoding;
    // Code page 0 stands for an encoding that was not recognised. A declared name tells which one;
    // without a name the declaration itself was unreadable.
    if (e.codePage == 0) {
      Add(at, Severity::kError, "xml-error",
          e.declared.empty()
              ? "the XML declaration cannot be read"
              : "the file declares the encoding \"" + Escaped(e.declared) +
                    "\", which the library cannot read");
      return;
    }
    message = "the file cannot be decoded as " + Escaped(e.name) + ", " +
              e.reason;
    unsigned char byte = 0;
    // The undecodable byte can be anywhere, so this reads with npos as the length instead of the
    // default head that Run uses for detection.
    at = FirstUndecodable(ReadHead(m_file, std::string::npos), e, &byte);
    if (at.line != 0) {
      // "0xFF" and its terminator need five of the eight bytes.
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", byte);
      message += std::string(": the byte ") + hex + " here does not decode" +
                 (byte == 0 ? " (XML has no NUL character)" : "");
    }
    Add(at, Severity::kError, "xml-error", message);
  }

  // A byte-order mark decides the encoding; a declaration that names
  // another is an error to XML, which the library passes over.
  void EncodingAgainstMark() {
    const FileEncoding& e = m_encoding;
    // Without both a mark and a declared name there is nothing to compare.
    if (e.markCodePage == 0 || e.declared.empty()) return;
    const int declared = vesk::qrv::CodePageOfEncodingName(e.declared);
    const bool utf16 = [](int cp) {
      return cp == VESK_CP_UTF16LE || cp == VESK_CP_UTF16BE;
    }(e.markCodePage);
    // With a UTF-16 mark, a declaration of either byte order agrees, since the mark settles the
    // order: a little-endian mark with a big-endian declaration gives no warning. With any other
    // mark the two code pages must be equal.
    const bool agrees =
        utf16 ? declared == VESK_CP_UTF16LE || declared == VESK_CP_UTF16BE
              : declared == e.markCodePage;
    if (agrees) return;
    Add(VeskQRVPosition{1, 1}, Severity::kWarning, "encoding-mismatch",
        "the byte-order mark says " + e.name +
            " but the XML declaration says \"" + Escaped(e.declared) +
            "\"; the library reads the file as " + e.name +
            ", by the mark");
  }

  // An attribute given twice on one element, anywhere in the file. XML
  // forbids it; the library reads the first.
  void DuplicateAttributes(CVeskQRVTag1* root) {
    // An explicit stack replaces recursion, so deeply nested elements do not use up the call
    // stack.
    std::vector<TagRef> pending;
    pending.emplace_back(root);
    // The root is borrowed from the caller, while the TagRef just pushed gives up a reference when
    // it goes. This adds the one it will release.
    root->AddRef();
    std::vector<std::string> names;
    while (!pending.empty()) {
      TagRef tag = std::move(pending.back());
      pending.pop_back();
      if (VeskQRVGetAttrNames(tag.Get(), &names) && names.size() > 1) {
        // Sorting a copy brings equal names side by side, so comparing neighbours finds every
        // repeat.
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i) {
          // Reports a name at its second place in a run and skips the rest. For a, a, a the
          // finding comes at i = 1; at i = 2 the name also equals sorted[0] and is passed over.
          if (sorted[i] != sorted[i - 1] ||
              (i >= 2 && sorted[i] == sorted[i - 2])) {
            continue;
          }
          // The file's text is loaded at the first duplicate and kept for later ones, so a file
          // without duplicates is not read again here.
          if (!m_text) m_text = std::make_unique<FileText>(m_file);
          VeskQRVPosition at = m_text->SecondAttribute(PositionOf(tag.Get()),
                                                       sorted[i]);
          // When the second attribute cannot be located in the text, the finding points at its
          // element instead.
          if (at.line == 0) at = PositionOf(tag.Get());
          Add(at, Severity::kError, "duplicate-attribute",
              "attribute \"" + Escaped(sorted[i]) + "\" is given twice on \"" +
                  Escaped(tag->GetName()) +
                  "\", which XML forbids; the library reads the first, " +
                  Quoted(tag->GetAttr(sorted[i].c_str())));
        }
      }
      std::vector<TagRef> children = Children(tag.Get());
      // Pushed last to first, because the stack is popped from the back: children a, b, c are then
      // visited as a, b, c.
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        pending.push_back(std::move(*child));
      }
    }
  }

  // The document element: its first "LocalizeInfo" is read. False when it
  // has none.
  bool WalkRoot(CVeskQRVTag1* root) {
    bool found = false;
    for (TagRef& child : Children(root)) {
      const std::string name = child->GetName();
      if (name == format::kInfoElement) {
        // Only the first section is walked; what stands inside a later one gets no findings of its
        // own from the walk.
        if (found) {
          Ignored(child.Get(), "section-not-read",
                  "a second \"LocalizeInfo\" element is never read");
          continue;
        }
        found = true;
        WalkInfo(child.Get());
      } else {
        NearMiss(child.Get(), name, {format::kInfoElement});
      }
    }
    return found;
  }

  void WalkInfo(CVeskQRVTag1* info) {
    // Positions by ID, kept apart by element name, so the same ID on two different kinds of record
    // is no duplicate.
    std::map<std::string, std::map<std::string, VeskQRVPosition>> registries;
    std::map<std::string, VeskQRVPosition> seenSection;
    std::vector<std::string_view> known;
    // The table has a row per text, so a record name can occur in several rows; Known keeps one of
    // each.
    for (const format::Part& part : format::kParts) Known(&known, part.record);
    for (TagRef& child : Children(info)) {
      CVeskQRVTag1* tag = child.Get();
      const std::string name = child->GetName();
      if (!format::IsRecord(name)) {
        NearMiss(tag, name, known);
        continue;
      }
      if (!format::IsTextSection(name)) {
        // A record with a repeated ID is still walked, as was the one it replaces, so the texts of
        // both are checked.
        Duplicate(tag, registries[name], "the " + name + " elements");
        WalkRecord(tag, name);
        continue;
      }
      auto first = seenSection.find(name);
      if (first != seenSection.end()) {
        Finding& f = Ignored(tag, "section-not-read",
                             "a second \"" + name +
                                 "\" section is never read; only the one at " +
                                 Where(first->second) + " is");
        // The related position lets a reader of the finding reach the section that is read.
        f.related = first->second;
        continue;
      }
      seenSection.emplace(name, PositionOf(tag));
      WalkRecord(tag, name);
    }
  }

  static void Known(std::vector<std::string_view>* names, std::string_view name) {
    // Rows may leave a name empty, and an empty string must not become a spelling that NearMiss
    // compares against.
    if (!name.empty() &&
        std::find(names->begin(), names->end(), name) == names->end()) {
      names->push_back(name);
    }
  }

  // A record or a text section: the parts the format table places in it.
  void WalkRecord(CVeskQRVTag1* record, const std::string& recordName) {
    // Each child is tried as a control (in dialogs only), then as a text of the record itself,
    // then as an entry with an ID. What fits none of these goes to NearMiss.
    const bool dialog = format::HoldsControls(recordName);
    std::vector<std::string_view> known;
    for (const format::Part& part : format::kParts) {
      if (part.record != recordName) continue;
      // For a text directly under the record the element name is in the row's child; for the other
      // places it is in the row's entry.
      Known(&known, part.place == format::Place::kRecordChild ? part.child
                                                              : part.entry);
    }
    if (dialog) {
      for (const vesk::ControlType& type : vesk::ControlTypes()) {
        known.push_back(type.name);
      }
    }
    std::map<std::string, std::map<std::string, VeskQRVPosition>> entries;
    std::vector<std::string> ownSeen;
    for (TagRef& child : Children(record)) {
      CVeskQRVTag1* tag = child.Get();
      const std::string name = child->GetName();
      const vesk::ControlType* type =
          dialog ? vesk::FindControlType(name) : nullptr;
      if (type != nullptr) {
        // All control types share one key, so two controls of different types with the same ID
        // count as duplicates. The key starts with a control character, which no XML element name
        // can, so it never meets a real name in `entries`.
        Duplicate(tag, entries["\x01control"], "this dialog's controls");
        WalkControl(tag, *type);
        continue;
      }
      const format::Part* own = nullptr;
      const format::Part* entry = nullptr;
      for (const format::Part& part : format::kParts) {
        if (part.record != recordName) continue;
        if (part.place == format::Place::kRecordChild && part.child == name) {
          own = &part;
        }
        // An entry with several texts has several rows. The first is enough to tell its place and
        // nouns; Texts collects the others.
        if (part.entry == name && entry == nullptr) entry = &part;
      }
      if (own != nullptr) {
        // Only the first text of each name is checked; a repeat is passed over without a finding.
        if (std::find(ownSeen.begin(), ownSeen.end(), name) == ownSeen.end()) {
          ownSeen.push_back(name);
          Text(tag, name, own->limit);
        }
      } else if (entry != nullptr && entry->place == format::Place::kSectionText) {
        // Here the entry element itself holds the text, so its value is checked directly, without
        // going through Texts.
        Duplicate(tag, entries[name], "this section");
        Text(tag, name, entry->limit);
      } else if (entry != nullptr) {
        Duplicate(tag, entries[name],
                  "this " + std::string(entry->recordNoun) + "'s " +
                      Plural(entry->entryNoun));
        Texts(tag, recordName, name);
      } else {
        NearMiss(tag, name, known);
        // In a dialog, an unknown element may wrap controls, which are then not direct children of
        // the dialog and need reporting.
        if (dialog) NestedControls(tag);
      }
    }
  }

  static std::string Plural(std::string_view noun) {
    std::string plural(noun);
    // "entry" becomes "entries", "page" becomes "pages".
    if (!plural.empty() && plural.back() == 'y') {
      plural.back() = 'i';
      return plural + "es";
    }
    return plural + "s";
  }

  void WalkControl(CVeskQRVTag1* control, const vesk::ControlType& type) {
    std::vector<std::string_view> children;
    for (const vesk::ControlChild& child : vesk::ControlChildren()) {
      children.push_back(child.name);
    }
    // One bit for each kind of child already met, using the same field bits as type.fields.
    unsigned seen = 0;
    for (TagRef& childRef : Children(control)) {
      CVeskQRVTag1* tag = childRef.Get();
      const std::string name = tag->GetName();
      // Tested before the child names: a control inside a control is reported as nested and its
      // content is not examined.
      if (vesk::FindControlType(name) != nullptr) {
        Nested(tag);
        continue;
      }
      const vesk::ControlChild* child = nullptr;
      for (const vesk::ControlChild& c : vesk::ControlChildren()) {
        if (name == c.name) child = &c;
      }
      if (child == nullptr) {
        NearMiss(tag, name, children);
        NestedControls(tag);
        continue;
      }
      // The child is a known name, but this control type does not have its bit. It is reported
      // before `seen` is touched, so it does not count as the first of its kind.
      if ((type.fields & child->field) == 0) {
        if (child->field == vesk::kFieldDirection) {
          Ignored(tag, "direction-not-read",
                  "\"Direction\" is read on \"Static\" alone, not on \"" +
                      std::string(type.name) + "\"");
        } else {
          Ignored(tag, "child-not-read",
                  "\"" + name + "\" is not read under \"" + type.name + "\"");
        }
        continue;
      }
      if ((seen & child->field) != 0) continue;  // only the first is read
      seen |= child->field;
      const std::string value = tag->GetValue();
      switch (child->field) {
        case vesk::kFieldFontSize: {
          bool whole = false;
          // A size is returned even when the text is not a whole number, and the warning quotes it
          // as the value in effect.
          const int size = vesk::ParseFontSize(value, &whole);
          if (!whole) {
            Add(tag, Severity::kWarning, "font-size-not-number",
                "\"FontSize\" " + Quoted(value) +
                    " is not a whole number; the library reads " +
                    std::to_string(size));
          }
          break;
        }
        case vesk::kFieldDirection: {
          bool known = false;
          // Only the flag matters here; the parsed direction is dropped.
          vesk::ParseDirectionKeyword(value, &known);
          if (!known) {
            std::string names;
            for (const vesk::DirectionKeyword& k : vesk::DirectionKeywords()) {
              names += names.empty() ? "" : ", ";
              names += std::string("\"") + k.name + "\"";
            }
            Add(tag, Severity::kWarning, "direction-unknown",
                "\"Direction\" " + Quoted(value) + " is none of " + names +
                    "; the library reads \"Normal\"");
          }
          break;
        }
        default:
          // The remaining fields are plain texts. A limit of 0 turns off the length check in Text
          // but leaves the others on.
          Text(tag, name, 0);
      }
    }
  }

  // Controls below an element other than the dialog itself.
  void NestedControls(CVeskQRVTag1* tag) {
    for (TagRef& child : Children(tag)) {
      // The search stops at the outermost control it finds, so a control with more controls inside
      // gives one finding here.
      if (vesk::FindControlType(child->GetName()) != nullptr) {
        Nested(child.Get());
      } else {
        NestedControls(child.Get());
      }
    }
  }

  void Nested(CVeskQRVTag1* tag) {
    Ignored(tag, "control-nested",
            "\"" + tag->GetName() +
                "\" stands inside another element and is never filed; "
                "controls are read as direct children of \"Dialog\"");
  }

  // The texts an entry holds, first of each name, as the format table
  // lists them for the entry `entryName` of `recordName`.
  void Texts(CVeskQRVTag1* element, const std::string& recordName,
             const std::string& entryName) {
    // `parts` and `names` grow together, so an index found in `names` also picks the row that
    // holds the limit.
    std::vector<const format::Part*> parts;
    std::vector<std::string_view> names;
    for (const format::Part& part : format::kParts) {
      if (part.record == recordName && part.entry == entryName) {
        parts.push_back(&part);
        names.push_back(part.child);
      }
    }
    std::vector<std::string> seen;
    for (TagRef& child : Children(element)) {
      const std::string name = child->GetName();
      auto match = std::find(names.begin(), names.end(), name);
      if (match != names.end()) {
        if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
          Text(child.Get(), name, parts[match - names.begin()]->limit);
          seen.push_back(name);
        }
        continue;
      }
      // Some names are listed as not read under this particular entry. They get a definite
      // finding, where NearMiss would stay silent unless the name resembled an expected one.
      bool unread = false;
      for (const format::UnreadChild& u : format::kUnreadChildren) {
        unread = unread || (u.record == recordName && u.entry == entryName &&
                            u.child == name);
      }
      if (unread) {
        Ignored(child.Get(), "tooltip-not-read",
                "\"" + name + "\" is not read under \"" + entryName + "\"");
      } else {
        NearMiss(child.Get(), name, names);
      }
    }
  }

  // One text the library serves.
  void Text(CVeskQRVTag1* tag, const std::string& name, std::size_t limit) {
    const std::string value = tag->GetValue();
    // Nothing else applies to an empty value, so the remaining checks are skipped.
    if (value.empty()) {
      Add(tag, Severity::kWarning, "text-empty",
          "\"" + name + "\" is empty; the host keeps its own text");
      return;
    }
    ControlCharacters(tag, name, value);
    long replaced = 0;
    // Limits count bytes in the host's code page, not in UTF-8, so the text is converted before it
    // is measured. A Japanese kana takes three bytes in UTF-8 but two in code page 932.
    const std::string hostText =
        Convert(value, VESK_CP_UTF8, m_codePage, &replaced);
    if (replaced > 0) {
      Add(tag, Severity::kWarning, "char-unrepresentable",
          std::to_string(replaced) + " character(s) of " + Quoted(value) +
              " cannot be written in code page " + std::to_string(m_codePage) +
              " and become \"?\"");
    }
    // Placed after the conversion, so a text without a limit is still checked for characters the
    // code page lacks.
    if (limit == 0) return;
    std::string expanded, cut;
    {
      // Both calls work on bytes of the host's code page, while the surrounding walk runs under
      // UTF-8. The Convert calls after the block name their pages themselves.
      CodePageScope host(m_codePage);
      expanded = vesk::ExpandLineBreaks(hostText);
      cut = vesk::LeftMultiByte(expanded, limit);
    }
    // Measured after ExpandLineBreaks, so the size compared is that of the expanded text, not of
    // the value in the file.
    if (expanded.size() <= limit) return;
    const std::string before = Convert(expanded, m_codePage, VESK_CP_UTF8);
    const std::string after = Convert(cut, m_codePage, VESK_CP_UTF8);
    const std::string limitText = std::to_string(limit);
    // The text is over the limit here; what remains is whether the cut shortened it. With a limit
    // of 10 and 14 bytes, a result of 9 bytes is reported as cut, and one still 14 bytes long as
    // over the limit.
    if (cut.size() < expanded.size()) {
      Finding& f = Add(tag, Severity::kWarning, "text-cut",
                       "\"" + name + "\" is cut to " +
                           std::to_string(cut.size()) + " bytes (limit " +
                           limitText + "): " + Quoted(before) + " becomes " +
                           Quoted(after));
      f.before = before;
      f.after = after;
    } else {
      Finding& f = Add(tag, Severity::kWarning, "text-over-limit",
                       "\"" + name + "\" stays " +
                           std::to_string(expanded.size()) +
                           " bytes, over its limit of " + limitText +
                           ", because the byte at the cut is not valid "
                           "there: " + Quoted(before));
      f.before = before;
      f.after = after;
    }
  }

  // A control character XML does not allow, written as the byte itself.
  // Both parsers let it through, so the host gets it; an XML tool a
  // translator opens the file with refuses the file.
  void ControlCharacters(CVeskQRVTag1* tag, const std::string& name,
                         const std::string& value) {
    int count = 0;
    unsigned first = 0;
    // Going byte by byte is sound in UTF-8, where values below 0x20 occur only as characters of
    // their own. Tab, line feed and carriage return are the three XML allows.
    for (char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
        // The count is compared before it rises, so `first` keeps the first offender only.
        if (count++ == 0) first = byte;
      }
    }
    if (count == 0) return;
    // The value is below 0x20, so the text is at most like "U+001F": six characters and the
    // terminator.
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", first);
    const bool one = count == 1;
    Add(tag, Severity::kWarning, "control-character",
        "\"" + name + "\" holds " +
            (one ? std::string("the control character ")
                 : std::to_string(count) + " control characters, the first ") +
            code + ", which XML does not allow; the host is handed " +
            (one ? "it as it stands: " : "them as they stand: ") +
            Quoted(value));
  }

  // An "ID" written in another case on an element whose ID is read.
  void IdAttribute(CVeskQRVTag1* tag) {
    std::vector<std::string> attributes;
    if (!VeskQRVGetAttrNames(tag, &attributes)) return;
    for (const std::string& attribute : attributes) {
      // "Id" and "id" are reported; an exact "ID" is left alone.
      if (attribute != "ID" && Folded(attribute) == "id") {
        Add(tag, Severity::kError, "name-mismatch",
            "attribute \"" + attribute +
                "\" is not read; the library reads \"ID\", with that case");
      }
    }
  }

  // Files the element's ID in `ids`; an ID filed before is replaced.
  void Duplicate(CVeskQRVTag1* tag, std::map<std::string, VeskQRVPosition>& ids,
                 const std::string& table) {
    IdAttribute(tag);
    const std::string id = tag->GetAttr("ID");
    const VeskQRVPosition at = PositionOf(tag);
    // emplace leaves an existing entry untouched and returns it, so `entry` still holds the
    // earlier position when the ID is already there.
    auto [entry, inserted] = ids.emplace(id, at);
    if (inserted) return;
    Finding& f = Add(tag, Severity::kError, "duplicate-id",
                     "ID " + Quoted(id) + " is used again in " + table +
                         "; this entry replaces the one at " +
                         Where(entry->second));
    f.related = entry->second;
    entry->second = at;
  }

  void NearMiss(CVeskQRVTag1* tag, const std::string& name,
                const std::vector<std::string_view>& expected) {
    // Both sides are folded, so "fontsize" is matched to an expected "FontSize". A name that
    // resembles none of the expected ones leaves no finding, and the first match ends the search.
    const std::string folded = Folded(name);
    for (std::string_view e : expected) {
      if (folded == Folded(e)) {
        Add(tag, Severity::kError, "name-mismatch",
            "element \"" + Escaped(name) + "\" is not read; the library reads \"" +
                std::string(e) + "\", with that case and no blanks");
        return;
      }
    }
  }

  Finding& Ignored(CVeskQRVTag1* tag, const char* code,
                   const std::string& message) {
    // Content the library skips is always filed as an error; the returned finding lets a caller
    // add the related position.
    return Add(tag, Severity::kError, code, message);
  }

  VeskQRVPosition PositionOf(CVeskQRVTag1* tag) {
    VeskQRVPosition at;
    VeskQRVGetTagPosition(tag, &at);
    return at;
  }

  Finding& Add(CVeskQRVTag1* tag, Severity severity, const char* code,
               const std::string& message) {
    return Add(PositionOf(tag), severity, code, message);
  }

  Finding& Add(VeskQRVPosition at, Severity severity, const char* code,
               const std::string& message) {
    // The reference returned points into the vector, and a later Add may move its elements.
    // Callers must finish filling in the finding before they add another.
    Finding& f = m_findings.emplace_back();
    f.file = m_file;
    f.at = at;
    f.severity = severity;
    f.code = code;
    f.message = message;
    return f;
  }

  std::string m_file;
  int m_codePage;
  FileEncoding m_encoding;
  std::unique_ptr<FileText> m_text;  // read when a finding needs its bytes
  std::vector<Finding> m_findings;
};

}  // namespace

std::vector<Finding> CheckFile(const std::string& path, int codePage) {
  // A fresh Checker for each call, so no findings or file text carry over between files.
  return Checker(path, codePage).Run();
}

Finding FileFinding(const std::string& file, Severity severity,
                    const char* code, std::string message) {
  // For findings about a file as a whole: the position and the before, after and related fields
  // keep their defaults.
  Finding f;
  f.file = file;
  f.severity = severity;
  f.code = code;
  f.message = std::move(message);
  return f;
}

const char* SeverityName(Severity severity) {
  // Any severity other than kError is named "warning", so a new one would need its own case here.
  return severity == Severity::kError ? "error" : "warning";
}

}  // namespace vesktool

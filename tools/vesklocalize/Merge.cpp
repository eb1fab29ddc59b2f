// merge: a translation brought up to date with its base. Parts are matched
// by key; what is added is copied from the base's own elements, so that it
// stands where the base has it; everything else of the translation is left
// as its bytes were.

#include "Merge.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "Exchange.h"

namespace vesktool {
namespace {

namespace format = vesk::format;
constexpr std::size_t npos = std::string::npos;

// Parts are matched at three levels: the record (or text section), the
// entry of a record, and the part itself.
std::string RecordIdentity(const ServedPart& p) {
  return std::string(p.part->record) + '\x1f' + p.record;
}

bool HasEntryElement(const ServedPart& p) {
  return p.part->place != format::Place::kRecordChild;
}

std::string EntryIdentity(const ServedPart& p) {
  // All control types share one table of IDs.
  const std::string table = p.part->place == format::Place::kControlChild
                                ? std::string("\x01control")
                                : std::string(p.part->entry);
  return RecordIdentity(p) + '\x1f' + table + '\x1f' + p.entry;
}

enum class Level { kRecord, kEntry, kValue };

std::string Identity(const ServedPart& p, Level level) {
  switch (level) {
    case Level::kRecord: return RecordIdentity(p);
    case Level::kEntry: return EntryIdentity(p);
    case Level::kValue: break;
  }
  return p.key;
}

// The identity of the element that holds the element of `p` at `level`.
std::string ParentIdentity(const ServedPart& p, Level level) {
  switch (level) {
    case Level::kRecord: return "";
    case Level::kEntry: return RecordIdentity(p);
    case Level::kValue: break;
  }
  return HasEntryElement(p) && p.part->place != format::Place::kSectionText
             ? EntryIdentity(p)
             : RecordIdentity(p);
}

// Where the elements of a part start in its file.
struct Places {
  std::size_t value = npos, entry = npos, record = npos;
  std::size_t At(Level level) const {
    return level == Level::kRecord ? record : level == Level::kEntry ? entry : value;
  }
};

Places Locate(const LoadedFile& file, const ServedPart& p) {
  Places at;
  at.value = ValueElement(file, p);
  if (at.value == npos) return at;
  std::size_t up = npos;
  switch (p.part->place) {
    case format::Place::kSectionText:
      at.entry = at.value;
      if (file.text.ParentOf(at.value, &up)) at.record = up;
      break;
    case format::Place::kRecordChild:
      if (file.text.ParentOf(at.value, &up)) at.record = up;
      break;
    case format::Place::kEntryChild:
    case format::Place::kControlChild:
      if (file.text.ParentOf(at.value, &up)) {
        at.entry = up;
        if (file.text.ParentOf(at.entry, &up)) at.record = up;
      }
      break;
  }
  return at;
}

// A text as it may stand in a comment: "--" cannot, nor a "-" at its end.
std::string CommentText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
    out += c;
  }
  if (!out.empty() && out.back() == '-') out += ' ';
  return out;
}

// `text` with its line ends made `lineEnd`, and the indentation `from` at
// the start of each line after the first made `to`.
std::string Relaid(std::string_view text, const std::string& lineEnd,
                   std::string_view from, const std::string& to) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += lineEnd;
    if (text.substr(i + 1, from.size()) == from) {
      out += to;
      i += from.size();
    }
  }
  return out;
}

// Where new elements go in the translation, and the text around each.
struct Spot {
  std::size_t at = npos;
  std::string lead, trail;
  std::string indent;  // the indentation of the new element's first line
};

class Merger {
 public:
  Merger(const LoadedFile& base, LoadedFile* translation,
         const std::map<std::string, std::string>& values)
      : m_base(base), m_t(*translation), m_text(translation->text),
        m_values(values) {
    m_tElements = m_t.elements;
    for (const ServedPart& p : m_t.served.parts) {
      const Places at = Locate(m_t, p);
      m_tKeys.emplace(p.key, at.value);
      if (at.record != npos) m_tElements[RecordIdentity(p)] = at.record;
      if (at.entry != npos && HasEntryElement(p)) {
        m_tElements[EntryIdentity(p)] = at.entry;
      }
      m_tElements[p.key] = at.value;
    }
    for (const ServedPart& p : m_base.served.parts) {
      m_baseIdentities.insert(p.key);
      m_baseIdentities.insert(RecordIdentity(p));
      if (HasEntryElement(p)) m_baseIdentities.insert(EntryIdentity(p));
      // The elements each element of the base holds directly, in the base's
      // order: a record in "LocalizeInfo" (""), an entry or a value in its
      // record, a value in its entry.
      const bool ownValue = !HasEntryElement(p) ||
                            p.part->place == format::Place::kSectionText;
      AddSibling("", RecordIdentity(p));
      AddSibling(RecordIdentity(p), ownValue ? p.key : EntryIdentity(p));
      if (!ownValue) AddSibling(EntryIdentity(p), p.key);
      const std::size_t value = ValueElement(m_base, p);
      if (value != npos) m_baseValues.emplace_back(value, &p);
    }
    std::stable_sort(m_baseValues.begin(), m_baseValues.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  void Obsolete(MergeCounts* counts) {
    std::set<std::size_t> done;
    for (const ServedPart& p : m_t.served.parts) {
      if (m_baseIdentities.count(p.key) != 0) continue;
      ++counts->obsolete;
      // The outermost element the base has nothing of goes whole.
      const Places at = Locate(m_t, p);
      std::size_t element = at.value;
      if (m_baseIdentities.count(RecordIdentity(p)) == 0) {
        element = at.record;
      } else if (HasEntryElement(p) &&
                 m_baseIdentities.count(EntryIdentity(p)) == 0) {
        element = at.entry;
      }
      SourceFile::Extent extent;
      if (element == npos || !done.insert(element).second ||
          !m_text.ElementAt(element, &extent)) {
        continue;
      }
      m_text.Replace(
          extent.begin, extent.end,
          "<!-- obsolete: " +
              CommentText(std::string_view(m_text.Text())
                              .substr(extent.begin, extent.end - extent.begin)) +
              " -->");
    }
  }

  void Add(const std::map<std::string, std::string>* only, MergeCounts* counts) {
    for (const ServedPart& p : m_base.served.parts) {
      if (p.Unset() && m_values.count(p.key) == 0) continue;
      if (only != nullptr && only->count(p.key) == 0) continue;
      if (m_tKeys.count(p.key) != 0 || m_added.count(p.key) != 0) continue;
      Level level = Level::kValue;
      if (!Has(RecordIdentity(p))) {
        level = Level::kRecord;
      } else if (HasEntryElement(p) &&
                 p.part->place != format::Place::kSectionText &&
                 !Has(EntryIdentity(p))) {
        level = Level::kEntry;
      }
      const Places at = Locate(m_base, p);
      const std::size_t element = at.At(level);
      if (element == npos) continue;
      Spot spot = Where(p, level);
      if (spot.at == npos) continue;
      std::string copy = Copy(element, counts);
      copy = Relaid(copy, m_text.LineEnd(), m_base.text.IndentBefore(element),
                    spot.indent);
      m_text.Replace(spot.at, spot.at,
                     m_text.WithReferences(spot.lead + copy + spot.trail));
      m_inserted[Identity(p, level)] = spot;
    }
    for (const auto& [at, closer] : m_closers) m_text.Replace(at, at, closer);
  }

 private:
  bool Has(const std::string& identity) const {
    return m_tElements.count(identity) != 0 || m_inserted.count(identity) != 0;
  }

  // The base's element at `begin`, its parts given the texts they get.
  std::string Copy(std::size_t begin, MergeCounts* counts) {
    SourceFile::Extent element;
    m_base.text.ElementAt(begin, &element);
    struct Cut {
      std::size_t begin, end;
      std::string text;
    };
    std::vector<Cut> cuts;
    // The base's parts whose values stand inside the element.
    auto inside = std::lower_bound(
        m_baseValues.begin(), m_baseValues.end(), element.begin,
        [](const auto& v, std::size_t at) { return v.first < at; });
    for (; inside != m_baseValues.end() && inside->first < element.end; ++inside) {
      const std::size_t value = inside->first;
      const ServedPart& p = *inside->second;
      SourceFile::Extent extent;
      if (!m_base.text.ElementAt(value, &extent) || extent.selfClosing) {
        continue;
      }
      auto given = m_values.find(p.key);
      if (given == m_values.end() && p.Unset()) continue;
      m_added.insert(p.key);
      ++counts->added;
      cuts.push_back({extent.contentBegin, extent.contentEnd,
                      given != m_values.end()
                          ? XmlEscaped(FromExchange(*p.part, given->second))
                          : "<!-- untranslated: " + CommentText(p.raw) + " -->"});
    }
    std::string copy =
        m_base.text.Text().substr(element.begin, element.end - element.begin);
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.begin > b.begin; });
    for (const Cut& c : cuts) {
      copy.replace(c.begin - element.begin, c.end - c.begin, c.text);
    }
    return copy;
  }

  // Where the element of `p` at `level` goes: after the nearest element
  // before it in the base that the translation has, else before the
  // nearest after it, else at the end of its parent.
  Spot Where(const ServedPart& p, Level level) {
    const std::string parent = ParentIdentity(p, level);
    const std::string self = Identity(p, level);
    static const Siblings kNone;
    const auto held = m_siblings.find(parent);
    const Siblings& family = held != m_siblings.end() ? held->second : kNone;
    const std::vector<std::string>& siblings = family.order;
    const auto position = family.index.find(self);
    const auto me = position != family.index.end()
                        ? siblings.begin() + static_cast<std::ptrdiff_t>(position->second)
                        : siblings.end();
    const std::string& lineEnd = m_text.LineEnd();
    for (auto s = std::make_reverse_iterator(me); s != siblings.rend(); ++s) {
      auto inserted = m_inserted.find(*s);
      if (inserted != m_inserted.end()) return inserted->second;
      auto found = m_tElements.find(*s);
      SourceFile::Extent extent;
      if (found == m_tElements.end() || !m_text.ElementAt(found->second, &extent)) {
        continue;
      }
      Spot spot;
      spot.at = extent.end;
      if (OnOwnLine(found->second)) {
        spot.indent = m_text.IndentBefore(found->second);
        spot.lead = lineEnd + spot.indent;
      }
      return spot;
    }
    for (auto s = me == siblings.end() ? me : me + 1; s != siblings.end(); ++s) {
      auto found = m_tElements.find(*s);
      if (found == m_tElements.end()) continue;
      Spot spot;
      spot.at = found->second;
      if (OnOwnLine(found->second)) {
        spot.indent = m_text.IndentBefore(found->second);
        spot.trail = lineEnd + spot.indent;
      }
      return spot;
    }
    // The first of its kind: at the end of the parent.
    std::size_t holder = m_t.info;
    if (!parent.empty()) {
      auto found = m_tElements.find(parent);
      if (found == m_tElements.end()) return {};
      holder = found->second;
    }
    SourceFile::Extent extent;
    if (holder == npos || !m_text.ElementAt(holder, &extent)) return {};
    const std::string outer = m_text.IndentBefore(holder);
    Spot spot;
    if (extent.selfClosing) {
      // <Dialog ID="x"/> becomes <Dialog ID="x">...</Dialog>.
      const std::string& t = m_text.Text();
      std::size_t nameEnd = holder + 1;
      while (nameEnd < t.size() && t[nameEnd] != '/' && t[nameEnd] != '>' &&
             t[nameEnd] != ' ' && t[nameEnd] != '\t' && t[nameEnd] != '\r' &&
             t[nameEnd] != '\n') {
        ++nameEnd;
      }
      m_text.Replace(extent.end - 2, extent.end, ">");
      spot.at = extent.end;
      spot.indent = outer + "  ";
      spot.lead = lineEnd + spot.indent;
      m_closers.emplace_back(
          extent.end, lineEnd + outer + "</" +
                          t.substr(holder + 1, nameEnd - holder - 1) + ">");
      return spot;
    }
    spot.at = extent.contentEnd;
    if (OnOwnLine(extent.contentEnd)) {
      spot.indent = m_text.IndentBefore(extent.contentEnd) + "  ";
      spot.lead = "  ";
      spot.trail = lineEnd + m_text.IndentBefore(extent.contentEnd);
    }
    return spot;
  }

  void AddSibling(const std::string& parent, const std::string& child) {
    Siblings& family = m_siblings[parent];
    if (family.index.emplace(child, family.order.size()).second) {
      family.order.push_back(child);
    }
  }

  // Whether only white space stands before `offset` on its line.
  bool OnOwnLine(std::size_t offset) const {
    const std::string& t = m_text.Text();
    std::size_t i = offset;
    while (i > 0 && (t[i - 1] == ' ' || t[i - 1] == '\t')) --i;
    return i == 0 || t[i - 1] == '\n' || t[i - 1] == '\r';
  }

  const LoadedFile& m_base;
  LoadedFile& m_t;
  SourceFile& m_text;
  const std::map<std::string, std::string>& m_values;
  std::map<std::string, std::size_t> m_tKeys;
  std::map<std::string, std::size_t> m_tElements;  // identity -> start
  std::set<std::string> m_baseIdentities;
  // The identities of the elements directly in each element of the base.
  struct Siblings {
    std::vector<std::string> order;
    std::unordered_map<std::string, std::size_t> index;
  };
  std::map<std::string, Siblings> m_siblings;
  // Where each served part's value stands in the base, by offset.
  std::vector<std::pair<std::size_t, const ServedPart*>> m_baseValues;
  std::map<std::string, Spot> m_inserted;  // identity -> where it went
  std::set<std::string> m_added;           // keys
  std::vector<std::pair<std::size_t, std::string>> m_closers;
};

// Files under their identities the records (and text sections) and the
// entries the library reads, as it reads them: the last of an ID, the first
// text section of a name. Records and entries without parts count too, so
// that a part added to one goes inside it.
void IndexElements(CVeskQRVTag1* info, LoadedFile* file) {
  auto start = [&](CVeskQRVTag1* tag) {
    VeskQRVPosition at;
    return VeskQRVGetTagPosition(tag, &at) ? file->text.OffsetOf(at) : npos;
  };
  for (TagRef& record : Children(info)) {
    const std::string name = record->GetName();
    if (!format::IsRecord(name)) continue;
    const bool section = format::IsTextSection(name);
    const std::string id = section ? "" : record->GetAttr("ID");
    const std::string identity = name + '\x1f' + id;
    if (section) {
      if (!file->elements.emplace(identity, start(record.Get())).second) continue;
    } else {
      file->elements[identity] = start(record.Get());
    }
    if (section) continue;  // its entries are its parts
    for (TagRef& entry : Children(record.Get())) {
      const std::string element = entry->GetName();
      std::string table;
      for (const format::Part& part : format::kParts) {
        if (part.record != name) continue;
        if (part.place == format::Place::kEntryChild && part.entry == element) {
          table = element;
        } else if (part.place == format::Place::kControlChild &&
                   vesk::FindControlType(element) != nullptr) {
          table = "\x01control";
        }
      }
      if (table.empty()) continue;
      file->elements[identity + '\x1f' + table + '\x1f' + entry->GetAttr("ID")] =
          start(entry.Get());
    }
  }
}

}  // namespace

std::size_t ValueElement(const LoadedFile& file, const ServedPart& part) {
  return file.text.OffsetOf(part.at);
}

int LoadForEditing(const std::string& path, int codePage, LoadedFile* out) {
  std::string error;
  const std::string reason = UnreadableReason(path);
  if (!reason.empty()) {
    PrintError("vesklocalize: cannot read " + path + ": " + reason + "\n");
    return kExitUsage;
  }
  out->served = Serve(path, codePage);
  if (!out->served.error.empty()) {
    PrintError("vesklocalize: the library does not load " + path + ": " +
               ErrorWithMeaning(out->served.error) +
               "; `vesklocalize check` says why\n");
    return kExitFindings;
  }
  if (!out->text.Load(path, &error)) {
    PrintError("vesklocalize: cannot read " + path + ": " + error + "\n");
    return kExitFindings;
  }
  CodePageScope utf8(VESK_CP_UTF8);
  OpenedFile opened = OpenWithPositions(path);
  if (opened.loaded) {
    TagRef info = FirstChild(opened.root.Get(),
                             std::string(format::kInfoElement).c_str());
    VeskQRVPosition at;
    if (info && VeskQRVGetTagPosition(info.Get(), &at)) {
      out->info = out->text.OffsetOf(at);
      IndexElements(info.Get(), out);
    }
  }
  return kExitClean;
}

int LoadBoth(const std::string& basePath, LoadedFile* base,
             const std::string& translationPath, LoadedFile* translation) {
  const int status = LoadForEditing(basePath, VESK_CP_UTF8, base);
  return status != kExitClean
             ? status
             : LoadForEditing(translationPath, VESK_CP_UTF8, translation);
}

MergeCounts MergeInto(const LoadedFile& base, LoadedFile* translation,
                      bool obsolete,
                      const std::map<std::string, std::string>& values,
                      const std::map<std::string, std::string>* only) {
  MergeCounts counts;
  Merger merger(base, translation, values);
  if (obsolete) merger.Obsolete(&counts);
  std::set<std::string> baseKeys;
  for (const ServedPart& p : base.served.parts) baseKeys.insert(p.key);
  for (const ServedPart& p : translation->served.parts) {
    if (baseKeys.count(p.key) != 0) ++counts.kept;
  }
  merger.Add(only, &counts);
  return counts;
}

}  // namespace vesktool

namespace vesktool {

int RunMerge(const std::string& basePath, const std::string& translationPath,
             const std::string& output) {
  LoadedFile base, translation;
  if (const int status = LoadBoth(basePath, &base, translationPath, &translation);
      status != kExitClean) {
    return status;
  }
  const MergeCounts counts = MergeInto(base, &translation, true, {}, nullptr);
  std::string error;
  if (!WriteOutput(output, translation.text.Result(), &error)) {
    PrintError("vesklocalize merge: cannot write " + output + ": " + error +
               "\n");
    return kExitUsage;
  }
  PrintError("vesklocalize merge: " + std::to_string(counts.added) +
             " added, " + std::to_string(counts.obsolete) + " obsolete, " +
             std::to_string(counts.kept) + " kept\n");
  return kExitClean;
}

}  // namespace vesktool

// What the library serves: the tag reader finds the parts the format table
// names, the library answers for each. One pass over each element's
// children, so that a walk costs in proportion to the file.

#include "Served.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "FileEncoding.h"

namespace vesktool {
namespace {

namespace format = vesk::format;

// For each child of a list, whether it is the one of its ID that the library
// keeps: the last. `group` names the table the child files into ("" for a
// child that files nowhere).
template <class GroupOf>
std::vector<bool> LastOfEachId(const std::vector<TagRef>& children,
                               GroupOf group) {
  std::vector<bool> last(children.size(), false);
  std::unordered_map<std::string, std::size_t> lastIndex;
  lastIndex.reserve(children.size());
  std::string key;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const std::string_view g = group(children[i].Get());
    if (g.empty()) continue;
    key.assign(g);
    key += '\0';
    key += children[i]->GetAttr("ID");
    auto [slot, inserted] = lastIndex.try_emplace(key, i);
    if (!inserted) {
      last[slot->second] = false;
      slot->second = i;
    }
    last[i] = true;
  }
  return last;
}

class Collector {
 public:
  Collector(ServedFile* file, const FileText& text)
      : m_file(file), m_text(text) {}

  void Walk(CVeskQRVTag1* info) {
    std::vector<TagRef> children = Children(info);
    // Room for the parts of a file of typical records, so that the list
    // does not grow by copying.
    m_file->parts.reserve(children.size() * 4);
    const std::vector<bool> last =
        LastOfEachId(children, [](CVeskQRVTag1* tag) -> std::string_view {
          const std::string name = tag->GetName();
          for (const format::Part& part : format::kParts) {
            if (part.record == name) {
              return format::IsTextSection(part.record) ? "" : part.record;
            }
          }
          return "";
        });
    std::vector<std::string> sectionsSeen;
    for (std::size_t i = 0; i < children.size(); ++i) {
      CVeskQRVTag1* tag = children[i].Get();
      const std::string name = tag->GetName();
      if (format::IsTextSection(name)) {
        if (std::find(sectionsSeen.begin(), sectionsSeen.end(), name) !=
            sectionsSeen.end()) {
          continue;  // only the first section of a name is read
        }
        sectionsSeen.push_back(name);
        Record(tag, name, "");
      } else if (last[i]) {
        Record(tag, name, tag->GetAttr("ID"));
      }
    }
  }

 private:
  // The parts of one record element (or text section).
  void Record(CVeskQRVTag1* record, const std::string& name,
              const std::string& id) {
    std::vector<TagRef> children = Children(record);
    const std::vector<bool> last =
        LastOfEachId(children, [&](CVeskQRVTag1* tag) -> std::string_view {
          const std::string child = tag->GetName();
          if (format::HoldsControls(name) && vesk::FindControlType(child) != nullptr) {
            return "\x01control";  // all types share one table
          }
          for (const format::Part& part : format::kParts) {
            if (part.record == name && part.entry == child) return part.entry;
          }
          return "";
        });
    std::vector<std::string_view> ownSeen;
    for (std::size_t i = 0; i < children.size(); ++i) {
      CVeskQRVTag1* tag = children[i].Get();
      const std::string child = tag->GetName();
      const vesk::ControlType* type =
          format::HoldsControls(name) ? vesk::FindControlType(child) : nullptr;
      for (const format::Part& part : format::kParts) {
        if (part.record != name) continue;
        switch (part.place) {
          case format::Place::kRecordChild:
            if (part.child == child &&
                std::find(ownSeen.begin(), ownSeen.end(), part.child) ==
                    ownSeen.end()) {
              ownSeen.push_back(part.child);
              Emit(part, id, "", child, tag);
            }
            break;
          case format::Place::kSectionText:
            if (part.entry == child && last[i]) {
              Emit(part, "", tag->GetAttr("ID"), child, tag);
            }
            break;
          case format::Place::kEntryChild:
          case format::Place::kControlChild:
            break;  // below, once for the entry
        }
      }
      if (last[i]) Entry(tag, name, id, child, type);
    }
  }

  // The parts of one entry of a record, in the order the file writes them:
  // of each child the first, where the format table places a part.
  void Entry(CVeskQRVTag1* entry, const std::string& record,
             const std::string& recordId, const std::string& element,
             const vesk::ControlType* type) {
    std::vector<const format::Part*> parts;
    for (const format::Part& part : format::kParts) {
      if (part.record != record) continue;
      if ((part.place == format::Place::kEntryChild && part.entry == element) ||
          (part.place == format::Place::kControlChild && type != nullptr &&
           (type->fields & part.field) != 0)) {
        parts.push_back(&part);
      }
    }
    if (parts.empty()) return;
    const std::string entryId = entry->GetAttr("ID");
    for (TagRef& child : Children(entry)) {
      const std::string name = child->GetName();
      for (const format::Part*& part : parts) {
        if (part != nullptr && part->child == name) {
          Emit(*part, recordId, entryId, element, child.Get());
          part = nullptr;  // only the first child of a name is read
        }
      }
    }
  }

  void Emit(const format::Part& part, const std::string& record,
            const std::string& entry, const std::string& element,
            CVeskQRVTag1* value) {
    ServedPart& p = m_file->parts.emplace_back();
    p.part = &part;
    p.record = record;
    p.entry = entry;
    p.element = element;
    p.key = format::KeyPath(part, KeyId(record), KeyId(entry));
    VeskQRVGetTagPosition(value, &p.at);
    m_text.ValueSpan(p.at, &p.valueBegin, &p.valueEnd);
    p.raw = value->GetValue();
  }

  ServedFile* m_file;
  const FileText& m_text;
};

}  // namespace

const std::vector<std::string>& SectionOrder() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> kinds;
    for (const format::Part& part : format::kParts) {
      if (std::find(kinds.begin(), kinds.end(), part.kind) == kinds.end()) {
        kinds.emplace_back(part.kind);
      }
    }
    return kinds;
  }();
  return order;
}

std::string KeyId(std::string_view id) {
  std::string out;
  for (char c : Escaped(id)) {
    if (c == '[' || c == ']') out += '\\';
    out += c;
  }
  return out;
}

std::string Describe(const ServedPart& p) {
  const format::Part& part = *p.part;
  std::string text(part.recordNoun);
  if (format::HasRecordId(part)) text += " " + p.record;
  if (format::HasEntry(part)) {
    std::string noun(part.entryNoun);
    if (part.place == format::Place::kControlChild) {
      for (char c : p.element) {
        noun += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
    text += noun.empty() ? ", " + p.entry : ", " + noun + " " + p.entry;
  }
  return text + ", " + std::string(part.childNoun);
}

std::string AskLibrary(const ServedFile& file, const format::Part& part,
                       std::string_view record, std::string_view entry) {
  const std::string r = Convert(record, VESK_CP_UTF8, file.codePage);
  const std::string e = Convert(entry, VESK_CP_UTF8, file.codePage);
  return Convert(part.serve(file.root.Get(), r.c_str(), e.c_str()),
                 file.codePage, VESK_CP_UTF8);
}

std::vector<const ServedPart*> ByKey(const ServedFile& file) {
  std::vector<const ServedPart*> sorted;
  sorted.reserve(file.parts.size());
  for (const ServedPart& p : file.parts) sorted.push_back(&p);
  std::sort(sorted.begin(), sorted.end(),
            [](const ServedPart* a, const ServedPart* b) { return a->key < b->key; });
  return sorted;
}

ServedFile Serve(const std::string& path, int codePage) {
  ServedFile served;
  served.codePage = codePage;
  {
    // The walk reads names, IDs and values in UTF-8. It runs before the
    // library loads, so that the document it walks is gone by then: the two
    // never take their memory at once.
    CodePageScope utf8(VESK_CP_UTF8);
    OpenedFile opened = OpenWithPositions(path);
    TagRef info;
    if (opened.loaded) {
      info = FirstChild(opened.root.Get(), std::string(format::kInfoElement).c_str());
    }
    if (info) {
      FileText text(path);
      Collector(&served, text).Walk(info.Get());
    }
  }
  CodePageScope host(codePage);
  served.root.Reset(new CVeskLocalizeInfo1);
  if (!served.root->Initialize(path.c_str())) {
    const VeskErrorInfo& error = served.root->GetVeskErrorInfo();
    served.error =
        error.code + " " + Convert(error.message, codePage, VESK_CP_UTF8);
    served.parts.clear();
    return served;
  }
  for (ServedPart& p : served.parts) {
    p.served = AskLibrary(served, *p.part, p.record, p.entry);
  }
  return served;
}

}  // namespace vesktool

// The reader's tags: the rules for names, values and children, above the
// parsed tree.
//
// Walking a section means asking for its count and then for every index in
// turn, so a tag indexes its children the first time an index beyond the
// first is needed: each later request is O(1), and the walk is linear.

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "VeskQRVTagImpl.h"

namespace vesk::qrv {
namespace {

XmlNode FirstElement(XmlNode parent) { return parent.FirstElement(); }

XmlNode NextElement(XmlNode node) { return node.NextElement(); }

// `name` is NUL-terminated: a name from the caller or from ToContent.
XmlNode FirstNamed(XmlNode parent, std::string_view name) {
  return parent.FirstElement(name.data());
}

// An element's own text: its text children joined, in document order.
std::string OwnText(XmlNode element) {
  XmlNode child = element.FirstChild();
  while (!child.IsNull() && child.Kind() != NodeKind::kText) {
    child = child.NextSibling();
  }
  if (child.IsNull()) return std::string();
  std::string text(child.Text());
  for (child = child.NextSibling(); !child.IsNull();
       child = child.NextSibling()) {
    if (child.Kind() == NodeKind::kText) text += child.Text();
  }
  return text;
}

// The element children of one tag, all of them and by name, built on first
// need. A list is kept only once it is complete: if memory runs out while
// one is built, the index stays as it was, and the next request builds the
// list again rather than answering from half of it.
class ChildIndex {
 public:
  const std::vector<XmlNode>& All(XmlNode parent) {
    if (!m_allBuilt) {
      std::vector<XmlNode> all;
      for (XmlNode c = FirstElement(parent); !c.IsNull(); c = NextElement(c)) {
        all.push_back(c);
      }
      m_all = std::move(all);
      m_allBuilt = true;
    }
    return m_all;
  }

  const std::vector<XmlNode>& Named(XmlNode parent, std::string_view name) {
    for (const Group& group : m_named) {
      if (group.name == name) return group.nodes;
    }
    Group group;
    group.name.assign(name);
    for (XmlNode c = parent.FirstElement(group.name.c_str()); !c.IsNull();
         c = c.NextElement(group.name.c_str())) {
      group.nodes.push_back(c);
    }
    return m_named.emplace_back(std::move(group)).nodes;
  }

 private:
  struct Group {
    std::string name;
    std::vector<XmlNode> nodes;
  };
  bool m_allBuilt = false;
  std::vector<XmlNode> m_all;
  std::vector<Group> m_named;  // a tag is asked for few distinct names
};

class Tag;

// A walk over a section releases each child's tag just before it asks for
// the next, so one released tag is kept, per thread, and handed out again
// instead of a new allocation for every child. A kept tag holds no
// document.
class SpareTag {
 public:
  ~SpareTag();
  Tag* Take() noexcept {
    Tag* tag = m_tag;
    m_tag = nullptr;
    return tag;
  }
  // Keeps `tag`, or returns false when one is kept already.
  bool Keep(Tag* tag) noexcept {
    if (m_tag != nullptr) return false;
    m_tag = tag;
    return true;
  }

 private:
  Tag* m_tag = nullptr;
};

thread_local SpareTag t_spare;

class Tag final : public CVeskQRVTag1 {
 public:
  Tag(DocumentData* data, XmlNode node) noexcept { Attach(data, node); }
  ~Tag() override {
    if (m_data != nullptr) m_data->Release();
  }

  // The count is the tag's own, so that the last Release can keep the tag
  // for reuse instead of destroying it.
  unsigned long AddRef() override { return ++m_refs; }
  unsigned long Release() override {
    const unsigned long count = --m_refs;
    if (count == 0) Detach();
    return count;
  }

  // Makes a new or kept tag the one reference to `node` of `data`.
  void Attach(DocumentData* data, XmlNode node) noexcept {
    m_refs = 1;
    m_data = data;
    m_node = node;
    m_data->AddRef();
  }

  std::string GetName() override { return m_data->ToHost(std::string_view(m_node.Name())); }

  std::string GetValue() override { return m_data->ToHost(OwnText(m_node)); }

  std::string GetAttr(const char* name) override {
    if (name == nullptr) return std::string();
    // The view is `name` itself or the scratch string: NUL-terminated.
    std::string scratch;
    const char* value = m_node.Attribute(m_data->ToContent(name, &scratch).data());
    return value != nullptr ? m_data->ToHost(std::string_view(value)) : std::string();
  }

  int GetTag(const char* name, CVeskQRVTag1** out) override {
    return GetTag(name, 0, out);
  }

  int GetTag(const char* name, int index, CVeskQRVTag1** out) override {
    return Hand(Child(name, index), out);
  }

  int GetTag(int index, CVeskQRVTag1** out) override {
    if (index < 0) return 0;
    const std::vector<XmlNode>& all = Index().All(m_node);
    if (static_cast<std::size_t>(index) >= all.size()) return 0;
    return Hand(all[static_cast<std::size_t>(index)], out);
  }

  int GetTagCount(const char* name) override {
    if (name == nullptr) return static_cast<int>(Index().All(m_node).size());
    std::string scratch;
    return static_cast<int>(
        Index().Named(m_node, m_data->ToContent(name, &scratch)).size());
  }

  std::string GetTagValue(const char* name, int index) override {
    XmlNode child = Child(name, index);
    return child.IsNull() ? std::string() : m_data->ToHost(OwnText(child));
  }

  int IsTagExist(const char* name, int index) override {
    return Child(name, index).IsNull() ? 0 : 1;
  }

  DocumentData* Data() const noexcept { return m_data; }
  XmlNode Node() const noexcept { return m_node; }

 private:
  ChildIndex& Index() {
    if (!m_index) m_index = std::make_unique<ChildIndex>();
    return *m_index;
  }

  // The index-th child named `name`, or a null node.
  XmlNode Child(const char* name, int index) {
    if (name == nullptr || index < 0) return XmlNode();
    std::string scratch;
    std::string_view key = m_data->ToContent(name, &scratch);
    if (index == 0 && !m_index) return FirstNamed(m_node, key);
    const std::vector<XmlNode>& nodes = Index().Named(m_node, key);
    if (static_cast<std::size_t>(index) >= nodes.size()) return XmlNode();
    return nodes[static_cast<std::size_t>(index)];
  }

  // The last reference is gone: the tag lets go of its document and its
  // index, and is kept for reuse or destroyed.
  void Detach() noexcept {
    m_index.reset();
    DocumentData* data = m_data;
    m_data = nullptr;
    data->Release();
    if (!t_spare.Keep(this)) delete this;
  }

  int Hand(XmlNode node, CVeskQRVTag1** out) {
    if (node.IsNull() || out == nullptr) return 0;
    CVeskQRVTag1* tag = NewTag(m_data, node);
    if (tag == nullptr) return 0;
    *out = tag;
    return 1;
  }

  unsigned long m_refs = 1;
  DocumentData* m_data = nullptr;
  XmlNode m_node;
  std::unique_ptr<ChildIndex> m_index;
};

SpareTag::~SpareTag() { delete m_tag; }

}  // namespace

CVeskQRVTag1* NewTag(DocumentData* data, XmlNode node) {
  if (node.IsNull()) return nullptr;
  if (Tag* kept = t_spare.Take()) {
    kept->Attach(data, node);
    return kept;
  }
  return new (std::nothrow) Tag(data, node);
}

bool InspectTag(CVeskQRVTag1* tag, DocumentData** data, XmlNode* node) {
  auto* own = dynamic_cast<Tag*>(tag);
  if (own == nullptr) return false;
  *data = own->Data();
  *node = own->Node();
  return true;
}

}  // namespace vesk::qrv

CVeskQRVTag1::~CVeskQRVTag1() = default;

// FakeTag.h: an element tree held in memory that stands where the tag
// reader's tags stand. It serves the bytes it was given exactly as given (no
// decoding, no code page), can make GetTag fail for a chosen child, and
// tells whether every reference it handed out has come back.

#ifndef VESK_TESTS_FAKE_TAG_H_
#define VESK_TESTS_FAKE_TAG_H_

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "VeskQRV.h"

namespace vesk::test {

// The description of one element.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::string value;
  std::vector<Element> children;
};

// An element with children; `id` (when not null) is its "ID" attribute.
inline Element E(std::string name, const char* id,
                 std::vector<Element> children = {}) {
  Element e{std::move(name), {}, {}, std::move(children)};
  if (id != nullptr) e.attrs.emplace_back("ID", id);
  return e;
}

// An element without attributes that holds only the text `value`.
inline Element V(std::string name, std::string value) {
  return Element{std::move(name), {}, std::move(value), {}};
}

class FakeTag final : public CVeskQRVTag1 {
 public:
  // A tree built from `e`; the caller owns its one reference.
  static FakeTag* Build(const Element& e) {
    auto* tag = new FakeTag;
    tag->m_name = e.name;
    tag->m_attrs = e.attrs;
    tag->m_value = e.value;
    for (const Element& child : e.children) {
      tag->m_children.push_back(Build(child));
    }
    return tag;
  }

  ~FakeTag() override {
    for (FakeTag* child : m_children) child->Release();
  }

  // Makes GetTag fail for the index-th child named `name`, or for the
  // index-th child of any name (GetTag(index, ...)) when `name` is null.
  // GetTagCount still counts that child.
  void FailGetTag(const char* name, int index) {
    m_failures.push_back({name != nullptr, name != nullptr ? name : "", index});
  }

  // Makes GetTagValue(name, ...) on this tag throw std::bad_alloc, as the
  // string class does when memory runs out.
  void ThrowOnValue(const char* name) { m_throwOn = name; }

  // The index-th child named `name`, for setting failures deeper in the
  // tree; null when there is none. No reference is handed out.
  FakeTag* Child(const std::string& name, int index = 0) const {
    return Find(name.c_str(), index);
  }

  // True when every reference handed out by this tag and its descendants
  // has been released again.
  bool Balanced() const {
    if (m_handedOut != 0) return false;
    for (const FakeTag* child : m_children) {
      if (!child->Balanced()) return false;
    }
    return true;
  }

  unsigned long AddRef() override {
    ++m_handedOut;
    return CVeskQRVTag1::AddRef();
  }

  unsigned long Release() override {
    --m_handedOut;
    return CVeskQRVTag1::Release();
  }

  std::string GetName() override { return m_name; }
  std::string GetValue() override { return m_value; }

  std::string GetAttr(const char* name) override {
    for (const auto& [key, value] : m_attrs) {
      if (key == name) return value;
    }
    return std::string();
  }

  int GetTag(const char* name, CVeskQRVTag1** out) override {
    return GetTag(name, 0, out);
  }

  int GetTag(const char* name, int index, CVeskQRVTag1** out) override {
    return HandOut(Find(name, index), Fails(name, index), out);
  }

  int GetTag(int index, CVeskQRVTag1** out) override {
    return HandOut(Find(nullptr, index), Fails(nullptr, index), out);
  }

  int GetTagCount(const char* name) override {
    int count = 0;
    for (const FakeTag* child : m_children) {
      if (name == nullptr || child->m_name == name) ++count;
    }
    return count;
  }

  std::string GetTagValue(const char* name, int index) override {
    if (!m_throwOn.empty() && m_throwOn == name) throw std::bad_alloc();
    const FakeTag* child = Find(name, index);
    return child != nullptr ? child->m_value : std::string();
  }

  int IsTagExist(const char* name, int index) override {
    return Find(name, index) != nullptr ? 1 : 0;
  }

 private:
  FakeTag() = default;

  FakeTag* Find(const char* name, int index) const {
    for (FakeTag* child : m_children) {
      if ((name == nullptr || child->m_name == name) && index-- == 0) {
        return child;
      }
    }
    return nullptr;
  }

  struct Failure {
    bool named;
    std::string name;
    int index;
  };

  bool Fails(const char* name, int index) const {
    for (const Failure& f : m_failures) {
      if (f.index == index && f.named == (name != nullptr) &&
          (name == nullptr || f.name == name)) {
        return true;
      }
    }
    return false;
  }

  static int HandOut(FakeTag* child, bool fail, CVeskQRVTag1** out) {
    if (child == nullptr || fail) return 0;
    child->AddRef();
    *out = child;
    return 1;
  }

  std::string m_name;
  std::vector<std::pair<std::string, std::string>> m_attrs;
  std::string m_value;
  std::vector<FakeTag*> m_children;
  std::vector<Failure> m_failures;
  std::string m_throwOn;
  long m_handedOut = 0;
};

// Holds a built tree for one test.
inline VeskRef<FakeTag> Tree(const Element& e) {
  return VeskRef<FakeTag>(FakeTag::Build(e));
}

}  // namespace vesk::test

#endif  // VESK_TESTS_FAKE_TAG_H_

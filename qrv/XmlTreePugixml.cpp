// The pugixml back end of XmlTree.

#include <bit>
#include <new>
#include <type_traits>

#include <pugixml.hpp>

#include "XmlTree.h"

namespace vesk::qrv {
namespace {

// pugixml's handles are one pointer to the node (or attribute) they stand
// for, null for none, and every member function of theirs is a call into
// the library, their constructors and tests for null included. An XmlNode
// keeps that pointer, so handles go back and forth as the bits they are,
// and null tests look at the pointer, without a call.
static_assert(std::is_trivially_copyable_v<pugi::xml_node> &&
              sizeof(pugi::xml_node) == sizeof(void*));
static_assert(std::is_trivially_copyable_v<pugi::xml_attribute> &&
              sizeof(pugi::xml_attribute) == sizeof(void*));

pugi::xml_node ToPugi(void* node) { return std::bit_cast<pugi::xml_node>(node); }

void* Bits(pugi::xml_node node) { return std::bit_cast<void*>(node); }

XmlNode FromPugi(pugi::xml_node node) { return XmlNode(Bits(node)); }

bool Missing(pugi::xml_node node) { return Bits(node) == nullptr; }

bool Missing(pugi::xml_attribute attribute) {
  return std::bit_cast<void*>(attribute) == nullptr;
}

// Text and CDATA are kept as written; a text of white space alone is kept
// where it is the element's only content (a value of one blank is one
// blank). Line ends are normalised and entities decoded as XML requires.
// Document type declarations are skipped, never expanded.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes |
                                   pugi::parse_wconv_attribute |
                                   pugi::parse_eol | pugi::parse_ws_pcdata_single;

// XML allows one element at the top of a document, and no text beside it.
// pugixml reads a forest; refuse it. On failure, *offset is where the
// offending node starts.
bool HasOneDocumentElement(const pugi::xml_document& document,
                           std::ptrdiff_t* offset) {
  int elements = 0;
  for (pugi::xml_node node = document.first_child(); node;
       node = node.next_sibling()) {
    const pugi::xml_node_type type = node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata ||
        (type == pugi::node_element && ++elements > 1)) {
      *offset = node.offset_debug();
      return false;
    }
  }
  *offset = 0;
  return elements == 1;
}

}  // namespace

NodeKind XmlNode::Kind() const noexcept {
  switch (ToPugi(m_node).type()) {
    case pugi::node_element: return NodeKind::kElement;
    case pugi::node_pcdata:
    case pugi::node_cdata: return NodeKind::kText;
    default: return NodeKind::kOther;  // kParseOptions keeps no other kind
  }
}

const char* XmlNode::Name() const noexcept { return ToPugi(m_node).name(); }

const char* XmlNode::Text() const noexcept { return ToPugi(m_node).value(); }

XmlNode XmlNode::FirstChild() const noexcept {
  return FromPugi(ToPugi(m_node).first_child());
}

XmlNode XmlNode::NextSibling() const noexcept {
  return FromPugi(ToPugi(m_node).next_sibling());
}

namespace {

// `node` itself when it is an element, else the next element after it.
XmlNode ElementFrom(pugi::xml_node node) {
  while (!Missing(node) && node.type() != pugi::node_element) {
    node = node.next_sibling();
  }
  return FromPugi(node);
}

// Likewise for elements named `name`; only elements carry names in the
// trees we parse, the type check keeps it so.
XmlNode ElementFrom(pugi::xml_node node, const char* name) {
  while (!Missing(node) && node.type() != pugi::node_element) {
    node = node.next_sibling(name);
  }
  return FromPugi(node);
}

}  // namespace

XmlNode XmlNode::FirstElement() const noexcept {
  return ElementFrom(ToPugi(m_node).first_child());
}

XmlNode XmlNode::NextElement() const noexcept {
  return ElementFrom(ToPugi(m_node).next_sibling());
}

XmlNode XmlNode::FirstElement(const char* name) const noexcept {
  return ElementFrom(ToPugi(m_node).child(name), name);
}

XmlNode XmlNode::NextElement(const char* name) const noexcept {
  return ElementFrom(ToPugi(m_node).next_sibling(name), name);
}

const char* XmlNode::Attribute(const char* name) const noexcept {
  pugi::xml_attribute attribute = ToPugi(m_node).attribute(name);
  return Missing(attribute) ? nullptr : attribute.value();
}

const char* XmlNode::AttributeName(std::size_t index) const noexcept {
  pugi::xml_attribute attribute = ToPugi(m_node).first_attribute();
  for (; !Missing(attribute) && index > 0; --index) {
    attribute = attribute.next_attribute();
  }
  return Missing(attribute) ? nullptr : attribute.name();
}

std::ptrdiff_t XmlNode::Offset() const noexcept {
  return ToPugi(m_node).offset_debug();
}

struct XmlTree::Impl {
  pugi::xml_document document;
};

XmlTree::XmlTree() noexcept = default;

XmlTree::~XmlTree() { delete m_impl; }

// pugixml reads the bytes as they are; markup is ASCII in every code page
// the tree is given, so the code page needs no telling.
bool XmlTree::Parse(TextBuffer&& buffer, int /*codePage*/) {
  delete m_impl;
  m_impl = nullptr;
  m_errorOffset = -1;
  m_errorText = "";
  m_buffer = std::move(buffer);
  Impl* impl = new (std::nothrow) Impl;
  if (impl == nullptr) {
    m_errorText = "out of memory";
    return false;
  }
  pugi::xml_parse_result result = impl->document.load_buffer_inplace(
      m_buffer.data(), m_buffer.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) {
    m_errorOffset = result.offset;
    m_errorText = result.description();
  } else if (!HasOneDocumentElement(impl->document, &m_errorOffset)) {
    m_errorText = "the document needs exactly one element at its top";
  }
  if (*m_errorText != '\0') {
    delete impl;
    m_buffer.Clear();
    return false;
  }
  m_impl = impl;
  return true;
}

XmlNode XmlTree::Root() const noexcept {
  if (m_impl == nullptr) return XmlNode();
  return FromPugi(m_impl->document.document_element());
}

}  // namespace vesk::qrv

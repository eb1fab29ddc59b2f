// XmlTree.h: the parsed tree under the tag reader, and the one seam between
// the tag rules (VeskQRVTag.cpp) and the XML parser that builds the tree.
//
// A parser back end implements XmlTree and XmlNode; everything the tag
// reader promises about names, values, white space and children is decided
// above this interface, in one place, whichever parser sits below it.

#ifndef VESK_QRV_XML_TREE_H_
#define VESK_QRV_XML_TREE_H_

#include <cstddef>

#include "TextBuffer.h"

namespace vesk::qrv {

enum class NodeKind {
  kElement,
  kText,   // character data, from text or a CDATA section
  kOther,  // anything else: comments, processing instructions, ...
};

// A node of a parsed tree; a default-constructed node is null. Handles are
// plain values and stay valid while their tree lives.
class XmlNode {
 public:
  XmlNode() noexcept = default;
  explicit XmlNode(void* node) noexcept : m_node(node) {}

  bool IsNull() const noexcept { return m_node == nullptr; }
  bool operator==(const XmlNode& other) const noexcept = default;

  NodeKind Kind() const noexcept;

  // An element's name, NUL-terminated, in the tree's encoding.
  const char* Name() const noexcept;

  // A text node's characters, entities decoded, NUL-terminated.
  const char* Text() const noexcept;

  XmlNode FirstChild() const noexcept;
  XmlNode NextSibling() const noexcept;

  // Element children only: the first of them, and the next element after
  // this one. With `name` (NUL-terminated, matched byte for byte), only the
  // elements of that name. The back end walks its own nodes, so a walk over
  // a section costs one call per element found, not several per node.
  XmlNode FirstElement() const noexcept;
  XmlNode NextElement() const noexcept;
  XmlNode FirstElement(const char* name) const noexcept;
  XmlNode NextElement(const char* name) const noexcept;

  // The value of an element's attribute `name`, or null when it has none.
  const char* Attribute(const char* name) const noexcept;

  // The name of an element's index-th attribute, in document order, or null
  // past the last one.
  const char* AttributeName(std::size_t index) const noexcept;

  // Where the node starts, as a byte offset into the buffer given to Parse,
  // or -1 when the back end does not know.
  std::ptrdiff_t Offset() const noexcept;

 private:
  void* m_node = nullptr;
};

// A parsed document.
class XmlTree {
 public:
  XmlTree() noexcept;
  XmlTree(const XmlTree&) = delete;
  XmlTree& operator=(const XmlTree&) = delete;
  ~XmlTree();

  // Parses `buffer`, which the tree takes over and may change in place. The
  // bytes are in `codePage`: UTF-8, or a multibyte code page whose later
  // bytes never fall below 0x40 and so never look like markup. A UTF-8
  // byte-order mark may lead them; it is not text. The XML declaration's
  // encoding is not read: `codePage` is the buffer's encoding, and names
  // and texts come out of the tree in it. Returns false when the text is not
  // well-formed XML or memory runs out; the tree is then empty. (A back end
  // that allocates through the standard library lets its exhausted-memory
  // exception pass through to the host.)
  bool Parse(TextBuffer&& buffer, int codePage);

  // The document element, or a null node when nothing is parsed.
  XmlNode Root() const noexcept;

  // The byte offset of the parse error of the last failed Parse, or -1.
  std::ptrdiff_t ErrorOffset() const noexcept { return m_errorOffset; }

  // A short English description of the last parse error, or "".
  const char* ErrorText() const noexcept { return m_errorText; }

 private:
  struct Impl;
  Impl* m_impl = nullptr;
  TextBuffer m_buffer;
  std::ptrdiff_t m_errorOffset = -1;
  const char* m_errorText = "";
};

}  // namespace vesk::qrv

#endif  // VESK_QRV_XML_TREE_H_

// The XmlLite back end of XmlTree, for Windows: the system's own XML reader
// (xmllite.dll, on every Windows since Vista) reads the text, and a small
// tree of our own keeps what the tag rules ask for.
//
// The tree keeps what the pugixml back end keeps: elements with their
// attributes, and text and CDATA with entities decoded and line ends
// normalised. A text of white space alone is kept only where it is an
// element's only content. Comments, processing instructions and the
// document type declaration leave nothing in the tree.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "XmlTree.h"

namespace vesk::qrv {
namespace {

struct Node {
  NodeKind kind = NodeKind::kElement;
  bool blank = false;  // a text of white space alone
  std::string name;    // an element's name
  std::string text;    // a text's characters
  std::vector<std::pair<std::string, std::string>> attributes;
  Node* firstChild = nullptr;
  Node* lastChild = nullptr;
  Node* previous = nullptr;
  Node* next = nullptr;
  Node* parent = nullptr;
  Node* firstElement = nullptr;  // element children only
  Node* lastElement = nullptr;
  Node* nextElement = nullptr;
  std::ptrdiff_t offset = -1;  // where an element's name starts
};

Node* ToNode(void* node) { return static_cast<Node*>(node); }

// Holds one COM reference.
template <class T>
class ComRef {
 public:
  ComRef() noexcept = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (m_object != nullptr) m_object->Release();
  }
  T** Receive() noexcept { return &m_object; }
  void Reset(T* object) noexcept {
    if (m_object != nullptr) m_object->Release();
    m_object = object;
  }
  T* operator->() const noexcept { return m_object; }
  T* Get() const noexcept { return m_object; }

 private:
  T* m_object = nullptr;
};

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// XmlLite's factory, loaded from the system directory on first use (never
// from the host's directory or the current one).
CreateXmlReaderFunction CreateReaderFunction() {
  static const CreateXmlReaderFunction function = [] {
    HMODULE module = ::LoadLibraryExW(L"xmllite.dll", nullptr,
                                      LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return CreateXmlReaderFunction(nullptr);
    auto address = reinterpret_cast<void (*)()>(
        ::GetProcAddress(module, "CreateXmlReader"));
    return reinterpret_cast<CreateXmlReaderFunction>(address);
  }();
  return function;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The buffer's encoding is decided before parsing, but XmlLite would switch
// to the one the XML declaration names (and refuse names it does not know).
// So the declaration's encoding is blanked out, every position kept.
void BlankDeclaredEncoding(std::string* text) {
  if (text->compare(0, 5, "<?xml") != 0 || text->size() < 6 ||
      !IsBlank((*text)[5])) {
    return;
  }
  const std::size_t end = text->find("?>");
  const std::size_t at = text->find("encoding", 5);
  if (end == std::string::npos || at == std::string::npos || at > end ||
      !IsBlank((*text)[at - 1])) {
    return;
  }
  std::size_t p = at + 8;
  while (p < end && IsBlank((*text)[p])) ++p;
  if (p >= end || (*text)[p] != '=') return;
  ++p;
  while (p < end && IsBlank((*text)[p])) ++p;
  if (p >= end || ((*text)[p] != '"' && (*text)[p] != '\'')) return;
  const std::size_t close = text->find((*text)[p], p + 1);
  if (close == std::string::npos || close > end) return;
  text->replace(at, close + 1 - at, close + 1 - at, ' ');
}

// Wine's XmlLite waits forever for more input when a text ends inside
// markup, so the stream never ends there. It goes on with an end mark: a
// processing instruction, read as the document's end when it comes at the
// top level; then the ends of a comment and a CDATA section that the text
// may have left open; then characters that XML allows nowhere, so that a
// text cut off anywhere else fails at once.
constexpr char kEndMark[] = "\n<?vesk-end-of-text?>-->]]>?>\x01<\x01\x01\x01";
constexpr wchar_t kEndMarkTarget[] = L"vesk-end-of-text";

bool Widen(int codePage, const std::string& bytes, std::wstring* wide) {
  wide->clear();
  if (bytes.empty()) return true;
  const auto cp = static_cast<UINT>(codePage);
  const int size = static_cast<int>(bytes.size());
  int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<std::size_t>(n));
  return ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), size,
                               wide->data(), n) == n;
}

void Narrow(int codePage, const WCHAR* wide, UINT length, std::string* out) {
  out->clear();
  if (length == 0) return;
  const auto cp = static_cast<UINT>(codePage);
  const int size = static_cast<int>(length);
  int n = ::WideCharToMultiByte(cp, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return;
  out->resize(static_cast<std::size_t>(n));
  ::WideCharToMultiByte(cp, 0, wide, size, out->data(), n, nullptr, nullptr);
}

// The byte offset, in the code page's bytes, of a reader position (lines
// and columns from 1, columns in UTF-16 units).
std::ptrdiff_t ByteOffset(int codePage, const std::wstring& wide, UINT line,
                          UINT column) {
  std::size_t at = 0;
  for (UINT l = 1; l < line && at < wide.size(); ++at) {
    if (wide[at] == L'\n' ||
        (wide[at] == L'\r' && (at + 1 == wide.size() || wide[at + 1] != L'\n'))) {
      ++l;
    }
  }
  at = std::min(wide.size(), at + (column > 0 ? column - 1 : 0));
  if (at == 0) return 0;
  return ::WideCharToMultiByte(static_cast<UINT>(codePage), 0, wide.data(),
                               static_cast<int>(at), nullptr, 0, nullptr,
                               nullptr);
}

// Turns the reader's lines and columns (from 1, columns in UTF-16 units)
// into byte offsets of the parsed text, for positions in document order.
class Positions {
 public:
  Positions(int codePage, const std::wstring& wide, std::ptrdiff_t lead)
      : m_codePage(codePage), m_wide(wide), m_bytes(lead) {
    m_lineStarts.push_back(0);
    for (std::size_t i = 0; i < wide.size(); ++i) {
      if (wide[i] == L'\n' ||
          (wide[i] == L'\r' && (i + 1 == wide.size() || wide[i + 1] != L'\n'))) {
        m_lineStarts.push_back(i + 1);
      }
    }
  }

  // The byte offset of the element name at the reader's position.
  std::ptrdiff_t ElementName(UINT line, UINT column) {
    if (line == 0 || line > m_lineStarts.size()) return -1;
    std::size_t at = m_lineStarts[line - 1] + (column > 0 ? column - 1 : 0);
    if (at < m_wide.size() && m_wide[at] == L'<') ++at;
    if (at > m_wide.size() || at < m_index) return -1;
    if (at > m_index) {
      m_bytes += ::WideCharToMultiByte(static_cast<UINT>(m_codePage), 0,
                                       m_wide.data() + m_index,
                                       static_cast<int>(at - m_index), nullptr,
                                       0, nullptr, nullptr);
      m_index = at;
    }
    return m_bytes;
  }

 private:
  int m_codePage;
  const std::wstring& m_wide;
  std::vector<std::size_t> m_lineStarts;
  std::size_t m_index = 0;
  std::ptrdiff_t m_bytes;
};

}  // namespace

NodeKind XmlNode::Kind() const noexcept { return ToNode(m_node)->kind; }

const char* XmlNode::Name() const noexcept {
  return ToNode(m_node)->name.c_str();
}

const char* XmlNode::Text() const noexcept {
  return ToNode(m_node)->text.c_str();
}

XmlNode XmlNode::FirstChild() const noexcept {
  return XmlNode(ToNode(m_node)->firstChild);
}

XmlNode XmlNode::NextSibling() const noexcept {
  return XmlNode(ToNode(m_node)->next);
}

XmlNode XmlNode::FirstElement() const noexcept {
  return XmlNode(ToNode(m_node)->firstElement);
}

XmlNode XmlNode::NextElement() const noexcept {
  return XmlNode(ToNode(m_node)->nextElement);
}

namespace {

Node* NamedFrom(Node* element, const char* name) {
  while (element != nullptr && element->name != name) {
    element = element->nextElement;
  }
  return element;
}

}  // namespace

XmlNode XmlNode::FirstElement(const char* name) const noexcept {
  return XmlNode(NamedFrom(ToNode(m_node)->firstElement, name));
}

XmlNode XmlNode::NextElement(const char* name) const noexcept {
  return XmlNode(NamedFrom(ToNode(m_node)->nextElement, name));
}

const char* XmlNode::Attribute(const char* name) const noexcept {
  for (const auto& attribute : ToNode(m_node)->attributes) {
    if (attribute.first == name) return attribute.second.c_str();
  }
  return nullptr;
}

const char* XmlNode::AttributeName(std::size_t index) const noexcept {
  const auto& attributes = ToNode(m_node)->attributes;
  return index < attributes.size() ? attributes[index].first.c_str() : nullptr;
}

std::ptrdiff_t XmlNode::Offset() const noexcept { return ToNode(m_node)->offset; }

struct XmlTree::Impl {
  std::deque<Node> nodes;
  Node* root = nullptr;

  Node* Add(Node* parent) {
    Node& node = nodes.emplace_back();
    node.parent = parent;
    if (parent != nullptr) {
      node.previous = parent->lastChild;
      if (parent->lastChild != nullptr) parent->lastChild->next = &node;
      else parent->firstChild = &node;
      parent->lastChild = &node;
    }
    return &node;
  }

  // At the end of an element: white space beside other content goes.
  static void DropBlanks(Node* element) {
    if (element->firstChild == element->lastChild) return;
    for (Node* child = element->firstChild; child != nullptr;) {
      Node* next = child->next;
      if (child->blank) {
        (child->previous != nullptr ? child->previous->next
                                    : element->firstChild) = next;
        (next != nullptr ? next->previous : element->lastChild) = child->previous;
      }
      child = next;
    }
  }
};

XmlTree::XmlTree() noexcept = default;

XmlTree::~XmlTree() { delete m_impl; }

bool XmlTree::Parse(TextBuffer&& buffer, int codePage) {
  delete m_impl;
  m_impl = nullptr;
  m_errorOffset = -1;
  m_errorText = "";
  m_buffer.Clear();
  std::string bytes = std::move(buffer).TakeString();

  // Exhausted memory shows as the standard library's exception, which
  // passes through to the host.
  {
    // A UTF-8 byte-order mark is not text; the stream gets its own below.
    std::ptrdiff_t lead = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      bytes.erase(0, 3);
      lead = 3;
    }
    std::wstring wide;
    if (!Widen(codePage, bytes, &wide)) {
      m_errorOffset = 0;
      m_errorText = "the text is not valid in its encoding";
      return false;
    }
    // The reader gets UTF-8 with a byte-order mark, which settles the
    // encoding before the declaration is read. (UTF-8 rather than UTF-16:
    // Wine's XmlLite loses its place in UTF-16 streams longer than a few
    // kilobytes.)
    if (codePage != CP_UTF8) Narrow(CP_UTF8, wide.data(), static_cast<UINT>(wide.size()), &bytes);
    BlankDeclaredEncoding(&bytes);
    bytes.insert(0, "\xEF\xBB\xBF");
    bytes += kEndMark;
    ComRef<IStream> stream;
    stream.Reset(::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                     static_cast<UINT>(bytes.size())));
    bytes = std::string();
    CreateXmlReaderFunction create = CreateReaderFunction();
    ComRef<IXmlReader> reader;
    if (stream.Get() == nullptr || create == nullptr ||
        FAILED(create(__uuidof(IXmlReader),
                      reinterpret_cast<void**>(reader.Receive()), nullptr))) {
      m_errorText = "the system XML reader is not available";
      return false;
    }
    // A document type declaration is read but never used to fetch
    // anything; entity expansion stays bounded; depth is not limited (the
    // tree is built without recursion).
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Parse);
    reader->SetProperty(XmlReaderProperty_XmlResolver, 0);
    reader->SetProperty(XmlReaderProperty_MaxEntityExpansion, 100000);
    reader->SetProperty(XmlReaderProperty_MaxElementDepth, 0);
    if (FAILED(reader->SetInput(stream.Get()))) {
      m_errorText = "the system XML reader is not available";
      return false;
    }

    auto impl = std::make_unique<Impl>();
    Positions positions(codePage, wide, lead);
    Node* parent = nullptr;  // the open element, null at the top
    const char* error = nullptr;
    bool ended = false;  // the end mark was read
    XmlNodeType type = XmlNodeType_None;
    HRESULT hr = S_OK;
    while ((hr = reader->Read(&type)) == S_OK) {
      const WCHAR* value = nullptr;
      UINT length = 0;
      switch (type) {
        case XmlNodeType_Element: {
          if (parent == nullptr && impl->root != nullptr) {
            error = "the document needs exactly one element at its top";
            break;
          }
          Node* node = impl->Add(parent);
          if (parent == nullptr) {
            impl->root = node;
          } else {
            (parent->lastElement != nullptr ? parent->lastElement->nextElement
                                            : parent->firstElement) = node;
            parent->lastElement = node;
          }
          UINT line = 0;
          UINT column = 0;
          reader->GetLineNumber(&line);
          reader->GetLinePosition(&column);
          node->offset = positions.ElementName(line, column);
          reader->GetQualifiedName(&value, &length);
          Narrow(codePage, value, length, &node->name);
          const bool empty = reader->IsEmptyElement() != FALSE;
          for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK;
               more = reader->MoveToNextAttribute()) {
            auto& attribute = node->attributes.emplace_back();
            reader->GetQualifiedName(&value, &length);
            Narrow(codePage, value, length, &attribute.first);
            reader->GetValue(&value, &length);
            Narrow(codePage, value, length, &attribute.second);
          }
          if (!empty) parent = node;
          break;
        }
        case XmlNodeType_EndElement:
          if (parent != nullptr) {
            Impl::DropBlanks(parent);
            parent = parent->parent;
          }
          break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
        case XmlNodeType_Whitespace: {
          if (parent == nullptr) {
            if (type != XmlNodeType_Whitespace) {
              error = "text outside the document element";
            }
            break;
          }
          Node* node = impl->Add(parent);
          node->kind = NodeKind::kText;
          node->blank = type == XmlNodeType_Whitespace;
          reader->GetValue(&value, &length);
          Narrow(codePage, value, length, &node->text);
          break;
        }
        case XmlNodeType_ProcessingInstruction:
          if (parent == nullptr) {
            reader->GetLocalName(&value, &length);
            ended = value != nullptr && std::wstring_view(value, length) ==
                                            kEndMarkTarget;
          }
          break;
        default:
          break;  // declarations, comments, other instructions
      }
      if (error != nullptr || ended) break;
    }
    if (error == nullptr && (FAILED(hr) || !ended)) {
      error = "the text is not well-formed XML";
    }
    if (error == nullptr && impl->root == nullptr) {
      error = "the document has no element";
    }
    if (error != nullptr) {
      UINT line = 0;
      UINT column = 0;
      reader->GetLineNumber(&line);
      reader->GetLinePosition(&column);
      m_errorOffset = lead + ByteOffset(codePage, wide, line, column);
      m_errorText = error;
      return false;
    }
    m_impl = impl.release();
    return true;
  }
}

XmlNode XmlTree::Root() const noexcept {
  if (m_impl == nullptr) return XmlNode();
  return XmlNode(m_impl->root);
}

}  // namespace vesk::qrv

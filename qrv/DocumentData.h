// DocumentData.h: what a loaded document shares with its tags.

#ifndef VESK_QRV_DOCUMENT_DATA_H_
#define VESK_QRV_DOCUMENT_DATA_H_

#include <memory>
#include <string>
#include <string_view>

#include "VeskBase.h"
#include "SourceMap.h"
#include "XmlTree.h"

namespace vesk::qrv {

// The parsed tree and the code page of its text, shared by the document
// object and every tag taken from it. The last of them to let go frees it.
class DocumentData {
 public:
  DocumentData() noexcept = default;
  DocumentData(const DocumentData&) = delete;
  DocumentData& operator=(const DocumentData&) = delete;

  void AddRef() noexcept { ++m_refs; }
  void Release() noexcept {
    if (--m_refs == 0) delete this;
  }

  XmlTree& Tree() noexcept { return m_tree; }
  int ContentCodePage() const noexcept { return m_contentCodePage; }
  void SetContentCodePage(int codePage) noexcept {
    m_contentCodePage = codePage;
  }

  // Opens the conversion from the tree's code page to the current process
  // code page, unless they are one. False when it cannot be opened (memory
  // ran out): a document that cannot serve its text in the host's code page
  // is refused when it loads, instead of handing out text in its own.
  bool OpenToHost();

  // The copy of the text that positions are counted in, or null when the
  // document was not asked to keep positions.
  const SourceMap* Source() const noexcept { return m_source.get(); }
  void KeepSource(std::unique_ptr<SourceMap> source) noexcept {
    m_source = std::move(source);
  }

  // Returns `text` (in the tree's code page) in the current process code
  // page, as a new string.
  std::string ToHost(std::string_view text);
  std::string ToHost(std::string&& text);

  // Returns `name` (in the process code page) in the tree's code page, for
  // matching; the result may point into *scratch, and is NUL-terminated. A
  // name that is not text in the process code page, or that the tree's
  // code page cannot write, comes back empty: it names nothing.
  std::string_view ToContent(const char* name, std::string* scratch);

 private:
  ~DocumentData() = default;

  unsigned long m_refs = 1;
  int m_contentCodePage = VESK_CP_UTF8;
  XmlTree m_tree;
  std::unique_ptr<SourceMap> m_source;
  CVeskCodePageConverter m_toHost;     // reopened when the host switches
  CVeskCodePageConverter m_toContent;  // likewise
};

}  // namespace vesk::qrv

#endif  // VESK_QRV_DOCUMENT_DATA_H_

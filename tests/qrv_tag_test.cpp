// The tag reader: documents, tags, names, values and children.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VeskQRV.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;
using vesk::test::TempFile;

// Checks the tag reader from file to value: LoadedDocument writes a text to a temporary file,
// loads it and holds the document and its root, and the tests then look up children and attributes
// and compare the strings they get. Calls answer 1 for success and 0 for failure, so tests assert
// loaded() before they touch root(), which is filled only by a successful load. Several tests
// share this sample, and their counts and indexes depend on its exact children: adding or moving
// one changes the expected values.
constexpr char kDocument[] =
    "<?xml version=\"1.0\"?>\n"
    "<Doc a=\"1\" b=\"x&amp;y\">\n"
    "  <Item ID=\"x\">one</Item>\n"
    "  <!-- a comment is not a tag -->\n"
    "  <Item ID=\"y\">two &amp; <![CDATA[<three>]]></Item>\n"
    "  <Other> </Other>\n"
    "  <Item/>\n"
    "  <item>lower</item>\n"
    "  <Lines>a\r\nb &lt;&gt;&quot;&apos;&#x41;&#66;</Lines>\n"
    "  <Mixed>head<Child/>tail</Mixed>\n"
    "</Doc>\n";

// Loads a document and holds its root tag.
class LoadedDocument {
 public:
  // Uses EXPECT throughout because gtest's fatal ASSERT macros return from the function and do not
  // compile in a constructor. A failed load is not an error here, since the tests of malformed
  // input need the object afterwards.
  explicit LoadedDocument(const std::string& text) : file_(text) {
    CVeskBaseClass* object = nullptr;
    EXPECT_EQ(VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &object), 1);
    document_.Reset(static_cast<CVeskQRVDocument1*>(object));
    EXPECT_EQ(document_->Prepare(0, 1), 1);
    loaded_ = document_->LoadFile(file_.path());
    if (loaded_) {
      EXPECT_EQ(document_->GetRootTag(root_.Receive()), 1);
    }
  }

  int loaded() const { return loaded_; }
  CVeskQRVDocument1* document() { return document_.Get(); }
  // The pointer is borrowed from root_; a test that needs a tag beyond this object's life must
  // hold a VeskRef of its own.
  CVeskQRVTag1* root() { return root_.Get(); }

 private:
  // Declared first, so it is built before the constructor body loads it and destroyed after the
  // document and root references.
  TempFile file_;
  VeskRef<CVeskQRVDocument1> document_;
  VeskRef<CVeskQRVTag1> root_;
  int loaded_ = 0;
};

// The name and value of the index-th child named `name` ("" for any name).
std::string ChildValue(CVeskQRVTag1* tag, const char* name, int index) {
  VeskRef<CVeskQRVTag1> child;
  int found = name[0] != '\0' ? tag->GetTag(name, index, child.Receive())
                              : tag->GetTag(index, child.Receive());
  // A found child always yields a string with "=" in it, so this marker cannot be confused with an
  // empty child such as "Item=".
  if (!found) return "<none>";
  return child->GetName() + "=" + child->GetValue();
}

TEST(TagReader, RootTagIsTheDocumentElement) {
  LoadedDocument doc(kDocument);
  ASSERT_EQ(doc.loaded(), 1);
  EXPECT_EQ(doc.root()->GetName(), "Doc");
  EXPECT_EQ(doc.root()->GetAttr("a"), "1");
  EXPECT_EQ(doc.root()->GetAttr("b"), "x&y");
  EXPECT_EQ(doc.root()->GetAttr("A"), "") << "names match with case";
  EXPECT_EQ(doc.root()->GetAttr("missing"), "");
}

TEST(TagReader, ChildrenAreElementsInDocumentOrder) {
  LoadedDocument doc(kDocument);
  ASSERT_EQ(doc.loaded(), 1);
  CVeskQRVTag1* root = doc.root();
  // A null name counts every child element: three Item, then Other, item, Lines and Mixed make 7.
  // The comment and the white space between them do not count.
  EXPECT_EQ(root->GetTagCount(nullptr), 7);
  EXPECT_EQ(root->GetTagCount("Item"), 3);
  EXPECT_EQ(root->GetTagCount("item"), 1);
  EXPECT_EQ(root->GetTagCount("None"), 0);

  // With a name, the index counts only children of that name; without one, it counts all of them.
  // The empty Item is therefore number 2 among the Items but number 3 among all children. Mixed
  // joins the text on both sides of its Child element.
  const struct {
    const char* name;
    int index;
    std::string expected;
  } cases[] = {
      {"Item", 0, "Item=one"},
      {"Item", 1, "Item=two & <three>"},
      {"Item", 2, "Item="},
      {"Item", 3, "<none>"},
      {"Item", -1, "<none>"},
      {"item", 0, "item=lower"},
      {"", 0, "Item=one"},
      {"", 2, "Other= "},  // a value of one blank is one blank
      {"", 4, "item=lower"},
      {"", 6, "Mixed=headtail"},
      {"", 7, "<none>"},
      {"", -1, "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChildValue(root, c.name, c.index), c.expected)
        << c.name << "[" << c.index << "]";
  }
}

TEST(TagReader, ChildValuesAndExistence) {
  LoadedDocument doc(kDocument);
  ASSERT_EQ(doc.loaded(), 1);
  CVeskQRVTag1* root = doc.root();
  EXPECT_EQ(root->GetTagValue("Item", 0), "one");
  // An empty child and a missing one both give "", so only IsTagExist tells them apart.
  EXPECT_EQ(root->GetTagValue("Item", 2), "");
  EXPECT_EQ(root->GetTagValue("None", 0), "");
  // The CR LF of the file arrives as a single LF, and &#x41; and &#66; become A and B.
  EXPECT_EQ(root->GetTagValue("Lines", 0), "a\nb <>\"'AB");
  EXPECT_EQ(root->IsTagExist("Item", 2), 1);
  EXPECT_EQ(root->IsTagExist("Item", 3), 0);
  EXPECT_EQ(root->IsTagExist("None", 0), 0);
  EXPECT_EQ(root->IsTagExist("Child", 0), 0) << "only direct children";
}

TEST(TagReader, FailedLookupLeavesTheOutPointerAlone) {
  LoadedDocument doc(kDocument);
  ASSERT_EQ(doc.loaded(), 1);
  // A real tag serves as the marker, so an out pointer set to null by a failed lookup would show
  // just as well as a changed one.
  CVeskQRVTag1* sentinel = doc.root();
  CVeskQRVTag1* out = sentinel;
  EXPECT_EQ(doc.root()->GetTag("None", &out), 0);
  EXPECT_EQ(doc.root()->GetTag("Item", 9, &out), 0);
  EXPECT_EQ(doc.root()->GetTag(99, &out), 0);
  EXPECT_EQ(out, sentinel);
}

TEST(TagReader, TagsOutliveTheirDocument) {
  VeskRef<CVeskQRVTag1> item;
  {
    // The document, its root and the temporary file are all gone at the end of this block; item
    // alone must keep what the later calls read.
    LoadedDocument doc(kDocument);
    ASSERT_EQ(doc.loaded(), 1);
    ASSERT_EQ(doc.root()->GetTag("Item", 1, item.Receive()), 1);
  }
  EXPECT_EQ(item->GetAttr("ID"), "y");
  EXPECT_EQ(item->GetValue(), "two & <three>");
}

// The document is loaded once, before either scope, so the differing bytes show that conversion
// happens when a string is asked for and not at load time.
TEST(TagReader, StringsComeInTheCurrentCodePage) {
  // 表 (U+8868) is E8 A1 A8 in UTF-8 and 95 5C in Shift_JIS.
  LoadedDocument doc("<R k=\"\xE8\xA1\xA8\"><T>\xE8\xA1\xA8</T></R>");
  ASSERT_EQ(doc.loaded(), 1);
  {
    CodePageScope scope(932);
    EXPECT_EQ(Hex(doc.root()->GetTagValue("T", 0)), "95 5C");
    EXPECT_EQ(Hex(doc.root()->GetAttr("k")), "95 5C");
  }
  {
    CodePageScope scope(65001);
    EXPECT_EQ(Hex(doc.root()->GetTagValue("T", 0)), "E8 A1 A8");
  }
}

TEST(TagReader, IndexedWalkOverManyChildren) {
  std::string text = "<R>";
  for (int i = 0; i < 5000; ++i) {
    text += i % 2 ? "<B/>" : "<A>" + std::to_string(i) + "</A>";
  }
  text += "</R>";
  LoadedDocument doc(text);
  ASSERT_EQ(doc.loaded(), 1);
  ASSERT_EQ(doc.root()->GetTagCount("A"), 2500);
  VeskRef<CVeskQRVTag1> child;
  // Even numbers became A elements holding their own number, so the A with index i holds 2 * i:
  // index 3 gives "6". The last of the 5000 children, 4999, is odd and so a B.
  for (int i = 0; i < 2500; ++i) {
    ASSERT_EQ(doc.root()->GetTag("A", i, child.Receive()), 1);
    ASSERT_EQ(child->GetValue(), std::to_string(2 * i));
  }
  ASSERT_EQ(doc.root()->GetTag(4999, child.Receive()), 1);
  EXPECT_EQ(child->GetName(), "B");
}

// The file is read in one first block, then on to its end: files just
// short of, at and past that block, and far past it, arrive whole. So do
// files around the size from which the text gets pages of its own.
TEST(TagReader, FilesOfAnySizeArriveWhole) {
  const std::string open = "<R>", close = "</R>";
  // 2 shifted left by 20 is 2,097,152 bytes, or 2 MiB.
  constexpr std::size_t kPages = std::size_t{2} << 20;
  for (std::size_t size : {std::size_t{64 * 1024 - 1}, std::size_t{64 * 1024},
                           std::size_t{64 * 1024 + 1}, std::size_t{300001},
                           kPages - 1, kPages, kPages + 1, 5 * kPages + 3}) {
    std::string value;
    // The tags take 7 bytes, so the value gets size - 7 and the file is exactly size bytes long:
    // 65,529 letters for 65,536. The alphabet repeats every 26 bytes, which does not divide 64
    // KiB, so a block out of place also shifts the letters.
    for (std::size_t i = 0; value.size() < size - open.size() - close.size(); ++i) {
      value += static_cast<char>('a' + i % 26);
    }
    value.back() = 'Z';  // a lost last byte shows
    LoadedDocument doc(open + value + close);
    ASSERT_EQ(doc.loaded(), 1) << size;
    EXPECT_EQ(doc.root()->GetValue(), value) << size;
  }
}

// What XML keeps of text and attribute values, the same whichever parser
// reads the file (pugixml, or XmlLite on Windows).
TEST(TagReader, ValuesKeepWhatXmlKeeps) {
  const struct {
    const char* inside;  // the content of <R>
    const char* value;   // GetTagValue("V", 0)
    const char* attr;    // GetTag("V")->GetAttr("a")
  } cases[] = {
      {"<V>  <C/>\n  </V>", "", ""},  // white space beside elements goes
      {"<V>\t</V>", "\t", ""},         // alone, it stays
      {"<V> a <C/> b </V>", " a  b ", ""},
      {"<V>x<!--c-->y<?p q?>z</V>", "xyz", ""},
      {"<V><![CDATA[a\r\nb &amp;]]></V>", "a\nb &amp;", ""},
      {"<V>a\rb\r\nc</V>", "a\nb\nc", ""},
      {"<V a=\"x\r\ny\tz\nw\"/>", "", "x y z w"},
#if !defined(_WIN32)
      // Referenced white space is kept as written. (Wine's XmlLite, which
      // the Windows suite runs on, turns it into blanks; Windows keeps it.)
      {"<V>&#xD;&#9;</V>", "\r\t", ""},
      {"<V a=\"&#9;&#xA;&lt;&quot;\"/>", "", "\t\n<\""},
#endif
      {"<V a='&apos;\"'>&#x8868;</V>", "\xE8\xA1\xA8", "'\""},
  };
  // The expected values are written as UTF-8 bytes, so the getters have to answer in that code
  // page.
  CodePageScope scope(65001);
  for (const auto& c : cases) {
    // Each case is wrapped in a byte order mark, a declaration, a DOCTYPE and a trailing comment,
    // so these must not disturb the values either.
    LoadedDocument doc(std::string("\xEF\xBB\xBF<?xml version=\"1.0\" "
                                   "encoding=\"UTF-8\"?>\n<!DOCTYPE R>\n<R>") +
                       c.inside + "</R>\n<!-- after -->\n");
    ASSERT_EQ(doc.loaded(), 1) << c.inside;
    EXPECT_EQ(Hex(doc.root()->GetTagValue("V", 0)), Hex(c.value)) << c.inside;
    VeskRef<CVeskQRVTag1> v;
    ASSERT_EQ(doc.root()->GetTag("V", v.Receive()), 1) << c.inside;
    EXPECT_EQ(Hex(v->GetAttr("a")), Hex(c.attr)) << c.inside;
  }
}

TEST(TagReader, RejectsWhatIsNotWellFormedXml) {
  // The last entry needs its explicit length of 10: it begins with a zero byte, and a plain C
  // string would end there and only repeat the empty case.
  const std::string bad[] = {
      "",
      "   ",
      "not xml at all",
      "<a>",
      "<a></b>",
      "<a><b></a>",
      "<a x=\"1></a>",
      "<?xml version=\"1.0\"?>",
      "<a/><b/>",
      std::string("\x00\x01\x02\xFF\xFE\x00\x89PNG", 10),
  };
  for (const std::string& text : bad) {
    LoadedDocument doc(text);
    EXPECT_EQ(doc.loaded(), 0) << Hex(text);
    CVeskQRVTag1* out = nullptr;
    EXPECT_EQ(doc.document()->GetRootTag(&out), 0);
    EXPECT_EQ(out, nullptr);
  }
}

TEST(TagReader, MissingPathsAndDirectoriesDoNotLoad) {
  CVeskBaseClass* object = nullptr;
  ASSERT_EQ(VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &object), 1);
  VeskRef<CVeskQRVDocument1> document(static_cast<CVeskQRVDocument1*>(object));
  EXPECT_EQ(document->LoadFile("/no/such/file.xml"), 0);
  // The same document object is tried again after a failed load, this time with a path that exists
  // but is a directory.
  EXPECT_EQ(document->LoadFile(::testing::TempDir().c_str()), 0);
  CVeskQRVTag1* out = nullptr;
  EXPECT_EQ(document->GetRootTag(&out), 0);
}

TEST(TagReader, ALaterLoadReplacesTheEarlierOne) {
  LoadedDocument doc(kDocument);
  ASSERT_EQ(doc.loaded(), 1);
  VeskRef<CVeskQRVTag1> earlier;
  // This second reference to the root is taken before the next load, to show below that the tag
  // still answers from the old document.
  ASSERT_EQ(doc.document()->GetRootTag(earlier.Receive()), 1);
  TempFile other("<Other ID=\"2\"/>");
  ASSERT_EQ(doc.document()->LoadFile(other.path()), 1);
  VeskRef<CVeskQRVTag1> later;
  ASSERT_EQ(doc.document()->GetRootTag(later.Receive()), 1);
  EXPECT_EQ(later->GetName(), "Other");
  EXPECT_EQ(earlier->GetName(), "Doc");  // a tag keeps its own document
  // A load that fails leaves nothing of the one before.
  EXPECT_EQ(doc.document()->LoadFile("/no/such/file.xml"), 0);
  CVeskQRVTag1* out = nullptr;
  EXPECT_EQ(doc.document()->GetRootTag(&out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(TagReader, FactoryKnowsOnlyDocuments) {
  // This address is only compared and never dereferenced; it shows that the factory does not write
  // to the out pointer when it refuses a kind.
  CVeskBaseClass* sentinel = reinterpret_cast<CVeskBaseClass*>(0x1);
  for (int kind : {0, 2, -1}) {
    CVeskBaseClass* out = sentinel;
    EXPECT_EQ(VeskQRVCreateInstance(static_cast<CIDTAGDOCUMENT>(kind), &out), 0);
    EXPECT_EQ(out, sentinel);
  }
}

}  // namespace

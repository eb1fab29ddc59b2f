// Character references: those XML allows come through as their characters,
// in the host's code page; a file with one that XML does not allow (to a
// surrogate, to a control character, beyond U+10FFFF, or malformed) is not
// well-formed and never loads, whichever parser reads it, and a checking
// tool learns where each one stands.

#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VeskQRVDiagnostics.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;
using vesk::test::LocalizeFile;
using vesk::test::NewRoot;
using vesk::test::TempFile;

// A menu text that holds `text`.
std::string MenuFile(const std::string& text) {
  return LocalizeFile("<Menu><Text ID=\"M\">" + text + "</Text></Menu>");
}

TEST(CharReference, ThoseXmlDoesNotAllowFailTheLoad) {
  const char* references[] = {
      "&#0;", "&#x0;", "&#1;", "&#x8;", "&#xB;", "&#xC;", "&#xE;", "&#x1F;", "&#31;",
      "&#xD800;", "&#xDBFF;", "&#xDC00;", "&#xDFFF;", "&#55296;",  // surrogates
      "&#xFFFE;", "&#xFFFF;",
      "&#x110000;", "&#1114112;", "&#xFFFFFFFF;", "&#99999999999999999999;",
      // Malformed: no digits, no ";", a digit of the other base, "X".
      "&#;", "&#x;", "&#65", "&#12a;", "&#x4G;", "&#X41;", "&#-1;",
  };
  TempFile good(MenuFile("fine"));
  for (const char* reference : references) {
    for (const std::string& file :
         {MenuFile(std::string("a") + reference + "b"),
          LocalizeFile(std::string("<Menu><Text ID=\"M") + reference +
                       "\">in the ID</Text></Menu>"),
          // In an entity value of the document type, which a parser may
          // expand.
          "<?xml version=\"1.0\"?>\n<!DOCTYPE Root [<!ENTITY e \"" +
              std::string(reference) + "\">]>\n<Root><LocalizeInfo/></Root>\n"}) {
      for (int codePage : {65001, 932, 1252}) {
        CodePageScope scope(codePage);
        auto root = NewRoot();
        ASSERT_EQ(root->Initialize(good.path()), 1);
        TempFile bad(file);
        EXPECT_EQ(root->Initialize(bad.path()), 0) << file << " under " << codePage;
        EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL020") << file;
        EXPECT_EQ(root->GetLocalizeMode(), 0) << file;
        EXPECT_EQ(root->GetMenuText("M", "(default)"), "(default)") << file;
      }
    }
  }
}

TEST(CharReference, ThoseXmlAllowsComeThroughInTheHostsCodePage) {
  const struct {
    const char* text;
    int codePage;
    std::string served;
  } cases[] = {
#if !defined(_WIN32)
      // Wine's XmlLite reads these three as blanks, and leaves references
      // beyond U+FFFF as they are written.
      {"&#9;&#xA;&#xD;&#x20;&#126;", 65001, "\t\n\r ~"},
      {"&#x10000;&#x10FFFF;", 65001, "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
#endif
      {"&#x20;&#126;", 65001, " ~"},
      {"&#0065;&#x000041;&#x7a;&#x7A;", 65001, "AAzz"},  // leading zeros, either case
      {"&#xD7FF;", 65001, "\xED\x9F\xBF"},
      {"&#xE000;&#xFFFD;", 65001, "\xEE\x80\x80\xEF\xBF\xBD"},
      {"&#x8868;", 932, "\x95\x5C"},   // 表
      {"&#x8868;", 1252, "?"},         // not in the code page
      {"&#xE9;", 1252, "\xE9"},
      // What holds no reference is left alone: CDATA, and a reference that
      // an escaped "&" makes text.
      {"<![CDATA[&#0;&#xD800;]]>", 65001, "&#0;&#xD800;"},
      {"&amp;#0;", 65001, "&#0;"},
  };
  for (const auto& c : cases) {
    CodePageScope scope(c.codePage);
    TempFile file(MenuFile(c.text));
    auto root = NewRoot();
    ASSERT_EQ(root->Initialize(file.path()), 1) << c.text;
    EXPECT_EQ(Hex(root->GetMenuText("M", "")), Hex(c.served)) << c.text;
  }
}

TEST(CharReference, CommentsAndInstructionsHoldNone) {
  const std::string cases[] = {
      "<?xml version=\"1.0\"?>\n<!-- &#1; -->\n<?vesk &#x110000;?>\n"
      "<Root><LocalizeInfo><Menu><!-- &#0; --><?pi &#xD800;?><Text ID=\"M\">ok</Text>"
      "</Menu></LocalizeInfo></Root>\n",
#if !defined(_WIN32)  // Wine's XmlLite reads no internal subset at all
      "<?xml version=\"1.0\"?>\n<!DOCTYPE Root SYSTEM \"a&#0;.dtd\" [\n"
      "  <!-- &#0; --> <?pi &#xD800;?> <!ENTITY e \"&#x41;\">\n]>\n"
      "<Root><LocalizeInfo><Menu><Text ID=\"M\">ok</Text></Menu></LocalizeInfo></Root>\n",
#endif
  };
  for (const std::string& text : cases) {
    TempFile file(text);
    auto root = NewRoot();
    ASSERT_EQ(root->Initialize(file.path()), 1) << text;
    EXPECT_EQ(root->GetMenuText("M", ""), "ok") << text;
  }
}

// The tag reader keeps every one, at its line and column, for a tool.
TEST(CharReference, EachIsReportedAtItsPlace) {
  TempFile file(
      "<R>\n"
      "  <T a=\"&#1;\">x&#xD800;</T>\n"
      "  <T>&#x110000;&#12a;</T>\n"
      "</R>\n");
  CVeskBaseClass* object = nullptr;
  ASSERT_EQ(VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &object), 1);
  VeskRef<CVeskQRVDocument1> document(static_cast<CVeskQRVDocument1*>(object));
  document->Prepare(VESKQRV_PREPARE_POSITIONS, 1);
  ASSERT_EQ(document->LoadFile(file.path()), 0);
  const struct {
    int line, column;
    const char* says;
  } expected[] = {
      {2, 9, "\"&#1;\" names U+0001"},
      {2, 16, "\"&#xD800;\" names U+D800"},
      {3, 6, "\"&#x110000;\" names no character"},
      {3, 16, "malformed character reference \"&#12\""},
  };
  ASSERT_EQ(VeskQRVGetLoadErrorCount(document.Get()), 4);
  VeskQRVPosition at;
  std::string message;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(VeskQRVGetLoadErrorAt(document.Get(), i, &at, &message), 1) << i;
    EXPECT_EQ(at.line, expected[i].line) << i;
    EXPECT_EQ(at.column, expected[i].column) << i;
    EXPECT_NE(message.find(expected[i].says), std::string::npos) << message;
  }
  EXPECT_EQ(VeskQRVGetLoadErrorAt(document.Get(), 4, &at, &message), 0);
  ASSERT_EQ(VeskQRVGetLoadError(document.Get(), &at, &message), 1);
  EXPECT_EQ(at.line, 2);
  EXPECT_EQ(at.column, 9);
}

}  // namespace

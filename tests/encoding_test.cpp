// File encodings: detection, decoding, validation, and strings served in the
// host's code page whatever the file's encoding.

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TextEncoding.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;
using vesk::test::LocalizeFile;
using vesk::test::NewRoot;
using vesk::test::TempFile;

#if defined(_WIN32)

// The Windows code page of an iconv name; 0 for none.
UINT WindowsCodePage(const std::string& iconvName) {
  const struct {
    const char* name;
    UINT codePage;
  } names[] = {
      {"UTF-8", CP_UTF8},     {"CP932", 932},         {"EUC-JP", 20932},
      {"GBK", 936},           {"GB2312", 936},        {"CP936", 936},
      {"BIG5", 950},          {"CP950", 950},         {"EUC-KR", 51949},
      {"CP949", 949},         {"CP1250", 1250},       {"CP1251", 1251},
      {"CP1252", 1252},       {"CP1253", 1253},       {"CP1254", 1254},
      {"CP1255", 1255},       {"CP1256", 1256},       {"CP1257", 1257},
      {"CP1258", 1258},       {"ASCII", 20127},       {"ISO-8859-1", 28591},
      {"ISO-8859-2", 28592},  {"ISO-8859-3", 28593},  {"ISO-8859-4", 28594},
      {"ISO-8859-5", 28595},  {"ISO-8859-6", 28596},  {"ISO-8859-7", 28597},
      {"ISO-8859-8", 28598},  {"ISO-8859-9", 28599},  {"ISO-8859-10", 28600},
      {"ISO-8859-11", 28601}, {"ISO-8859-13", 28603}, {"ISO-8859-14", 28604},
      {"ISO-8859-15", 28605},
  };
  for (const auto& entry : names) {
    if (iconvName == entry.name) return entry.codePage;
  }
  return 0;
}

// Whether the system has the code page at all (Windows lacks some ISO 8859
// parts, Wine EUC-KR as well); no Windows program reads files in those.
bool SystemHas(const char* iconvName) {
  const std::string name = iconvName;
  if (name == "UTF-16LE" || name == "UTF-16BE") return true;
  const UINT codePage = WindowsCodePage(name);
  return codePage != 0 && ::IsValidCodePage(codePage);
}

// `utf8` re-encoded by the system, with its own tables (never the
// library's); fails the test when it cannot.
std::string Encode(const std::string& utf8, const char* iconvName) {
  const std::string name = iconvName;
  std::wstring wide(utf8.size() + 1, L'\0');
  const int units = ::MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
      static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(units > 0 ? units : 0));
  if (name == "UTF-16LE" || name == "UTF-16BE") {
    std::string out;
    for (wchar_t unit : wide) {
      const char hi = static_cast<char>((unit >> 8) & 0xFF);
      const char lo = static_cast<char>(unit & 0xFF);
      out += name == "UTF-16BE" ? hi : lo;
      out += name == "UTF-16BE" ? lo : hi;
    }
    return out;
  }
  const UINT codePage = WindowsCodePage(name);
  std::string out(wide.size() * 4 + 16, '\0');
  BOOL lost = FALSE;
  const bool toUtf8 = codePage == CP_UTF8;
  const int n = codePage == 0 ? 0
                              : ::WideCharToMultiByte(
                                    codePage, toUtf8 ? 0 : WC_NO_BEST_FIT_CHARS,
                                    wide.data(), static_cast<int>(wide.size()),
                                    out.data(), static_cast<int>(out.size()),
                                    nullptr, toUtf8 ? nullptr : &lost);
  if (n <= 0 || lost) {
    ADD_FAILURE() << "the system cannot write this text in " << iconvName;
    return std::string();
  }
  out.resize(static_cast<std::size_t>(n));
  return out;
}

#else

bool SystemHas(const char* /*iconvName*/) { return true; }

// `utf8` re-encoded by the system's iconv; fails the test when it cannot.
std::string Encode(const std::string& utf8, const char* iconvName) {
  iconv_t cd = ::iconv_open(iconvName, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
    ADD_FAILURE() << "iconv cannot write " << iconvName;
    return std::string();
  }
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  if (::iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    ADD_FAILURE() << "iconv cannot write this text in " << iconvName;
  }
  ::iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

#endif

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

TEST(EncodingDetection, MarkThenDeclarationThenUtf8) {
  const struct {
    std::string bytes;
    int codePage;
    std::size_t bomSize;
  } cases[] = {
      {"<a/>", 65001, 0},
      {"", 65001, 0},
      {"<?xml version=\"1.0\"?><a/>", 65001, 0},
      {"\xEF\xBB\xBF<a/>", 65001, 3},
      {std::string("\xFF\xFE<\0", 4), 1200, 2},
      {std::string("\xFE\xFF\0<", 4), 1201, 2},
      {std::string("<\0?\0", 4), 1200, 0},
      {std::string("\0<\0?", 4), 1201, 0},
      // The mark wins over the declaration.
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 65001, 3},
      // Names match without regard to case; any quotes, any spacing.
      {"<?xml version=\"1.0\" encoding=\"shift_jis\"?>", 932, 0},
      {"<?xml version='1.0' encoding='WINDOWS-31J' standalone='yes'?>", 932, 0},
      {"<?xml version=\"1.0\"\n  encoding = \"Ms_Kanji\" ?>", 932, 0},
      {"<?xml version=\"1.0\" encoding=\"cp932\"?>", 932, 0},
      {"<?xml version=\"1.0\" encoding=\"euc-jp\"?>", 20932, 0},
      {"<?xml version=\"1.0\" encoding=\"gbk\"?>", 936, 0},
      {"<?xml version=\"1.0\" encoding=\"GB2312\"?>", 936, 0},
      {"<?xml version=\"1.0\" encoding=\"CP936\"?>", 936, 0},
      {"<?xml version=\"1.0\" encoding=\"big5\"?>", 950, 0},
      {"<?xml version=\"1.0\" encoding=\"cp950\"?>", 950, 0},
      {"<?xml version=\"1.0\" encoding=\"EUC-KR\"?>", 51949, 0},
      {"<?xml version=\"1.0\" encoding=\"cp949\"?>", 949, 0},
      {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>", 1250, 0},
      {"<?xml version=\"1.0\" encoding=\"Windows-1258\"?>", 1258, 0},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 28591, 0},
      {"<?xml version=\"1.0\" encoding=\"iso_8859-2\"?>", 28592, 0},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 28605, 0},
      {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", 20127, 0},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 65001, 0},
      // A processing instruction that only starts like a declaration.
      {"<?xml-stylesheet href=\"encoding='Shift_JIS'\"?><a/>", 65001, 0},
      // Encodings we cannot read, and declarations that say nothing sure.
      {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?>", 0, 0},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-12\"?>", 0, 0},
      {"<?xml version=\"1.0\" encoding=\"windows-1259\"?>", 0, 0},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-01\"?>", 0, 0},
      {"<?xml version=\"1.0\" encoding=\"\"?>", 0, 0},
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", 0, 0},
      {"<?xml version=\"1.0\" encoding=Shift_JIS?>", 0, 0},
      {"<?xml version=\"1.0\"encoding=\"Shift_JIS\"?>", 0, 0},
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS", 0, 0},
  };
  for (const auto& c : cases) {
    const vesk::qrv::DetectedEncoding detected =
        vesk::qrv::DetectEncoding(c.bytes);
    EXPECT_EQ(detected.codePage, c.codePage) << c.bytes;
    if (c.codePage != 0) {
      EXPECT_EQ(detected.bomSize, c.bomSize) << c.bytes;
    }
  }
}

// 表示ソ in UTF-8 and in Shift_JIS.
constexpr char kUtf8Text[] = "\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x82\xBD";
constexpr char kSjisText[] = "\x95\x5C\x8E\xA6\x83\x5C";

// A buffer keeps its bytes as it grows from the heap into pages of its own,
// as it moves, and as it hands them out as a string.
TEST(TextBuffer, KeepsItsBytesAsItGrowsAndMoves) {
  vesk::qrv::TextBuffer buffer{std::string("head")};
  EXPECT_EQ(buffer.View(), "head");
  constexpr std::size_t kLarge = std::size_t{3} << 20;
  ASSERT_TRUE(buffer.Reserve(kLarge));
  ASSERT_GE(buffer.capacity(), kLarge);
  EXPECT_EQ(buffer.View(), "head");
  std::memset(buffer.data() + 4, 't', kLarge - 4);
  buffer.SetSize(kLarge);
  buffer.SetSize(kLarge + 1);  // never past the room
  EXPECT_EQ(buffer.size(), kLarge);

  vesk::qrv::TextBuffer moved(std::move(buffer));
  EXPECT_TRUE(buffer.empty());
  const std::string text = std::move(moved).TakeString();
  EXPECT_TRUE(moved.empty());
  ASSERT_EQ(text.size(), kLarge);
  EXPECT_EQ(text.substr(0, 6), "headtt");
  EXPECT_EQ(text.back(), 't');

  vesk::qrv::TextBuffer small;
  ASSERT_TRUE(small.Reserve(10));
  std::memcpy(small.data(), "0123456789", 10);
  small.SetSize(3);
  small = vesk::qrv::TextBuffer(std::string("replaced"));
  EXPECT_EQ(std::move(small).TakeString(), "replaced");
}

TEST(PrepareContent, FileInTheHostCodePageIsCheckedInPlace) {
  const std::string sjisFile = std::string(
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>") + kSjisText + "</a>";
  const std::string utf8File = std::string("<a>") + kUtf8Text + "</a>";
  // Decoding changes the encoding and nothing else: the declaration stays
  // as written (the parser does not read it).
  const std::string decoded = std::string(
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>") + kUtf8Text + "</a>";
  const struct {
    std::string bytes;
    int host;
    int content;
    std::string decoded;  // empty: the bytes stay where they are
  } cases[] = {
      {utf8File, 65001, 65001, ""},
      {sjisFile, 932, 932, ""},
      {utf8File, 932, 65001, ""},  // converted string by string later
      {"<a>plain</a>", 932, 932, ""},  // ASCII is every host's
      {"\xEF\xBB\xBF<a>plain</a>", 1252, 1252, ""},
      // The parser writes a referenced character in UTF-8.
      {"<a>&#x8868;</a>", 932, 65001, ""},
      {"<a>&#126;&#X7F;</a>", 932, 932, ""},
      {sjisFile, 65001, 65001, decoded},
#if !defined(_WIN32)  // Wine has no code page 51949, nor JIS X 0212 in 20932
      // EUC-KR under an EUC-KR host stays in place; EUC-JP, whose JIS X
      // 0212 characters take three bytes, is decoded.
      {"<?xml version=\"1.0\" encoding=\"EUC-KR\"?><a>\xB0\xA1</a>", 51949, 51949, ""},
      {"<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\xC9\xBD\x8F\xB0\xA1</a>", 20932,
       65001, "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\xE8\xA1\xA8\xE4\xB8\x82</a>"},
#endif
      {sjisFile, 936, 65001, decoded},
      {"\xFE\xFF" + Encode("<?xml version='1.0' encoding = 'UTF-16'?><a/>",
                           "UTF-16BE"),
       65001, 65001, "<?xml version='1.0' encoding = 'UTF-16'?><a/>"},
  };
  for (const auto& c : cases) {
    vesk::qrv::TextBuffer bytes{std::string(c.bytes)};
    const char* before = bytes.data();
    int content = 0;
    ASSERT_TRUE(vesk::qrv::PrepareContent(&bytes, c.host, &content))
        << Hex(c.bytes) << " under " << c.host;
    EXPECT_EQ(content, c.content) << Hex(c.bytes) << " under " << c.host;
    if (c.decoded.empty()) {
      EXPECT_EQ(bytes.data(), before) << "copied: " << Hex(c.bytes);
      EXPECT_EQ(bytes.View(), c.bytes);
    } else {
      EXPECT_EQ(bytes.View(), c.decoded);
    }
  }
}

// One sample per repertoire: each encoding of the table writes it, and each
// file must serve the same strings as the UTF-8 file does.
struct EncodingCase {
  const char* declared;   // the name in the declaration
  const char* iconvName;  // what writes the fixture
  const char* bom;        // byte-order mark ahead of the text, if any
  const char* sample;     // UTF-8; used as a name, an attribute and a value
  const char* under932;   // the sample in Microsoft's code page 932, "?"
                          // where it has no such character
};

constexpr char kJa[] = "表示ソｶﾅ";
constexpr char kJa932[] = "95 5C 8E A6 83 5C B6 C5";

const EncodingCase kEncodingCases[] = {
    {"UTF-8", "UTF-8", "", kJa, kJa932},
    {"UTF-8", "UTF-8", "\xEF\xBB\xBF", kJa, kJa932},
    {"UTF-16", "UTF-16LE", "\xFF\xFE", kJa, kJa932},
    {"UTF-16", "UTF-16BE", "\xFE\xFF", kJa, kJa932},
    {"UTF-16", "UTF-16LE", "", kJa, kJa932},
    // Characters beyond the Basic Multilingual Plane: four bytes of UTF-8,
    // a surrogate pair of UTF-16; code page 932 has none of them.
    {"UTF-8", "UTF-8", "", "絵😀𠮷", "8A 47 3F 3F"},
    {"UTF-16", "UTF-16LE", "\xFF\xFE", "絵😀𠮷", "8A 47 3F 3F"},
    {"Shift_JIS", "CP932", "", kJa, kJa932},
    // Names without a later byte below 0x80: read in place under 932. (The
    // 0x5C of 表 and ソ ends a name for the parser, which then reads the
    // file again decoded.)
    {"Shift_JIS", "CP932", "", "設定画面ｶﾅ", "90 DD 92 E8 89 E6 96 CA B6 C5"},
    {"Windows-31J", "CP932", "", kJa, kJa932},
    {"CP932", "CP932", "", kJa, kJa932},
    {"MS_Kanji", "CP932", "", kJa, kJa932},
    {"EUC-JP", "EUC-JP", "", kJa, kJa932},
    {"GBK", "GBK", "", "体中文简", "91 CC 92 86 95 B6 3F"},
    {"GB2312", "GB2312", "", "体中文简", "91 CC 92 86 95 B6 3F"},
    {"CP936", "CP936", "", "体中文简", "91 CC 92 86 95 B6 3F"},
    {"Big5", "BIG5", "", "繁體中文", "94 C9 E9 93 92 86 95 B6"},
    {"CP950", "CP950", "", "繁體中文", "94 C9 E9 93 92 86 95 B6"},
    {"EUC-KR", "EUC-KR", "", "한국어", "3F 3F 3F"},
    {"CP949", "CP949", "", "똠방각하", "3F 3F 3F 3F"},  // beyond EUC-KR
    {"windows-1250", "CP1250", "", "Łódź", "3F 3F 64 3F"},
    {"windows-1251", "CP1251", "", "Привет", "84 50 84 82 84 79 84 72 84 75 84 84"},
    {"windows-1252", "CP1252", "", "Café", "43 61 66 3F"},
    {"windows-1253", "CP1253", "", "Ελλάδα", "83 A3 83 C9 83 C9 3F 83 C2 83 BF"},
    {"windows-1254", "CP1254", "", "Türkçe", "54 3F 72 6B 3F 65"},
    {"windows-1255", "CP1255", "", "שלום", "3F 3F 3F 3F"},
    {"windows-1256", "CP1256", "", "مرحبا", "3F 3F 3F 3F 3F"},
    {"windows-1257", "CP1257", "", "Ąžuolas", "3F 3F 75 6F 6C 61 73"},
    {"windows-1258", "CP1258", "", "Đà", "3F 3F"},
    {"ISO-8859-1", "ISO-8859-1", "", "Café", "43 61 66 3F"},
    {"ISO-8859-2", "ISO-8859-2", "", "Łódź", "3F 3F 64 3F"},
    {"ISO-8859-3", "ISO-8859-3", "", "Ħaġar", "3F 61 3F 61 72"},
    {"ISO-8859-4", "ISO-8859-4", "", "Ķīlis", "3F 3F 6C 69 73"},
    {"ISO-8859-5", "ISO-8859-5", "", "Привет", "84 50 84 82 84 79 84 72 84 75 84 84"},
    {"ISO-8859-6", "ISO-8859-6", "", "مرحبا", "3F 3F 3F 3F 3F"},
    {"ISO-8859-7", "ISO-8859-7", "", "Ελλάδα", "83 A3 83 C9 83 C9 3F 83 C2 83 BF"},
    {"ISO-8859-8", "ISO-8859-8", "", "שלום", "3F 3F 3F 3F"},
    {"ISO-8859-9", "ISO-8859-9", "", "Türkçe", "54 3F 72 6B 3F 65"},
    {"ISO-8859-10", "ISO-8859-10", "", "Ŋŧ", "3F 3F"},
    {"ISO-8859-11", "ISO-8859-11", "", "สวัสดี", "3F 3F 3F 3F 3F 3F"},
    {"ISO-8859-13", "ISO-8859-13", "", "Ąžuolas", "3F 3F 75 6F 6C 61 73"},
    {"ISO-8859-14", "ISO-8859-14", "", "Ŵŷ", "3F 3F"},
    {"ISO-8859-15", "ISO-8859-15", "", "Œuvre€", "3F 75 76 72 65 3F"},
    {"US-ASCII", "ASCII", "", "Plain", "50 6C 61 69 6E"},
};

// The sample as a host reading under `codePage` must see it.
std::string Expected(const EncodingCase& c, int codePage) {
  return codePage == 932 ? FromHex(c.under932) : std::string(c.sample);
}

// The file of one case; with `reference`, its value ends in a character
// reference to 表, which the parser writes in UTF-8.
std::string Fixture(const EncodingCase& c, bool reference) {
  const std::string s = c.sample;
  const std::string text =
      std::string("<?xml version=\"1.0\" encoding=\"") + c.declared +
      "\"?>\n<Root><" + s + " ID=\"" + s + "\">" + s + " &amp; x" +
      (reference ? "&#x8868;" : "") + "</" + s + "></Root>\n";
  return c.bom + Encode(text, c.iconvName);
}

// Loads the file of one case under `loadUnder`, then checks the strings it
// serves under each host code page: they come in the code page current
// when they are read.
void ExpectSameStrings(const EncodingCase& c, bool reference,
                       const char* path, int loadUnder) {
  VeskRef<CVeskQRVDocument1> document;
  VeskRef<CVeskQRVTag1> root;
  {
    CodePageScope scope(loadUnder);
    CVeskBaseClass* object = nullptr;
    ASSERT_EQ(VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &object), 1);
    document.Reset(static_cast<CVeskQRVDocument1*>(object));
    ASSERT_EQ(document->LoadFile(path), 1);
    ASSERT_EQ(document->GetRootTag(root.Receive()), 1);
  }
  for (int readUnder : {932, 65001}) {
    SCOPED_TRACE("read under " + std::to_string(readUnder));
    CodePageScope scope(readUnder);
    const std::string expected = Expected(c, readUnder);
    VeskRef<CVeskQRVTag1> element;
    ASSERT_EQ(root->GetTag(0, element.Receive()), 1);
    EXPECT_EQ(Hex(element->GetName()), Hex(expected));
    EXPECT_EQ(Hex(element->GetAttr("ID")), Hex(expected));
    // The parser writes the character of a reference in UTF-8; it must
    // reach the host in the host's code page all the same.
    const std::string ref = !reference        ? ""
                            : readUnder == 932 ? "\x95\x5C"
                                               : "\xE8\xA1\xA8";
    EXPECT_EQ(Hex(element->GetValue()), Hex(expected + " & x" + ref));
    // A name the host asks for in its code page finds the element, unless
    // the host's code page has lost characters of it; the bytes of the
    // other code page find nothing, unless they are the same bytes.
    const bool whole = expected.find('?') == std::string::npos;
    EXPECT_EQ(root->GetTagCount(expected.c_str()), whole ? 1 : 0);
    const std::string other = Expected(c, readUnder == 932 ? 65001 : 932);
    EXPECT_EQ(root->GetTagCount(other.c_str()), other == expected ? 1 : 0);
  }
}

TEST(FileEncodings, EveryEncodingServesTheSameStrings) {
  for (const EncodingCase& c : kEncodingCases) {
    if (!SystemHas(c.iconvName)) continue;  // nothing here reads such files
    for (bool reference : {false, true}) {
      TempFile file(Fixture(c, reference));
      for (int loadUnder : {932, 65001}) {
        SCOPED_TRACE(std::string(c.declared) + " " + Hex(c.bom) + " " +
                     c.sample + (reference ? " &#x8868;" : "") +
                     ", loaded under " + std::to_string(loadUnder));
        ExpectSameStrings(c, reference, file.path(), loadUnder);
      }
    }
  }
}

// XML text holds no NUL, and the checks that read a file in place find one
// on their way: in ASCII at any place of the runs they skip at a time,
// amid CJK text, and in a file in the host's own code page.
TEST(PrepareContent, NulFailsWhereverItStands) {
  const std::string ascii = "<a>" + std::string(40, 'x') + "</a>";
  for (std::size_t at = 0; at < ascii.size(); ++at) {
    std::string bytes = ascii;
    bytes[at] = '\0';
    for (int host : {65001, 932}) {
      vesk::qrv::TextBuffer buffer{std::string(bytes)};
      int content = 0;
      EXPECT_FALSE(vesk::qrv::PrepareContent(&buffer, host, &content))
          << "NUL at " << at << " under " << host;
    }
  }
  const std::string sjisDeclared =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>";
  const struct {
    const char* what;
    std::string bytes;
    int host;
  } cases[] = {
      {"amid CJK text", "<a>" + std::string(kUtf8Text) + std::string(1, '\0') +
                            kUtf8Text + "</a>", 65001},
      {"in Shift_JIS text read in place",
       sjisDeclared + kSjisText + std::string(1, '\0') + kSjisText + "</a>", 932},
      {"in Shift_JIS text decoded", sjisDeclared + kSjisText + std::string(1, '\0') + "</a>",
       65001},
      {"in windows-1253 text read in place",
       "<?xml version=\"1.0\" encoding=\"windows-1253\"?><a>\xE1" +
           std::string(1, '\0') + "</a>", 1253},
  };
  for (const auto& c : cases) {
    vesk::qrv::TextBuffer buffer{std::string(c.bytes)};
    int content = 0;
    EXPECT_FALSE(vesk::qrv::PrepareContent(&buffer, c.host, &content)) << c.what;
  }
}

// Files Initialize must refuse with "EVL020", under any host code page.
TEST(FileEncodings, UndecodableFilesAreEvl020) {
  const std::string body = "<Menu><Text ID=\"a\">";
  const std::string end = "</Text></Menu></LocalizeInfo></Root>";
  const auto declared = [&](const char* name, const std::string& text) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + name +
           "\"?><Root><LocalizeInfo>" + body + text + end;
  };
  const auto utf16 = [&](const std::string& text) {
    return "\xFF\xFE" + Encode(declared("UTF-16", "x"), "UTF-16LE") + text;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"unknown name", declared("x-no-such-encoding", "x")},
      {"unsupported name", declared("KOI8-R", "x")},
      {"UTF-16 name on 8-bit text", declared("UTF-16", "x")},
      {"malformed declaration", "<?xml version=\"1.0\" encoding=UTF-8?>" +
                                    LocalizeFile("")},
      {"UTF-8 stray continuation", declared("UTF-8", "a\x80z")},
      {"UTF-8 bad second byte", declared("UTF-8", "\xC3\x28")},
      {"UTF-8 overlong", declared("UTF-8", "\xC0\xAF")},
      {"UTF-8 surrogate", declared("UTF-8", "\xED\xA0\x80")},
      {"UTF-8 above U+10FFFF", declared("UTF-8", "\xF4\x90\x80\x80")},
      {"UTF-8 cut short", declared("UTF-8", "\xE8\xA1")},
      // Faults amid CJK text, at either place of a pair of characters.
      {"UTF-8 surrogate amid CJK text",
       declared("UTF-8", "\xE8\xA1\xA8\xE8\xA1\xA8\xED\xA0\x80\xE8\xA1\xA8\xE8\xA1\xA8")},
      {"UTF-8 overlong amid CJK text",
       declared("UTF-8", "\xE8\xA1\xA8\xE0\x80\xAF\xE8\xA1\xA8\xE8\xA1\xA8")},
      {"UTF-8 cut short after CJK text",
       declared("UTF-8", "\xE8\xA1\xA8\xE8\xA1\xA8\xE8\xA1\xA8\xE8\xA1")},
      {"UTF-8 undeclared", "<Root><LocalizeInfo>" + body + kSjisText + end},
      {"UTF-8 after a mark", "\xEF\xBB\xBF" + declared("UTF-8", kSjisText)},
      {"NUL", declared("UTF-8", std::string("a\0b", 3))},
      {"Shift_JIS lead without trail", declared("Shift_JIS", "\x95<")},
      {"Shift_JIS unassigned", declared("Shift_JIS", "\x85\x40")},
      {"Shift_JIS lone 0x80", declared("Shift_JIS", "\x80")},
      {"EUC-JP bad trail", declared("EUC-JP", "\xA4\x20")},
      {"Big5 bad trail", declared("Big5", "\xA4\x30")},
      {"US-ASCII high byte", declared("US-ASCII", "caf\xE9")},
      {"windows-1253 unassigned", declared("windows-1253", "\xAA")},
      {"UTF-16 odd length", utf16("\x41")},
      {"UTF-16 lone surrogate", utf16(std::string("\x00\xD8\x41\x00", 4))},
      {"UTF-16 NUL", utf16(std::string("\0\0", 2))},
  };
  // 1253: a single-byte host that checks its own files in place.
  for (int host : {932, 65001, 1253}) {
    CodePageScope scope(host);
    for (const auto& c : cases) {
      TempFile file(c.bytes);
      auto root = NewRoot();
      EXPECT_EQ(root->Initialize(file.path()), 0) << c.what << " under " << host;
      EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL020")
          << c.what << " under " << host;
      EXPECT_EQ(root->GetLocalizeMode(), 0) << c.what;
    }
  }
}

// Under 932 the trail byte 0x5C of 表 and ソ is no backslash, whether the
// file was Shift_JIS or UTF-8; a real backslash-n still breaks the line.
TEST(FileEncodings, LineBreaksUnder932) {
  const std::string menu[][2] = {
      // Shift_JIS bytes, UTF-8 bytes
      {"\x95\x5Cn", "\xE8\xA1\xA8n"},
      {"\x83\x5Cn\x95\x5C\\n", "\xE3\x82\xBDn\xE8\xA1\xA8\\n"},
  };
  const std::string expected[] = {"95 5C 6E", "83 5C 6E 95 5C 0D 0A"};
  for (int form = 0; form < 2; ++form) {
    std::string body = "<Menu>";
    for (int i = 0; i < 2; ++i) {
      body += "<Text ID=\"" + std::to_string(i) + "\">" + menu[i][form] + "</Text>";
    }
    body += "</Menu>";
    const std::string text =
        form == 0 ? "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Root><LocalizeInfo>" +
                        body + "</LocalizeInfo></Root>"
                  : LocalizeFile(body);
    TempFile file(text);
    CodePageScope scope(932);
    auto root = NewRoot();
    ASSERT_EQ(root->Initialize(file.path()), 1) << form;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Hex(root->GetMenuText(std::to_string(i).c_str(), "")),
                expected[i])
          << (form == 0 ? "Shift_JIS" : "UTF-8") << " file, text " << i;
    }
  }
}

// The cuts count the host's bytes, not the file's: a UTF-8 file under 932.
TEST(FileEncodings, CutsCountTheHostsBytes) {
  const struct {
    const char* text;
    const char* cut932;
    const char* cut20932;  // EUC-JP: a half-width katakana takes two bytes
  } labels[] = {
      {"表示設定画面", "95 5C 8E A6 90 DD 92 E8", "C9 BD BC A8 C0 DF C4 EA"},
      {"a表示設定", "61 95 5C 8E A6 90 DD", "61 C9 BD BC A8 C0 DF"},  // a trail byte at 8
      {"ｶﾅｶﾅｶﾅｶﾅｶ", "B6 C5 B6 C5 B6 C5 B6 C5", "8E B6 8E C5 8E B6 8E C5"},
  }, menus[] = {
      {"ファイルを開く画面", "83 74 83 40 83 43 83 8B 82 F0 8A 4A 82 AD 89 E6",
       "A5 D5 A5 A1 A5 A4 A5 EB A4 F2 B3 AB A4 AF B2 E8"},
      {"aファイルを開く画", "61 83 74 83 40 83 43 83 8B 82 F0 8A 4A 82 AD",
       "61 A5 D5 A5 A1 A5 A4 A5 EB A4 F2 B3 AB A4 AF"},
      {"aファイルを開く", "61 83 74 83 40 83 43 83 8B 82 F0 8A 4A 82 AD",
       "61 A5 D5 A5 A1 A5 A4 A5 EB A4 F2 B3 AB A4 AF"},
  };
  std::string body = "<Dialog ID=\"d\">";
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    body += "<Function ID=\"" + std::to_string(i) + "\"><Text>" +
            labels[i].text + "</Text></Function>";
  }
  body += "</Dialog><Sheet ID=\"s\">";
  for (std::size_t i = 0; i < std::size(menus); ++i) {
    body += "<FunctionMenu ID=\"" + std::to_string(i) + "\"><Text>" +
            menus[i].text + "</Text></FunctionMenu>";
  }
  body += "</Sheet>";
  TempFile file(LocalizeFile(body));
  for (int host : {932, 20932}) {
    CodePageScope scope(host);
    auto root = NewRoot();
    ASSERT_EQ(root->Initialize(file.path()), 1) << host;
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    ASSERT_EQ(root->GetDialog("d", dialog.Receive()), 1);
    for (std::size_t i = 0; i < std::size(labels); ++i) {
      EXPECT_EQ(Hex(dialog->GetFunctionText(std::to_string(i).c_str())),
                host == 932 ? labels[i].cut932 : labels[i].cut20932)
          << labels[i].text << " under " << host;
    }
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    ASSERT_EQ(root->GetSheet("s", sheet.Receive()), 1);
    for (std::size_t i = 0; i < std::size(menus); ++i) {
      EXPECT_EQ(Hex(sheet->GetFunctionMenuText(std::to_string(i).c_str())),
                host == 932 ? menus[i].cut932 : menus[i].cut20932)
          << menus[i].text << " under " << host;
    }
  }
}

}  // namespace

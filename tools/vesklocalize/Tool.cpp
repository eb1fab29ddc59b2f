// Shared parts of the commands.

#include "Tool.h"

#include <cstdio>

#include "VeskPlatform.h"

namespace vesktool {

// Gives the commands their common ground: code page conversion, terminal output and access to
// documents through the tag reader. Print and PrintError both go through Write, which offers the
// text to the console and otherwise converts it to the terminal's code page. That code page is the
// process code page as it stood at the first call of TerminalCodePage, so the call has to come
// before a CodePageScope changes it. OpenWithPositions gives the document and root tag from which
// Children and FirstChild walk on.
CodePageScope::CodePageScope(int codePage)
    : m_saved(VeskGetMultiByteCodePage()) {
  VeskSetMultiByteCodePage(codePage);
}

CodePageScope::~CodePageScope() { VeskSetMultiByteCodePage(m_saved); }

// When the converter cannot be opened or fails, the text comes back unchanged and *replaced stays
// 0, so the count alone does not show a failure.
std::string Convert(std::string_view text, int from, int to, long* replaced) {
  if (replaced != nullptr) *replaced = 0;
  if (from == to) return std::string(text);
  CVeskCodePageConverter converter;
  std::string out;
  if (!converter.Open(from, to)) return std::string(text);
  long count = converter.Convert(text, &out);
  if (count < 0) return std::string(text);
  if (replaced != nullptr) *replaced = count;
  return out;
}

int TerminalCodePage() {
  static const int codePage = VeskGetMultiByteCodePage();
  return codePage;
}

namespace {

void Write(std::FILE* stream, std::string_view utf8) {
  if (vesk::platform::WriteToConsole(stream, utf8)) return;
  const std::string text = Convert(utf8, VESK_CP_UTF8, TerminalCodePage());
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

void Print(std::string_view utf8) { Write(stdout, utf8); }

void PrintError(std::string_view utf8) {
  std::fflush(stdout);  // keep the two streams in order on one terminal
  Write(stderr, utf8);
}

// The backslash is doubled so that a real line feed (\n) and a written backslash and n (\\n) read
// differently. Bytes from 0x80 up pass through, which keeps UTF-8 characters whole; 0x1B becomes
// \x1B.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02X", byte);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string_view ErrorCodeMeaning(std::string_view code) {
  if (code == "EVL010") return "the file was not found";
  if (code == "EVL020") {
    return "the tag structure is invalid: not a readable localisation file";
  }
  return "";
}

std::string ErrorWithMeaning(const std::string& record) {
  // A record without a blank is looked up whole, as find then gives npos.
  const std::string_view meaning =
      ErrorCodeMeaning(std::string_view(record).substr(0, record.find(' ')));
  if (meaning.empty()) return record;
  return record + " (" + std::string(meaning) + ")";
}

std::string UnreadableReason(const std::string& path) {
  // Through the tag reader's own open, which never waits on a FIFO.
  std::string reason;
  return VeskQRVCanReadFile(path.c_str(), &reason) ? std::string() : reason;
}

OpenedFile OpenWithPositions(const std::string& path) {
  OpenedFile opened;
  CVeskBaseClass* created = nullptr;
  if (!VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &created)) return opened;
  opened.document.Reset(static_cast<CVeskQRVDocument1*>(created));
  // Positions are asked for before LoadFile, which is when the tags are read.
  opened.document->Prepare(VESKQRV_PREPARE_POSITIONS, 1);
  // The root is asked for only after a successful load, and `loaded` needs both to return 1.
  opened.loaded = opened.document->LoadFile(path.c_str()) == 1 &&
                  opened.document->GetRootTag(opened.root.Receive()) == 1;
  return opened;
}

std::vector<TagRef> Children(CVeskQRVTag1* tag) {
  std::vector<TagRef> children;
  const int count = tag->GetTagCount(nullptr);
  for (int i = 0; i < count; ++i) {
    TagRef child;
    if (tag->GetTag(i, child.Receive())) children.push_back(std::move(child));
  }
  return children;
}

TagRef FirstChild(CVeskQRVTag1* tag, const char* name) {
  TagRef child;
  tag->GetTag(name, 0, child.Receive());
  return child;
}

}  // namespace vesktool

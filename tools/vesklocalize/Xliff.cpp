// XLIFF 1.2, written and read through pugixml.

#include <pugixml.hpp>

#include <sstream>

#include "Exchange.h"
#include "SourceFile.h"

namespace vesktool {
namespace {

// Turns translation units into an XLIFF 1.2 document and reads such a document back into units.
// Writing builds the whole pugixml tree first, then saves it to the output string as UTF-8.
// Reading loads the bytes, parses them, checks the root element and lets UnitReader walk down to
// the trans-unit elements, appending a Unit for those open to translation. Elements are matched by
// local name, so a document that prefixes the XLIFF namespace reads the same. The raw text is kept
// beside the tree because line and column are counted in it from a byte offset.
constexpr const char* kNamespace = "urn:oasis:names:tc:xliff:document:1.2";

// An element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node) {
  // The view points into the name held by the document, so it must not outlive that document.
  // "x:source" gives "source".
  std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Looks at direct children only and takes the first match. With no match it returns a null node,
// which has no children, so AppendText leaves the text empty for it.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && LocalName(child) == name) {
      return child;
    }
  }
  return {};
}

// All the text inside `node`, inline markup (<g>, <mrk>, ...) passed
// through, in document order.
void AppendText(const pugi::xml_node& node, std::string* out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      *out += child.value();
    } else if (child.type() == pugi::node_element) {
      AppendText(child, out);
    }
  }
}

class UnitReader {
 public:
  UnitReader(const std::string& text, std::vector<Unit>* units)
      : m_text(text), m_units(units) {}

  void Walk(const pugi::xml_node& node) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (LocalName(child) == "trans-unit") {
        // The walk does not go below a trans-unit, so a target nested deeper, as in an alt-trans,
        // is not taken for the unit's own.
        Add(child);
      } else {
        Walk(child);  // file, body, group
      }
    }
  }

 private:
  void Add(const pugi::xml_node& unit) {
    if (std::string_view(unit.attribute("translate").value()) == "no") return;
    Unit& u = m_units->emplace_back();
    u.key = unit.attribute("id").value();
    AppendText(Child(unit, "source"), &u.source);
    AppendText(Child(unit, "target"), &u.target);
    // A missing maxbytes reads as 0, which WriteXliff in turn takes as no limit.
    u.limit = unit.attribute("maxbytes").as_uint();
    u.at = Locate(unit.offset_debug());
  }

  // pugixml gives offsets into the text; columns count characters.
  VeskQRVPosition Locate(std::ptrdiff_t offset) const {
    VeskQRVPosition at;
    // pugixml answers -1 when it has no offset for a node; the position then keeps its default
    // values.
    if (offset < 1 || static_cast<std::size_t>(offset) > m_text.size()) {
      return at;
    }
    at.line = 1;
    at.column = 1;
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(offset); ++i) {
      const char c = m_text[i];
      // CR LF is one break, counted at its LF, while a lone CR is a break itself. The loop
      // condition keeps i + 1 below the offset, so looking ahead stays inside the text.
      if (c == '\n' || (c == '\r' && m_text[i + 1] != '\n')) {
        ++at.line;
        at.column = 1;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
        // UTF-8 continuation bytes are passed over, so a two-byte character moves the column on by
        // one.
        ++at.column;
      }
    }
    return at;
  }

  const std::string& m_text;
  std::vector<Unit>* m_units;
};

}  // namespace

bool WriteXliff(const ExchangeHeader& header, const std::vector<Unit>& units,
                std::string* out, std::string* error) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node xliff = document.append_child("xliff");
  xliff.append_attribute("version") = "1.2";
  xliff.append_attribute("xmlns") = kNamespace;
  pugi::xml_node file = xliff.append_child("file");
  file.append_attribute("original") = header.original.c_str();
  file.append_attribute("source-language") = header.sourceLanguage.c_str();
  if (!header.targetLanguage.empty()) {
    file.append_attribute("target-language") = header.targetLanguage.c_str();
  }
  file.append_attribute("datatype") = "xml";
  file.append_child("header")
      .append_child("note")
      .text()
      .set(("Written by vesklocalize. Byte limits (maxbytes) count bytes in "
            "code page " + CodePageName(header.codePage) +
            ", after each line break is expanded to CR LF.")
               .c_str());
  pugi::xml_node body = file.append_child("body");
  for (const Unit& u : units) {
    pugi::xml_node unit = body.append_child("trans-unit");
    unit.append_attribute("id") = u.key.c_str();
    unit.append_attribute("resname") = u.key.c_str();
    unit.append_attribute("xml:space") = "preserve";
    // The translation a file holds is the one it ships.
    if (!u.target.empty()) unit.append_attribute("approved") = "yes";
    if (u.limit != 0) {
      unit.append_attribute("maxbytes") = std::to_string(u.limit).c_str();
      unit.append_attribute("size-unit") = "byte";
    }
    unit.append_child("source").text().set(u.source.c_str());
    // The target is written even when it is empty, so that its state can tell that the unit still
    // needs a translation.
    pugi::xml_node target = unit.append_child("target");
    target.append_attribute("state") =
        u.target.empty() ? "needs-translation" : "translated";
    if (!u.target.empty()) target.text().set(u.target.c_str());
    unit.append_child("note").text().set(u.note.c_str());
    if (!u.location.empty()) {
      // Splitting at the last colon keeps earlier ones in the path: "C:/a.xml:12" gives "C:/a.xml"
      // and "12".
      const std::size_t colon = u.location.rfind(':');
      pugi::xml_node where = unit.append_child("context-group");
      where.append_attribute("purpose") = "location";
      pugi::xml_node sourceFile = where.append_child("context");
      sourceFile.append_attribute("context-type") = "sourcefile";
      sourceFile.text().set(u.location.substr(0, colon).c_str());
      pugi::xml_node line = where.append_child("context");
      line.append_attribute("context-type") = "linenumber";
      line.text().set(u.location.substr(colon + 1).c_str());
    }
  }
  std::ostringstream text;
  document.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
  *out = text.str();
  if (out->empty()) {
    *error = "cannot write the XLIFF document";
    return false;
  }
  return true;
}

bool ReadXliff(const std::string& path, std::vector<Unit>* units,
               std::string* error) {
  // Offsets are kept in the text as read, so that units are located.
  std::string text;
  if (!ReadBytes(path, &text, error)) return false;
  pugi::xml_document document;
  // load_buffer parses a copy and leaves `text` as it was read, which Locate depends on.
  // parse_ws_pcdata keeps text nodes made of blanks only, so a source of a single space does not
  // come back empty.
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!parsed) {
    *error = std::string("not well-formed XML at byte ") +
             std::to_string(parsed.offset) + ": " + parsed.description();
    return false;
  }
  pugi::xml_node root = document.document_element();
  if (LocalName(root) != "xliff") {
    *error = "its document element is \"" + std::string(root.name()) +
             "\", not \"xliff\"";
    return false;
  }
  // Units are added behind those already in the vector; the failures above return before anything
  // is added.
  UnitReader(text, units).Walk(root);
  return true;
}

}  // namespace vesktool

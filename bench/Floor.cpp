/*
 * Parses the localisation file into a pugixml tree and copies its texts into the hash maps of a
 * Floor. LoadFloor walks the children of LocalizeInfo once and picks a loader by element name,
 * finding or creating the target record by ID. The loaders file each text under its own ID, where
 * a later duplicate overwrites an earlier one. The tree lives only for the call, so whatever is
 * kept is copied into std::string.
 */
#include "Floor.h"

#include <cstring>

#include <pugixml.hpp>

namespace vesk::bench {
namespace {

// A missing child yields an empty string from pugixml, so the ID still gets an entry, with an
// empty text.
void Put(TextMap& map, pugi::xml_node element, const char* child) {
  map[element.attribute("ID").value()] = element.child_value(child);
}

void LoadSection(TextMap& map, pugi::xml_node section) {
  for (pugi::xml_node text : section.children("Text")) {
    map[text.attribute("ID").value()] = text.child_value();
  }
}

void LoadDialog(FloorDialog& dialog, pugi::xml_node element) {
  dialog.caption = element.child_value("Caption");
  for (pugi::xml_node child : element.children()) {
    if (std::strcmp(child.name(), "Function") == 0) {
      Put(dialog.functionText, child, "Text");
      Put(dialog.functionToolTip, child, "ToolTip");
    } else if (std::strcmp(child.name(), "Caption") != 0) {
      Put(dialog.controlText, child, "Text");
      Put(dialog.controlToolTip, child, "ToolTip");
    }
  }
}

void LoadSheet(FloorSheet& sheet, pugi::xml_node element) {
  for (pugi::xml_node child : element.children("ToolButton")) {
    Put(sheet.toolButtonText, child, "Text");
    Put(sheet.toolButtonToolTip, child, "ToolTip");
  }
  for (pugi::xml_node child : element.children("FunctionMenu")) {
    Put(sheet.functionMenuText, child, "Text");
  }
  for (pugi::xml_node child : element.children("FunctionBar")) {
    Put(sheet.functionBarText, child, "Text");
    Put(sheet.functionBarToolTip, child, "ToolTip");
  }
}

void LoadBook(FloorBook& book, pugi::xml_node element) {
  book.caption = element.child_value("Caption");
  for (pugi::xml_node child : element.children("Sheet")) {
    Put(book.tabs, child, "Text");
  }
}

}  // namespace

bool LoadFloor(const char* path, Floor* floor) {
  pugi::xml_document document;
  if (!document.load_file(path)) return false;
  // Without a LocalizeInfo element this is a null node with no children: the loop does not run and
  // the result is still true, with *floor unchanged.
  pugi::xml_node info = document.document_element().child("LocalizeInfo");
  for (pugi::xml_node child : info.children()) {
    const char* name = child.name();
    const char* id = child.attribute("ID").value();
    if (std::strcmp(name, "Book") == 0) {
      LoadBook(floor->books[id], child);
    } else if (std::strcmp(name, "Sheet") == 0) {
      LoadSheet(floor->sheets[id], child);
    } else if (std::strcmp(name, "Dialog") == 0) {
      LoadDialog(floor->dialogs[id], child);
    } else if (std::strcmp(name, "Menu") == 0) {
      LoadSection(floor->menu, child);
    } else if (std::strcmp(name, "Message") == 0) {
      LoadSection(floor->message, child);
    } else if (std::strcmp(name, "NamedText") == 0) {
      LoadSection(floor->named, child);
    }
  }
  return true;
}

}  // namespace vesk::bench

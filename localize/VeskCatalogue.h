// VeskCatalogue.h: compiled catalogues as the library's tool and tests see
// them: writing what a root has loaded, and inspecting a catalogue entry by
// entry. Hosts never need this header: they hand a catalogue's path to
// CVeskLocalizeInfo1::Initialize like any localisation file. The layout is
// described in docs/catalogue-format.md.

#ifndef VESK_LOCALIZE_CATALOGUE_API_H_
#define VESK_LOCALIZE_CATALOGUE_API_H_

#include <cstdint>
#include <string>
#include <vector>

#include "VeskLocalize.h"

// The six tables of a catalogue, in the order of its header.
enum VESK_CATALOGUE_TABLE {
  VESK_CATALOGUE_BOOKS = 0,
  VESK_CATALOGUE_SHEETS = 1,
  VESK_CATALOGUE_DIALOGS = 2,
  VESK_CATALOGUE_MENU_TEXTS = 3,
  VESK_CATALOGUE_MESSAGE_TEXTS = 4,
  VESK_CATALOGUE_NAMED_TEXTS = 5,
  VESK_CATALOGUE_TABLE_COUNT = 6,
};

// One entry that the library serves as missing, and why.
struct VeskCatalogueProblem {
  VESK_CATALOGUE_TABLE table;
  std::uint32_t entry;  // its index in the table
  std::string reason;
};

// What a catalogue's header says, and what is wrong with its entries.
struct VeskCatalogueInfo {
  std::uint32_t version = 0;
  int codePage = 0;
  std::uint32_t counts[VESK_CATALOGUE_TABLE_COUNT] = {};
  std::vector<VeskCatalogueProblem> problems;
};

// The name of a table as reports give it ("menu texts").
VESKLOCALIZE_API const char* VeskCatalogueTableName(VESK_CATALOGUE_TABLE table);

// 1 when the regular file at `path` begins with the catalogue magic, else 0.
VESKLOCALIZE_API int VeskIsCatalogueFile(const char* path);

// Writes everything `root` serves from the localisation file it loaded (a
// file, not a catalogue) as a catalogue for the code page the root loaded
// it under, `codePage`, into *out, replacing what it held (room reserved in
// it beforehand is used). Returns 1; or 0, with *out untouched when the
// root has no file loaded or was loaded from a catalogue, and emptied when
// the catalogue would not fit the format's 4 GiB. Consults no mode.
VESKLOCALIZE_API int VeskWriteCatalogue(CVeskLocalizeInfo1* root, int codePage,
                                        std::string* out);

// Opens the catalogue at `path` under any code page and checks every entry.
// Returns 1 with *info filled, or 0 with *error saying why the library
// would refuse the file as a whole (EVL020).
VESKLOCALIZE_API int VeskInspectCatalogue(const char* path,
                                          VeskCatalogueInfo* info,
                                          std::string* error);

#endif  // VESK_LOCALIZE_CATALOGUE_API_H_

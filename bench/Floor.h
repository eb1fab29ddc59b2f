// Floor.h: the least a loader of the localisation file can do, to measure
// the library against. pugixml parses the file; every text goes into a
// std::unordered_map<std::string, std::string> under its ID. No records, no
// reference counts, no line-break expansion, no cuts, no code pages.

#ifndef VESK_BENCH_FLOOR_H_
#define VESK_BENCH_FLOOR_H_

#include <string>
#include <unordered_map>

namespace vesk::bench {

using TextMap = std::unordered_map<std::string, std::string>;

struct FloorDialog {
  std::string caption;
  TextMap controlText, controlToolTip, functionText, functionToolTip;
};

struct FloorSheet {
  TextMap toolButtonText, toolButtonToolTip, functionMenuText, functionBarText,
      functionBarToolTip;
};

struct FloorBook {
  std::string caption;
  TextMap tabs;
};

struct Floor {
  std::unordered_map<std::string, FloorBook> books;
  std::unordered_map<std::string, FloorSheet> sheets;
  std::unordered_map<std::string, FloorDialog> dialogs;
  TextMap menu, message, named;
};

// Loads `path` into *floor; false when pugixml cannot parse it.
bool LoadFloor(const char* path, Floor* floor);

}  // namespace vesk::bench

#endif  // VESK_BENCH_FLOOR_H_

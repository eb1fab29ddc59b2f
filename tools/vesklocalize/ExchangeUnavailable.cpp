// A build without pugixml and libgettextpo (the cross build): merge,
// export, import and pseudo are left out of the tool.

#include "Exchange.h"

namespace vesktool {

std::function<int()> AddExchangeCommands(
    CLI::App&, const std::function<void(CLI::App*)>&, int*) {
  return [] { return -1; };
}

}  // namespace vesktool

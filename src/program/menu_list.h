#pragma once

#include <array>
#include <string>

namespace dxv {

// The one list of entry texts handed to ChooseFromList; entries 1 … 100 are items.
using MenuList = std::array<std::string, 101>;

} // namespace dxv

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_paths.h"

namespace dxv {

struct Program;

// Entry attributes as a directory search reports them.
namespace attribute {
inline constexpr int kDirectory = 0x10;
inline constexpr int kArchive = 0x20;
} // namespace attribute

// The record a directory search runs in: what the search found and how far it has got, and the
// attribute and name of the entry found last.
struct FindBuffer {
    std::vector<FoundEntry> matches;
    std::size_t next = 0;
    int attribute = 0;
    std::string name;
};

// The next name matching `pattern` (a path with wildcards; entries of every kind match,
// folders and hidden entries too), or "" when none is left. `findState` 0 starts a new search
// and counts up with each name found; at the end of the search it and `foundAttribute` are set
// to 0. Names come sorted.
std::string FindFile(Program& program, std::string_view pattern, int& foundAttribute,
                     FindBuffer& buffer, int& findState);

} // namespace dxv

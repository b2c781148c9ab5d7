#pragma once

#include <string>

namespace dxv {

class TextPlane;

// The text plane as 25 UTF-8 lines of 80 cells: empty cells as blanks, trailing blanks removed,
// a double-width character written once, bytes turned into Unicode by CP932 (0x5C a backslash,
// 0x7E a tilde). Each line ends with "\n".
std::string DumpText(const TextPlane& text);

} // namespace dxv

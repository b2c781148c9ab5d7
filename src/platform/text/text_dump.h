#pragma once

#include <string>

namespace dxv {

class TextPlane;

// One row of the text plane (1-25) as its Shift-JIS bytes: a double-width character once, a
// control code as a blank, trailing blanks kept.
std::string RowBytes(const TextPlane& text, int row);

// The text plane as 25 UTF-8 lines of 80 cells: empty cells as blanks, trailing blanks removed,
// a double-width character written once, bytes turned into Unicode by CP932 (0x5C a backslash,
// 0x7E a tilde). Each line ends with "\n".
std::string DumpText(const TextPlane& text);

} // namespace dxv

#pragma once

#include <string>

namespace dxv {

class TextPlane;

// The text screen a program left as it ended, as the old machine left it above the next
// prompt: its non-blank rows in order, in UTF-8 without colours, each ending with "\n"; ""
// when the screen holds no text.
std::string LastScreenRows(const TextPlane& text);

// Writes LastScreenRows to standard output, for a frontend that has given the terminal back
// (or never had it) once the program ended by itself.
void PrintLastScreen(const TextPlane& text);

} // namespace dxv

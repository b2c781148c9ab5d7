#pragma once

#include <string>

namespace dxv {

struct Program;

// The line that asks for any key.
const std::string& PressAnyKey();

// A framed window: clears the text window, paints the whole screen in screenColour, then the
// shadow, the body and the body's outline. left and width are text columns, top and bottom
// text rows of the window's inside; the colours are palette indexes.
void DrawFramedWindow(Program& program, int left, int width, int top, int bottom, int screenColour,
                      int shadowColour, int bodyColour, int borderColour);

// Prints two lines (each at its row, column and text colour, each with a line end) and, when
// wait is 1, the key prompt at row3/col3/colour3 and a wait that a key (ErrorFlag cleared) or a
// mouse button (then a pause of half a second) ends.
void ShowMessage(Program& program, int row1, int col1, int colour1, const std::string& text1,
                 int row2, int col2, int colour2, const std::string& text2, int row3, int col3,
                 int colour3, int wait);

// Waits `seconds` (fractions allowed); events are serviced and key presses stay queued.
void Delay(Program& program, double seconds);

} // namespace dxv

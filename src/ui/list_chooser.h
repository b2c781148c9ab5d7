#pragma once

#include <string>

#include "program/menu_list.h"

namespace dxv {

struct Program;

// What ChooseFromList returns.
struct ListChoice {
    std::string text; // the chosen item's text; "" when cancelled or nothing was there
    int position = 0; // the chosen item's index in the list (ListOffset + ListCursor)
    int offset = 0;   // the list's scroll offset when the chooser returned
};

// The framed list at text column col, rows top … bottom, of items 1 … count (at most 100):
// the cursor keys, RETURN, ESC and the mouse move and choose. ReturnToMenu is 0 on a choice
// and 1 on a cancel (ESC or the right button).
ListChoice ChooseFromList(Program& program, int col, int top, int bottom, const MenuList& items,
                          int count, int shadowColour, int bodyColour);

} // namespace dxv

#pragma once

#include <string_view>

#include "platform/text/text_plane.h"

namespace dxv {

// Writes `text` at a row and column of the text plane in a text colour code.
inline void PrintAt(TextPlane& plane, int row, int column, int colour, std::string_view text) {
    plane.Locate(row, column);
    plane.SetColour(colour);
    plane.Print(text);
}

} // namespace dxv

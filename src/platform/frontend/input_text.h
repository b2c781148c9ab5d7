#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/composite.h"
#include "platform/render/font_rom.h"

namespace dxv {

// UTF-8 text from the desktop or the browser as Shift-JIS characters, one string each (so one
// key each); characters CP932 lacks, and bytes that are not UTF-8, are dropped.
std::vector<std::string> SjisCharacters(std::string_view utf8);

// What the input method is composing, as the window shows it over the picture.
struct Composition {
    std::vector<std::string> characters; // Shift-JIS
    int selectionStart = 0;              // in characters: the segment being converted,
    int selectionLength = 0;             // or the caret before `selectionStart` when empty
    bool operator==(const Composition&) const = default;
};

// The composition from the desktop's editing text; `start` and `length` count the UTF-8
// text's characters and are moved along when a character is dropped.
Composition MakeComposition(std::string_view utf8, int start, int length);

// Draws the composition into a 640 x 400 picture from the text cell at `row`, `column`
// (counted from 1) on: white glyphs on blue, underlined, the selected segment reversed, the
// caret as a bar; it wraps at column 80 and stops at the bottom row.
void DrawComposition(const Composition& composition, const FontRom& font, int row, int column,
                     Rgb* picture);

} // namespace dxv

#pragma once

#include <cstdint>

#include "platform/graphics/graphics_plane.h"
#include "platform/input/mouse_device.h"
#include "platform/render/font_rom.h"
#include "platform/text/text_plane.h"

namespace dxv {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr int kScreenWidth = GraphicsPlane::kWidth;
inline constexpr int kScreenHeight = GraphicsPlane::kHeight;

// What changes from one frame to the next without the machine's state changing.
struct CompositeOptions {
    bool blinkVisible = true;      // the shown phase of blinking text (about 1 Hz)
    bool textCursorVisible = true; // the shown phase of the text cursor
};

// A palette entry (R*256 + G*16 + B, 4 bits each) as 8-bit components (x 17).
constexpr Rgb PaletteRgb(std::uint16_t entry) {
    return Rgb{static_cast<std::uint8_t>((entry >> 8 & 15) * 17),
               static_cast<std::uint8_t>((entry >> 4 & 15) * 17),
               static_cast<std::uint8_t>((entry & 15) * 17)};
}

// One of the eight fixed text colours: bit 0 blue, bit 1 green, bit 2 red, full intensity.
constexpr Rgb TextRgb(int colour) {
    return Rgb{static_cast<std::uint8_t>(colour & 4 ? 255 : 0),
               static_cast<std::uint8_t>(colour & 2 ? 255 : 0),
               static_cast<std::uint8_t>(colour & 1 ? 255 : 0)};
}

// The text colour code the mouse's software text pointer gives the cell under it:
// colour = (colour AND screen mask) XOR pointer mask, from the masks' high bytes; reverse and
// blink stay as the cell has them. A cell that would show nothing (no glyph dots, not
// reverse) turns reverse so the pointer is seen as a block in its colour.
int PointerAttribute(int attr, bool blank, const MouseDevice& mouse);

// Turns the machine's screen into a 640 x 400 picture (row-major into `out`):
// - the graphics plane through the palette;
// - text over it without background: a normal cell draws its glyph's dots in the text
//   colour; a reverse cell fills itself with the text colour and its glyph's dots show the
//   graphics; a blinking cell in its hidden phase shows only the graphics; a double-byte
//   character is drawn 16 dots wide from its first cell with that cell's attribute;
// - the mouse pointer, when shown, as the cell under it drawn with PointerAttribute (both
//   cells of a double-byte character);
// - the text cursor, when shown, inverting its scan lines of the cell (two cells wide on a
//   double-byte character).
void Composite(const TextPlane& text, const GraphicsPlane& graphics, const Palette& palette,
               const MouseDevice& mouse, const FontRom& font, const CompositeOptions& options,
               Rgb* out);

// Inverts the text cursor's scan lines of its cell in a picture (two cells wide on a
// double-byte character): the cursor's other phase in a picture Composite made, when nothing
// else changed since.
void InvertTextCursor(const TextPlane& text, Rgb* out);

} // namespace dxv

#include "platform/render/composite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace dxv {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// A character's glyph as the font ROM holds it: 16 rows of 1 byte (8 dots) or 2 (16 dots).
struct CellGlyph {
    const std::uint8_t* rows;
    int width;

    std::uint16_t Row(int y) const {
        if (width == 16) {
            return static_cast<std::uint16_t>(rows[2 * y] << 8 | rows[2 * y + 1]);
        }
        return static_cast<std::uint16_t>(rows[y] << 8);
    }
    bool Blank() const {
        std::size_t bytes = static_cast<std::size_t>(kCellHeight * width / 8);
        return std::all_of(rows, rows + bytes, [](std::uint8_t b) { return b == 0; });
    }
};

// The dots of a character box that lie on the screen, as a mask of 16 bits, leftmost first.
std::uint16_t VisibleMask(int x, int width) {
    int visible = std::min(width, kScreenWidth - x);
    return static_cast<std::uint16_t>(0xFFFF << (16 - visible));
}

// Draws one character at dot (x, y) over what `out` holds. Only the dots of the text colour
// are written: the glyph's dots, or for a reverse cell the dots around them.
void DrawCharacter(Rgb* out, int x, int y, const CellGlyph& glyph, int attr, bool blinkVisible) {
    if ((attr & colour::kBlink) != 0 && !blinkVisible) {
        return;
    }
    Rgb ink = TextRgb(attr);
    bool reverse = (attr & colour::kReverse) != 0;
    std::uint16_t mask = VisibleMask(x, glyph.width);
    for (int row = 0; row < kCellHeight; ++row) {
        std::uint16_t bits = glyph.Row(row);
        if (reverse) {
            bits = static_cast<std::uint16_t>(~bits);
        }
        bits &= mask;
        Rgb* line = out + (y + row) * kScreenWidth + x;
        while (bits != 0) {
            int dot = std::countl_zero(bits);
            line[dot] = ink;
            bits = static_cast<std::uint16_t>(bits & ~(0x8000u >> dot));
        }
    }
}

// The graphics plane through the palette. Each dot is one 4-byte copy of its colour (the
// fourth byte is overwritten by the next dot), which keeps a whole frame well inside a
// millisecond.
void DrawGraphics(const GraphicsPlane& graphics, const Palette& palette, Rgb* out) {
    static_assert(sizeof(Rgb) == 3);
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        Rgb rgb = PaletteRgb(palette.Entry(i));
        std::memcpy(&colours[static_cast<std::size_t>(i)], &rgb, sizeof(rgb));
    }
    const std::uint8_t* dots = graphics.Dots();
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    constexpr int kLast = kScreenWidth * kScreenHeight - 1;
    for (int i = 0; i < kLast; ++i) {
        std::memcpy(bytes + 3 * i, &colours[dots[i] & 15], 4);
    }
    out[kLast] = PaletteRgb(palette.Entry(dots[kLast]));
}

} // namespace

int PointerAttribute(int attr, bool blank, const MouseDevice& mouse) {
    int screenMask = mouse.ScreenMask() >> 8;
    int pointerMask = mouse.PointerMask() >> 8;
    int colour = ((attr & screenMask) ^ pointerMask) & 7;
    int result = (attr & ~7) | colour;
    if (blank && (result & colour::kReverse) == 0) {
        result |= colour::kReverse;
    }
    return result;
}

void InvertTextCursor(const TextPlane& text, Rgb* out) {
    int row = std::clamp(text.Row(), 1, TextPlane::kRows);
    int column = std::clamp(text.Column(), 1, TextPlane::kColumns);
    int x = (column - 1) * kCellWidth;
    int width = text.Cell(row, column).part == CellPart::Lead ? 2 * kCellWidth : kCellWidth;
    width = std::min(width, kScreenWidth - x);
    int first = std::clamp(text.CursorFirstLine(), 0, kCellHeight - 1);
    int last = std::clamp(text.CursorLastLine(), 0, kCellHeight - 1);
    for (int line = first; line <= last; ++line) {
        Rgb* p = out + ((row - 1) * kCellHeight + line) * kScreenWidth + x;
        for (int i = 0; i < width; ++i) {
            p[i] = Rgb{static_cast<std::uint8_t>(~p[i].r), static_cast<std::uint8_t>(~p[i].g),
                       static_cast<std::uint8_t>(~p[i].b)};
        }
    }
}

void Composite(const TextPlane& text, const GraphicsPlane& graphics, const Palette& palette,
               const MouseDevice& mouse, const FontRom& font, const CompositeOptions& options,
               Rgb* out) {
    DrawGraphics(graphics, palette, out);

    bool pointerShown = mouse.PointerShown();
    int pointerRow = std::clamp(mouse.Y(), 0, kScreenHeight - 1) / kCellHeight + 1;
    int pointerColumn = std::clamp(mouse.X(), 0, kScreenWidth - 1) / kCellWidth + 1;
    for (int row = 1; row <= TextPlane::kRows; ++row) {
        for (int column = 1; column <= TextPlane::kColumns; ++column) {
            const TextCell& cell = text.Cell(row, column);
            // The second half of a double-byte character was drawn with its first.
            if (cell.part == CellPart::Trail) {
                continue;
            }
            bool isDouble = cell.part == CellPart::Lead;
            bool underPointer =
                pointerShown && row == pointerRow &&
                (column == pointerColumn || (isDouble && column + 1 == pointerColumn));
            int attr = cell.attr;
            if (!underPointer && !isDouble && cell.code == 0x20 && (attr & colour::kReverse) == 0) {
                continue;
            }
            CellGlyph glyph =
                isDouble
                    ? CellGlyph{font.DoubleGlyph(cell.code), 2 * kCellWidth}
                    : CellGlyph{font.SingleGlyph(static_cast<std::uint8_t>(cell.code)), kCellWidth};
            if (underPointer) {
                attr = PointerAttribute(attr, glyph.Blank(), mouse);
            }
            DrawCharacter(out, (column - 1) * kCellWidth, (row - 1) * kCellHeight, glyph, attr,
                          options.blinkVisible);
        }
    }

    if (options.textCursorVisible && text.CursorVisible()) {
        InvertTextCursor(text, out);
    }
}

} // namespace dxv

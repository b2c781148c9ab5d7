#pragma once

#include <cstdint>
#include <vector>

// JIS row/cell codes of the double-byte character set and their Shift-JIS form: how the font
// ROM addresses its 16 x 16 glyphs, shared by the machine and the tool that builds the ROM.
namespace dxv::jis {

inline constexpr int kRows = 94;
inline constexpr int kCells = 94;
inline constexpr int kGlyphCount = kRows * kCells;

// The ROM's glyph number of JIS row and cell (1-94 each): row-major.
constexpr int GlyphIndex(int row, int cell) {
    return (row - 1) * kCells + (cell - 1);
}

// True for a byte that can follow a Shift-JIS lead byte.
constexpr bool IsTrailByte(int b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The Shift-JIS code of JIS row and cell (1-94 each).
constexpr std::uint16_t ToSjis(int row, int cell) {
    int lead = (row + 1) / 2 + 0x80;
    if (lead > 0x9F) {
        lead += 0x40;
    }
    int trail = 0;
    if (row % 2 == 0) {
        trail = cell + 0x9E;
    } else {
        trail = cell + 0x3F;
        if (trail >= 0x7F) {
            ++trail;
        }
    }
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// The glyph number of a double-byte Shift-JIS code, or -1 when the code lies outside rows
// 1-94 or its second byte cannot follow a lead byte.
constexpr int GlyphIndexOfSjis(std::uint16_t code) {
    int lead = code >> 8;
    int trail = code & 0xFF;
    if (lead >= 0xE0 && lead <= 0xEF) {
        lead -= 0x40;
    } else if (lead < 0x81 || lead > 0x9F) {
        return -1;
    }
    if (!IsTrailByte(trail)) {
        return -1;
    }
    int row = (lead - 0x81) * 2 + 1;
    int cell = 0;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x9E;
    } else {
        cell = trail - 0x3F - (trail > 0x7F ? 1 : 0);
    }
    return GlyphIndex(row, cell);
}

// The Unicode character that CP932 gives each double-byte code (its first byte a lead byte),
// 0 for a code it does not define. One conversion for the whole list.
std::vector<char32_t> Cp932Characters(const std::vector<std::uint16_t>& codes);

} // namespace dxv::jis

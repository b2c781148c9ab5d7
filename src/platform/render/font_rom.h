#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/jis_code.h"

namespace dxv {

// The font ROM: every glyph the text plane can show, as the old machine's character
// generator held them. The build makes it from 16-dot bitmap fonts (tools/make_font_rom).
//
// File layout, nothing else in it:
//   94 x 94 double-byte glyphs of 32 bytes, row-major by JIS row 1-94 and cell 1-94; each
//     glyph 16 rows of 2 bytes, the most significant bit of the first byte the leftmost dot;
//   then 256 single-byte glyphs of 16 bytes, by code 0x00-0xFF; each 16 rows of 1 byte, the
//     most significant bit the leftmost dot.
// Every glyph sits in its cell on the font's baseline; a code without a character is all zero.
class FontRom {
public:
    static constexpr std::size_t kDoubleGlyphBytes = 32;
    static constexpr std::size_t kSingleGlyphBytes = 16;
    static constexpr std::size_t kSingleOffset = jis::kGlyphCount * kDoubleGlyphBytes;
    static constexpr std::size_t kSize = kSingleOffset + 256 * kSingleGlyphBytes;

    // Reads the ROM file; false (and the ROM unchanged) when it is missing or not kSize bytes.
    bool Load(const std::string& path);
    // Takes a ROM image already in memory; false when it is not kSize bytes.
    bool Assign(std::vector<std::uint8_t> image);
    bool Loaded() const { return !rom_.empty(); }

    // The 16 x 16 glyph of a double-byte Shift-JIS code (lead byte high): 32 bytes, all zero
    // when the code has none. The IBM extensions 0xFA40-0xFC4B show their twins among the
    // NEC-selected characters of rows 89-92 (or the NEC rows 2 and 13, where CP932 keeps them).
    const std::uint8_t* DoubleGlyph(std::uint16_t code) const;
    // The 8 x 16 glyph of a single-byte code: 16 bytes.
    const std::uint8_t* SingleGlyph(std::uint8_t code) const;

private:
    std::vector<std::uint8_t> rom_;
};

// Where the font ROM is: $DXV_FONT_ROM when set, else "dxv-font.rom" beside the running
// program (where the build and the install put it), so the program works from any folder.
std::string FindFontRom();

} // namespace dxv

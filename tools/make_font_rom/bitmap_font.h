#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dxv::fonts {

// One glyph of a bitmap font: its metrics in dots relative to the origin on the baseline, and
// its ink as (ascent + descent) rows of RowBytes() bytes, the most significant bit leftmost.
struct Glyph {
    int leftBearing = 0;  // from the origin to the bitmap's left edge
    int rightBearing = 0; // from the origin to the bitmap's right edge
    int advance = 0;      // the character's width
    int ascent = 0;       // rows above the baseline
    int descent = 0;      // rows below it
    std::vector<std::uint8_t> bits;

    int Width() const { return rightBearing - leftBearing; }
    int Height() const { return ascent + descent; }
    int RowBytes() const { return (Width() + 7) / 8; }
    bool Dot(int x, int y) const {
        return (bits[static_cast<std::size_t>(y * RowBytes() + x / 8)] >> (7 - x % 8)) & 1;
    }
};

// A bitmap font (PCF or BDF, gzip-compressed or plain) read whole through FreeType. Glyphs are
// keyed by the font's own encoding: byte1 * 256 + byte2 (for a single-byte font, the byte; for
// a Unicode font, the code point).
class Font {
public:
    // Reads the font at `path`. Throws std::runtime_error naming the fault.
    static Font Read(const std::string& path);

    // The font's baseline: rows above and below it (FONT_ASCENT / FONT_DESCENT, else the
    // font's own ascender and descender).
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // "CHARSET_REGISTRY-CHARSET_ENCODING", e.g. "JISX0201.1976-0".
    std::string Charset() const { return charset_; }
    // The glyph for `code`, or nullptr when the font has none.
    const Glyph* Find(unsigned code) const;

private:
    std::map<unsigned, Glyph> glyphs_;
    std::string charset_;
    int ascent_ = 0;
    int descent_ = 0;
};

} // namespace dxv::fonts

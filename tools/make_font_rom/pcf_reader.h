#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dxv::pcf {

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

// A font in the X11 portable compiled format, read whole. Glyphs are keyed by the font's own
// encoding: byte1 * 256 + byte2 (for a single-byte font, the byte; for a Unicode font, the
// code point of the basic plane).
class Font {
public:
    // Reads a PCF file, gzip-compressed or plain. Throws std::runtime_error naming the fault.
    static Font Read(const std::string& path);

    // The font's baseline: rows above and below it (FONT_ASCENT / FONT_DESCENT, else the
    // accelerator table's values).
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // A string or number property, "" when the font lacks it.
    std::string Property(const std::string& name) const;
    // "CHARSET_REGISTRY-CHARSET_ENCODING", e.g. "JISX0201.1976-0".
    std::string Charset() const;
    // The glyph for `code`, or nullptr when the font has none.
    const Glyph* Find(unsigned code) const;

private:
    std::map<std::string, std::string> properties_;
    std::vector<Glyph> glyphs_;
    std::map<unsigned, std::size_t> encoding_;
    int ascent_ = 0;
    int descent_ = 0;
};

} // namespace dxv::pcf

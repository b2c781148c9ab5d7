// make_font_rom <jis16.pcf.gz> <jis16-plane2.pcf.gz> <ank8x16.pcf.gz> <efont16.pcf.gz>
//               <unifont.pcf.gz> <out.rom>
//
// Builds the font ROM the machine reads at start (layout in platform/render/font_rom.h):
// - double-byte glyphs from the 16-dot JIS font (JIS X 0208 and the NEC row 13), for every
//   code CP932 defines;
// - the NEC-selected IBM extensions of rows 89-92, and any CP932 character the JIS font lacks,
//   through CP932's Unicode character: from the JIS X 0213 fonts (plane 1 and plane 2) where
//   JIS X 0213 has the character, else from the Unicode-keyed 16-dot font, and for the few
//   kanji that one lacks too (髙 and 45 more IBM extensions), from GNU Unifont;
// - single-byte glyphs from the 8 x 16 JIS X 0201 font (0x5C the yen sign, 0x7E the overline,
//   0xA1-0xDF the katakana).
// The output is written to a temporary file and renamed into place.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bitmap_font.h"
#include "jisx0213_code.h"
#include "platform/render/font_rom.h"

namespace {

using dxv::FontRom;
using dxv::fonts::Font;
using dxv::fonts::Glyph;

constexpr int kCellHeight = 16;

// Draws `glyph` into a cell `cellWidth` dots wide and 16 high (rows of cellWidth / 8 bytes),
// its baseline `fontAscent` rows below the top. A glyph narrower than the cell is centred.
void Place(const Glyph& glyph, int fontAscent, int cellWidth, std::uint8_t* cell) {
    int rowBytes = cellWidth / 8;
    int left =
        glyph.leftBearing + (glyph.advance < cellWidth ? (cellWidth - glyph.advance) / 2 : 0);
    int top = fontAscent - glyph.ascent;
    for (int y = 0; y < glyph.Height(); ++y) {
        int cy = top + y;
        if (cy < 0 || cy >= kCellHeight) {
            continue;
        }
        for (int x = 0; x < glyph.Width(); ++x) {
            int cx = left + x;
            if (cx >= 0 && cx < cellWidth && glyph.Dot(x, y)) {
                cell[cy * rowBytes + cx / 8] |= static_cast<std::uint8_t>(0x80 >> (cx % 8));
            }
        }
    }
}

void Expect(bool ok, const std::string& what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

// The fonts a double-byte glyph may come from.
struct DoubleByteFonts {
    const Font& plane1; // JIS X 0208 / JIS X 0213 plane 1, keyed by JIS code
    const Font& plane2; // JIS X 0213 plane 2, keyed by JIS code
    const Font& unicode;
    const Font& lastResort; // every CJK ideograph of the basic plane
};

unsigned JisKey(int row, int cell) {
    return static_cast<unsigned>((row + 0x20) << 8 | (cell + 0x20));
}

// The glyph of CP932's character `ch` at JIS `row` and `cell`, and the font it comes from.
std::pair<const Glyph*, const Font*> FindDoubleGlyph(const DoubleByteFonts& fonts, int row,
                                                     int cell, char32_t ch) {
    // Rows 89-92 of the JIS font hold other characters than CP932 puts there.
    if (row < 89 || row > 92) {
        if (const Glyph* glyph = fonts.plane1.Find(JisKey(row, cell))) {
            return {glyph, &fonts.plane1};
        }
    }
    const dxv::jisx0213::Code code = dxv::jisx0213::ToJisx0213(ch);
    const Font* jisFont = code.plane == 1   ? &fonts.plane1
                          : code.plane == 2 ? &fonts.plane2
                                            : nullptr;
    if (jisFont != nullptr) {
        if (const Glyph* glyph = jisFont->Find(JisKey(code.row, code.cell))) {
            return {glyph, jisFont};
        }
    }
    if (const Glyph* glyph = fonts.unicode.Find(static_cast<unsigned>(ch))) {
        return {glyph, &fonts.unicode};
    }
    return {fonts.lastResort.Find(static_cast<unsigned>(ch)), &fonts.lastResort};
}

std::vector<std::uint8_t> BuildRom(const DoubleByteFonts& fonts, const Font& ankFont) {
    std::vector<std::uint8_t> rom(FontRom::kSize, 0);

    std::vector<std::uint16_t> codes;
    for (int row = 1; row <= dxv::jis::kRows; ++row) {
        for (int cell = 1; cell <= dxv::jis::kCells; ++cell) {
            codes.push_back(dxv::jis::ToSjis(row, cell));
        }
    }
    std::vector<char32_t> characters = dxv::jis::Cp932Characters(codes);
    for (int row = 1; row <= dxv::jis::kRows; ++row) {
        for (int cell = 1; cell <= dxv::jis::kCells; ++cell) {
            int index = dxv::jis::GlyphIndex(row, cell);
            char32_t ch = characters[static_cast<std::size_t>(index)];
            if (ch == 0) {
                continue;
            }
            const auto [glyph, font] = FindDoubleGlyph(fonts, row, cell, ch);
            if (glyph != nullptr) {
                Place(*glyph, font->Ascent(), 16,
                      rom.data() + static_cast<std::size_t>(index) * FontRom::kDoubleGlyphBytes);
            }
        }
    }

    for (unsigned code = 0; code < 256; ++code) {
        if (const Glyph* glyph = ankFont.Find(code)) {
            Place(*glyph, ankFont.Ascent(), 8,
                  rom.data() + FontRom::kSingleOffset + code * FontRom::kSingleGlyphBytes);
        }
    }
    return rom;
}

void WriteAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    Expect(fd >= 0, "cannot create a temporary file beside " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            close(fd);
            unlink(temp.c_str());
            throw std::runtime_error("cannot write " + temp);
        }
        done += static_cast<std::size_t>(n);
    }
    bool ok = fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: make_font_rom <jis16.pcf.gz> <jis16-plane2.pcf.gz> "
                             "<ank8x16.pcf.gz> <efont16.pcf.gz> <unifont.pcf.gz> <out.rom>\n");
        return 2;
    }
    try {
        Font jisFont = Font::Read(argv[1]);
        Font plane2Font = Font::Read(argv[2]);
        Font ankFont = Font::Read(argv[3]);
        Font uniFont = Font::Read(argv[4]);
        Font lastResortFont = Font::Read(argv[5]);
        std::string jisCharset = jisFont.Charset();
        Expect(jisCharset.starts_with("JISX0208") ||
                   (jisCharset.starts_with("JISX0213") && jisCharset.ends_with("-1")),
               std::string(argv[1]) + " is not a JIS plane 1 font (" + jisCharset + ")");
        Expect(plane2Font.Charset().starts_with("JISX0213") && plane2Font.Charset().ends_with("-2"),
               std::string(argv[2]) + " is not a JIS X 0213 plane 2 font (" + plane2Font.Charset() +
                   ")");
        Expect(ankFont.Charset().starts_with("JISX0201"),
               std::string(argv[3]) + " is not a JIS X 0201 font (" + ankFont.Charset() + ")");
        Expect(ankFont.Find(0xB1) != nullptr, std::string(argv[3]) + " lacks the katakana half");
        Expect(uniFont.Charset() == "ISO10646-1",
               std::string(argv[4]) + " is not a Unicode font (" + uniFont.Charset() + ")");
        Expect(lastResortFont.Charset() == "ISO10646-1",
               std::string(argv[5]) + " is not a Unicode font (" + lastResortFont.Charset() + ")");
        WriteAtomically(argv[6], BuildRom({jisFont, plane2Font, uniFont, lastResortFont}, ankFont));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_font_rom: %s\n", e.what());
        return 1;
    }
    return 0;
}

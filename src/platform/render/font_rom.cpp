/*
 * Loads the font image and turns a character code into a pointer to that glyph's dots inside it.
 * The stored image is either absent or exactly the expected size, so the lookups compute an offset
 * without checking it against the end. Double-byte codes go through row and cell arithmetic,
 * except the IBM extensions, which use a table built at the first such lookup. The pointers lead
 * into the stored image and hold until another one replaces it.
 */
#include "platform/render/font_rom.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace dxv {

namespace {

constexpr std::uint16_t kIbmFirst = 0xFA40;
constexpr std::uint16_t kIbmLast = 0xFC4B;

// Sized for a double-byte glyph, so it also covers the 16 bytes a single-byte lookup needs.
constexpr std::array<std::uint8_t, FontRom::kDoubleGlyphBytes> kBlankGlyph{};

// For each IBM extension code, the glyph number of the same character among rows 1-92, found
// through CP932: both codes decode to one Unicode character. Rows 89-92 win where a character
// is there and in the NEC rows too. -1 where CP932 has no character.
const std::vector<int>& IbmTwins() {
    static const std::vector<int> twins = [] {
        std::vector<std::uint16_t> codes;
        for (int row = 1; row <= 92; ++row) {
            for (int cell = 1; cell <= jis::kCells; ++cell) {
                codes.push_back(jis::ToSjis(row, cell));
            }
        }
        // The codes so far went in row-major, so an entry's position is its glyph number: row 2,
        // cell 1 is entry 94.
        std::size_t romCodes = codes.size();
        for (unsigned code = kIbmFirst; code <= kIbmLast; ++code) {
            if (jis::IsTrailByte(static_cast<int>(code & 0xFF))) {
                codes.push_back(static_cast<std::uint16_t>(code));
            }
        }
        std::vector<char32_t> characters = jis::Cp932Characters(codes);
        std::unordered_map<char32_t, int> glyphOf;
        for (std::size_t i = 0; i < romCodes; ++i) {
            if (characters[i] != 0) {
                // Overwriting gives a repeated character its highest row.
                glyphOf[characters[i]] = static_cast<int>(i);
            }
        }
        std::vector<int> result(kIbmLast - kIbmFirst + 1, -1);
        for (std::size_t i = romCodes; i < codes.size(); ++i) {
            auto it = glyphOf.find(characters[i]);
            if (characters[i] != 0 && it != glyphOf.end()) {
                result[codes[i] - kIbmFirst] = it->second;
            }
        }
        return result;
    }();
    return twins;
}

} // namespace

bool FontRom::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return Assign(std::move(image));
}

bool FontRom::Assign(std::vector<std::uint8_t> image) {
    if (image.size() != kSize) {
        return false;
    }
    rom_ = std::move(image);
    return true;
}

const std::uint8_t* FontRom::DoubleGlyph(std::uint16_t code) const {
    // GlyphIndexOfSjis rejects lead bytes above 0xEF, so the IBM codes need the table. An ordinary
    // code such as 0x889F is row 16, cell 1: glyph 1410, at byte 45120.
    int index = code >= kIbmFirst && code <= kIbmLast ? IbmTwins()[code - kIbmFirst]
                                                      : jis::GlyphIndexOfSjis(code);
    if (index < 0 || rom_.empty()) {
        return kBlankGlyph.data();
    }
    return rom_.data() + static_cast<std::size_t>(index) * kDoubleGlyphBytes;
}

const std::uint8_t* FontRom::SingleGlyph(std::uint8_t code) const {
    if (rom_.empty()) {
        return kBlankGlyph.data();
    }
    return rom_.data() + kSingleOffset + std::size_t{code} * kSingleGlyphBytes;
}

std::string FindFontRom() {
    if (const char* env = std::getenv("DXV_FONT_ROM"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, program is empty and the result is the bare file name, relative
    // to the current folder.
    return (program.parent_path() / "dxv-font.rom").string();
}

} // namespace dxv

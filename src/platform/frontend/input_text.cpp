/*
 * Converts UTF-8 text into Shift-JIS characters and paints a composition over a picture.
 * SjisCharacters and MakeComposition share the same walk and conversion, so both drop the same
 * characters. MakeComposition also moves the selection onto the characters kept, and
 * DrawComposition compares its running index with that selection. Nothing is stored between calls;
 * drawing writes straight into the caller's pixels.
 */
#include "platform/frontend/input_text.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sjis.h"
#include "platform/text/text_plane.h"

namespace dxv {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr Rgb kInk{255, 255, 255};
constexpr Rgb kPaper{0, 0, 170};

// The UTF-8 characters of `utf8` in turn; a byte that starts no character is skipped.
template <typename Visit> void ForEachUtf8Character(std::string_view utf8, Visit visit) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 0xE3 means 3. A continuation byte such as 0x80 gives 0
        // and is skipped.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x06 ? 2
                                   : (lead >> 4) == 0x0E ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The size test comes first, so the loop below does not read past the end of the text.
        bool whole = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            // Moving on by one byte finds a good character right after a broken one: E3 41 skips
            // E3 and still visits "A".
            ++i;
            continue;
        }
        visit(utf8.substr(i, length));
        i += length;
    }
}

// The character as Shift-JIS, or "" when CP932 has no such character.
std::string ToSjis(std::string_view character) {
    try {
        std::string sjis = sjis::FromUtf8(character);
        // DrawCell takes the size as the cell width, so nothing but one or two bytes may pass.
        return sjis.size() == 1 || sjis.size() == 2 ? sjis : std::string();
    } catch (const std::invalid_argument&) {
        return {};
    }
}

// Does no clipping: the caller must keep the whole cell, 16 pixels wide for a two-byte character,
// inside the picture.
void DrawCell(const FontRom& font, const std::string& character, int x, int y, bool selected,
              Rgb* picture) {
    const bool wide = character.size() == 2;
    const int width = wide ? 2 * kCellWidth : kCellWidth;
    const std::uint8_t* glyph = wide ? font.DoubleGlyph(static_cast<std::uint16_t>(
                                           static_cast<unsigned char>(character[0]) << 8 |
                                           static_cast<unsigned char>(character[1])))
                                     : font.SingleGlyph(static_cast<std::uint8_t>(character[0]));
    const int bytesPerRow = wide ? 2 : 1;
    for (int dy = 0; dy < kCellHeight; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            // The leftmost dot is the top bit: in a wide glyph, dx 10 reads bit 5 of the row's
            // second byte.
            const std::uint8_t bits = glyph[dy * bytesPerRow + dx / 8];
            // The last pixel row is set whatever the glyph holds, which makes the underline.
            const bool dot = (bits >> (7 - dx % 8) & 1) != 0 || dy == kCellHeight - 1;
            picture[(y + dy) * kScreenWidth + x + dx] = dot != selected ? kInk : kPaper;
        }
    }
}

void DrawCaret(int x, int y, Rgb* picture) {
    for (int dy = 0; dy < kCellHeight; ++dy) {
        picture[(y + dy) * kScreenWidth + x] = kInk;
    }
}

} // namespace

std::vector<std::string> SjisCharacters(std::string_view utf8) {
    std::vector<std::string> characters;
    ForEachUtf8Character(utf8, [&](std::string_view character) {
        if (std::string sjis = ToSjis(character); !sjis.empty()) {
            characters.push_back(std::move(sjis));
        }
    });
    return characters;
}

Composition MakeComposition(std::string_view utf8, int start, int length) {
    Composition composition;
    // A negative length counts as empty, so the end cannot lie before the start.
    const int end = start + std::max(length, 0);
    // The selection's edges move one place nearer the front for each character dropped
    // before them.
    int index = 0;
    int droppedBeforeStart = 0;
    int droppedBeforeEnd = 0;
    ForEachUtf8Character(utf8, [&](std::string_view character) {
        if (std::string sjis = ToSjis(character); !sjis.empty()) {
            composition.characters.push_back(std::move(sjis));
        } else {
            // With start 2 and length 2, dropping character 1 moves both edges and gives start 1,
            // length 2; dropping character 2 moves the end alone and gives start 2, length 1.
            droppedBeforeStart += index < start ? 1 : 0;
            droppedBeforeEnd += index < end ? 1 : 0;
        }
        ++index;
    });
    const int count = static_cast<int>(composition.characters.size());
    composition.selectionStart = std::clamp(start - droppedBeforeStart, 0, count);
    // The start is clamped first because it is the lower bound here, and std::clamp needs that
    // bound to be no greater than `count`.
    composition.selectionLength =
        std::clamp(end - droppedBeforeEnd, composition.selectionStart, count) -
        composition.selectionStart;
    return composition;
}

void DrawComposition(const Composition& composition, const FontRom& font, int row, int column,
                     Rgb* picture) {
    int index = 0;
    const int selectionEnd = composition.selectionStart + composition.selectionLength;
    const auto caretHere = [&] {
        return composition.selectionLength == 0 && index == composition.selectionStart;
    };
    for (const std::string& character : composition.characters) {
        const int cells = character.size() == 2 ? 2 : 1;
        // A wide character at column 80 would need column 81, so it moves to the next row; a
        // narrow one still fits.
        if (column + cells - 1 > TextPlane::kColumns) {
            ++row;
            column = 1;
        }
        if (row > TextPlane::kRows) {
            return;
        }
        const int x = (column - 1) * kCellWidth;
        const int y = (row - 1) * kCellHeight;
        const bool selected = index >= composition.selectionStart && index < selectionEnd;
        DrawCell(font, character, x, y, selected, picture);
        // Drawn after the cell, which would otherwise paint over the bar.
        if (caretHere()) {
            DrawCaret(x, y, picture);
        }
        column += cells;
        ++index;
    }
    // Handles a caret behind the last character, or in an empty composition. At column 81 it is
    // left out, since its pixels would land at the left edge of the picture.
    if (caretHere() && row <= TextPlane::kRows && column <= TextPlane::kColumns) {
        DrawCaret((column - 1) * kCellWidth, (row - 1) * kCellHeight, picture);
    }
}

} // namespace dxv

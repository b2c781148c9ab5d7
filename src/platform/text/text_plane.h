#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dxv {

// Which half of the screen a cell's character occupies.
enum class CellPart : std::uint8_t { Single, Lead, Trail };

// One cell of the text plane: a Shift-JIS code (one byte, or both bytes of a double-byte
// character in its two cells) and its text colour code.
struct TextCell {
    std::uint16_t code = 0x20;
    std::uint8_t attr = 7;
    CellPart part = CellPart::Single;
    bool operator==(const TextCell&) const = default;
};

// Text colour codes: colour 0-7 (bit 0 blue, bit 1 green, bit 2 red; all at full intensity)
// + 8 for reverse + 16 for blink.
namespace colour {
inline constexpr int kReverse = 8;
inline constexpr int kBlink = 16;
} // namespace colour

// The 80 x 25 text plane over the graphics plane. Rows and columns count from 1. Printing
// wraps at column 80, a line end at the bottom row of the text window scrolls that window, and
// a double-byte character never straddles two rows.
class TextPlane {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    TextPlane();

    // Moves the text position; out-of-range values are clamped to the screen.
    void Locate(int row, int column);
    int Row() const { return row_; }
    int Column() const { return column_; }
    // True after a character was printed in column 80: the next one starts the next line.
    bool WrapPending() const { return wrapPending_; }
    // How many times the text window has scrolled, so a caller can follow a row it noted.
    std::uint64_t ScrollCount() const { return scrolls_; }

    // The text cursor (shown where the program asks for input), and its shape in scan lines
    // 0-15 of the cell (13-15 a low bar, 0-15 a full block).
    void SetCursorVisible(bool visible);
    bool CursorVisible() const { return cursorVisible_; }
    void SetCursorShape(int firstLine, int lastLine);
    int CursorFirstLine() const { return cursorFirst_; }
    int CursorLastLine() const { return cursorLast_; }

    // The colour code of text written from now on (0-31).
    void SetColour(int code);
    int Colour() const { return colour_; }

    // Prints Shift-JIS bytes at the text position; "\r" returns to column 1 and "\n" starts
    // the next line. `lineEnd` adds a line end after the text.
    void Print(std::string_view text, bool lineEnd = false);
    void NewLine();
    // Moves on to `column` of the current line, writing blanks; a column already passed
    // moves to that column of the next line.
    void Tab(int column);

    // The text window: the rows that printing, scrolling and ClearWindow use.
    void SetWindow(int top, int bottom);
    int WindowTop() const { return windowTop_; }
    int WindowBottom() const { return windowBottom_; }
    // Blanks the rows of the text window and puts the position at its first row.
    void ClearWindow();
    // Blanks every row and puts the position at row 1, column 1 (the window stays).
    void ClearScreen();

    // The character code at a cell: a double-byte character reports its code in its first
    // cell and the negated code in its second.
    int CodeAt(int row, int column) const;
    int AttributeAt(int row, int column) const;
    const TextCell& Cell(int row, int column) const;

    // Bumped on every change a frontend would show.
    std::uint64_t Revision() const { return revision_; }

private:
    TextCell& At(int row, int column);
    void PutSingle(unsigned char byte);
    void PutDouble(std::uint16_t code);
    void BreakCharacterAt(int row, int column);
    void ScrollWindow();
    void Touch() { ++revision_; }

    std::array<TextCell, kColumns * kRows> cells_{};
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;
    int colour_ = 7;
    int windowTop_ = 1;
    int windowBottom_ = kRows;
    bool cursorVisible_ = false;
    int cursorFirst_ = 13;
    int cursorLast_ = 15;
    std::uint64_t revision_ = 0;
    std::uint64_t scrolls_ = 0;
};

} // namespace dxv

/*
 * Keeps the character grid, the text position and the window that printing scrolls. Print and Tab
 * send characters to the Put functions, which wrap through NewLine, and NewLine scrolls at the
 * window's bottom row. Wrapping is deferred: a character in column 80 sets wrapPending_ with
 * column_ still 80, and the next character makes the new line, so filling the bottom row does not
 * scroll by itself. The Put functions leave the final revision bump to their callers.
 */
#include "platform/text/text_plane.h"

#include <algorithm>

#include "platform/sjis.h"

namespace dxv {

TextPlane::TextPlane() = default;

// Unchecked access: callers must pass a row and column on the screen, whereas Cell clamps them.
TextCell& TextPlane::At(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

const TextCell& TextPlane::Cell(int row, int column) const {
    row = std::clamp(row, 1, kRows);
    column = std::clamp(column, 1, kColumns);
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

void TextPlane::Locate(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
    wrapPending_ = false;
    Touch();
}

void TextPlane::SetCursorVisible(bool visible) {
    if (cursorVisible_ != visible) {
        cursorVisible_ = visible;
        Touch();
    }
}

void TextPlane::SetCursorShape(int firstLine, int lastLine) {
    cursorFirst_ = std::clamp(firstLine, 0, 15);
    // The last line is never before the first: (14, 3) becomes 14 to 14.
    cursorLast_ = std::clamp(lastLine, cursorFirst_, 15);
    Touch();
}

void TextPlane::SetColour(int code) {
    // Keeps the low five bits, so 39 becomes 7.
    colour_ = code & 31;
}

void TextPlane::SetWindow(int top, int bottom) {
    top = std::clamp(top, 1, kRows);
    bottom = std::clamp(bottom, top, kRows);
    windowTop_ = top;
    windowBottom_ = bottom;
    row_ = top;
    column_ = 1;
    wrapPending_ = false;
}

void TextPlane::ClearWindow() {
    for (int row = windowTop_; row <= windowBottom_; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            At(row, column) = TextCell{};
        }
    }
    row_ = windowTop_;
    column_ = 1;
    wrapPending_ = false;
    Touch();
}

void TextPlane::ClearScreen() {
    cells_.fill(TextCell{});
    row_ = 1;
    column_ = 1;
    wrapPending_ = false;
    Touch();
}

int TextPlane::CodeAt(int row, int column) const {
    const TextCell& cell = Cell(row, column);
    return cell.part == CellPart::Trail ? -static_cast<int>(cell.code) : cell.code;
}

int TextPlane::AttributeAt(int row, int column) const {
    return Cell(row, column).attr;
}

// Overwriting one half of a double-byte character leaves a blank in the other half.
void TextPlane::BreakCharacterAt(int row, int column) {
    TextCell& cell = At(row, column);
    if (cell.part == CellPart::Lead && column < kColumns) {
        // The blank keeps the broken character's colour.
        At(row, column + 1) = TextCell{0x20, cell.attr, CellPart::Single};
    } else if (cell.part == CellPart::Trail && column > 1) {
        At(row, column - 1) = TextCell{0x20, cell.attr, CellPart::Single};
    }
}

// Rows are copied from the top down, so each is read before it is overwritten. A window of one row
// is just blanked.
void TextPlane::ScrollWindow() {
    for (int row = windowTop_; row < windowBottom_; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            At(row, column) = At(row + 1, column);
        }
    }
    for (int column = 1; column <= kColumns; ++column) {
        At(windowBottom_, column) = TextCell{};
    }
    ++scrolls_;
}

void TextPlane::NewLine() {
    wrapPending_ = false;
    column_ = 1;
    // Locate may have put the position below the window; a line end there brings it back to the
    // bottom row.
    if (row_ >= windowBottom_) {
        row_ = windowBottom_;
        ScrollWindow();
    } else {
        ++row_;
    }
    Touch();
}

void TextPlane::PutSingle(unsigned char byte) {
    if (wrapPending_) {
        NewLine();
    }
    BreakCharacterAt(row_, column_);
    At(row_, column_) = TextCell{byte, static_cast<std::uint8_t>(colour_), CellPart::Single};
    if (column_ == kColumns) {
        wrapPending_ = true;
    } else {
        ++column_;
    }
}

void TextPlane::PutDouble(std::uint16_t code) {
    // A double-byte character never straddles the line end: it moves on to the next line.
    if (wrapPending_ || column_ == kColumns) {
        NewLine();
    }
    BreakCharacterAt(row_, column_);
    // This cell may hold the first half of another character, whose second half then lies at
    // column_ + 2.
    BreakCharacterAt(row_, column_ + 1);
    const auto attr = static_cast<std::uint8_t>(colour_);
    At(row_, column_) = TextCell{code, attr, CellPart::Lead};
    At(row_, column_ + 1) = TextCell{code, attr, CellPart::Trail};
    if (column_ + 1 == kColumns) {
        column_ = kColumns;
        wrapPending_ = true;
    } else {
        column_ += 2;
    }
}

void TextPlane::Print(std::string_view text, bool lineEnd) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte == '\r') {
            column_ = 1;
            wrapPending_ = false;
            ++pos;
        } else if (byte == '\n') {
            // After a character in column 80 this moves down only one row, as NewLine clears the
            // pending wrap.
            NewLine();
            ++pos;
        } else if (sjis::CharLength(text, pos) == 2) {
            PutDouble(static_cast<std::uint16_t>((byte << 8) |
                                                 static_cast<unsigned char>(text[pos + 1])));
            pos += 2;
        } else {
            PutSingle(byte);
            ++pos;
        }
    }
    if (lineEnd) {
        NewLine();
    }
    Touch();
}

void TextPlane::Tab(int column) {
    column = std::clamp(column, 1, kColumns);
    // From column 20, Tab(10) starts a new line and writes nine blanks. A pending wrap counts as
    // past every column, even 80.
    if (wrapPending_ || column_ > column) {
        NewLine();
    }
    while (column_ < column) {
        PutSingle(' ');
    }
    Touch();
}

} // namespace dxv

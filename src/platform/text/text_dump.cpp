/*
 * Flattens the cell grid into strings: RowBytes gathers one row's Shift-JIS bytes, and DumpText
 * converts and trims every row in turn.
 */
#include "platform/text/text_dump.h"

#include "platform/sjis.h"
#include "platform/text/text_plane.h"

namespace dxv {

std::string RowBytes(const TextPlane& text, int row) {
    std::string line;
    for (int column = 1; column <= TextPlane::kColumns; ++column) {
        const TextCell& cell = text.Cell(row, column);
        // The lead cell carries both bytes, so taking the trail cell too would double the
        // character.
        if (cell.part == CellPart::Trail) {
            continue;
        }
        if (cell.part == CellPart::Lead) {
            line += static_cast<char>(cell.code >> 8);
            line += static_cast<char>(cell.code & 0xFF);
        } else if (cell.code < 0x20 || cell.code == 0x7F) {
            line += ' ';
        } else {
            line += static_cast<char>(cell.code);
        }
    }
    return line;
}

std::string DumpText(const TextPlane& text) {
    std::string out;
    for (int row = 1; row <= TextPlane::kRows; ++row) {
        std::string utf8 = sjis::ToUtf8(RowBytes(text, row));
        // In an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        utf8.erase(utf8.find_last_not_of(' ') + 1);
        out += utf8;
        out += '\n';
    }
    return out;
}

} // namespace dxv

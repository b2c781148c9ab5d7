#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dxv {

// A question file's text as the game reads it, before it goes into the question set: every
// line of the file in Shift-JIS, whatever the file was written in. The game's loader and the
// author's checker both read files through ReadQuestionText, so what the checker measures is
// what the game shows.
struct QuestionText {
    std::vector<std::string> lines; // every line of the file, in file order, as Shift-JIS
    bool fromUtf8 = false;          // the file was UTF-8 and has been converted
    // 1-based lines where a character with no Shift-JIS form was replaced by "〓".
    std::vector<int> replacedLines;
};

// Reads a file's bytes: lines end at CR LF, LF or a lone CR, and a 0x1A byte ends the text, as
// for any text file the game reads. A file that is valid UTF-8 and holds a byte above 0x7F is
// UTF-8: its byte order mark is dropped and each line is converted to Shift-JIS, a character
// Shift-JIS cannot hold becoming "〓". Any other file is Shift-JIS already and kept as it is.
QuestionText ReadQuestionText(std::string content);

// The question set's lines as the loader places them from a QuestionText.
struct QuestionTable {
    bool hasSettingsLine = false; // the first line begins with "#"
    // QuestionLines(0 … LineCount): the first line of the file at 0 (the settings line, when
    // there is one), the question lines from 1 on.
    std::vector<std::string> lines;
    bool endFound = false; // the last line taken is the "*" line that ends the data

    int LineCount() const { return static_cast<int>(lines.size()) - 1; }
    // The 1-based file line held in QuestionLines(index), and back.
    int FileLine(int index) const { return hasSettingsLine ? index + 1 : index; }
    int Index(int fileLine) const { return hasSettingsLine ? fileLine - 1 : fileLine; }
};

// The loader's placing of the lines: the question lines from QuestionLines(1) up to and with
// the "*" line, the last line of the file or the last entry of the table (`maxIndex`),
// whichever comes first. `text` must hold at least one line.
QuestionTable PlaceQuestionLines(const QuestionText& text, int maxIndex);

// The block starts of lines(1 … lineCount): every line whose first byte is "*", "/" or "@", at
// most `maxStarts`. The last start found is the end of the block before it (the "*" line of a
// whole file), so a file has one block fewer than starts.
std::vector<int> FindBlockStarts(std::span<const std::string> lines, int lineCount, int maxStarts);

} // namespace dxv

/*
 * Splits a question file's bytes into numbered lines and blocks, and joins lines into bytes again.
 * ReadFile stores each stage in the File it returns (text, table, block starts, blocks), each
 * built from the one before.
 */
#include "quiz/quiz_file.h"

#include "program/program.h"

namespace dxv::quiz {

// For "*What?@@*" the mark is found at 6, so 5 bytes from index 1 give "What?". An empty header
// gives an empty text.
std::string Block::Question() const {
    const std::string& text = header.text;
    const std::size_t typed = text.find("@@");
    return text.substr(text.empty() ? 0 : 1,
                       typed == std::string::npos ? std::string::npos : typed - 1);
}

std::string Block::TypedMark() const {
    const std::size_t typed = header.text.find("@@");
    return typed == std::string::npos ? std::string() : header.text.substr(typed);
}

File ReadFile(std::string content) {
    File file;
    file.text = ReadQuestionText(std::move(content));
    if (file.text.lines.empty()) {
        return file;
    }
    file.table = PlaceQuestionLines(file.text, QuestionSet::kMaxLineIndex);
    const QuestionTable& table = file.table;
    if (table.hasSettingsLine) {
        file.settings = Line{1, table.lines[0]};
    }
    file.starts = FindBlockStarts(table.lines, table.LineCount(), QuestionSet::kMaxStartIndex);
    // Table indexes and file line numbers can differ, so each Line takes its number from FileLine.
    const auto lineAt = [&](int index) {
        return Line{table.FileLine(index), table.lines[static_cast<std::size_t>(index)]};
    };
    // The last start only closes the block before it. Writing q + 1 on the left keeps an empty
    // list from wrapping below zero.
    for (std::size_t q = 0; q + 1 < file.starts.size(); ++q) {
        Block block;
        block.header = lineAt(file.starts[q]);
        int last = file.starts[q + 1] - 1;
        // Lines are taken off the end: with starts 1 and 6 in a "/" block, 5 is the picture, 4 the
        // hint if it begins with "?", and the rest are answers. The comparison keeps the header
        // from being taken as either.
        if (block.Marker() == '/' && last > file.starts[q]) {
            block.picture = lineAt(last--);
        }
        if (last > file.starts[q] && table.lines[static_cast<std::size_t>(last)].starts_with('?')) {
            block.hint = lineAt(last--);
        }
        for (int index = file.starts[q] + 1; index <= last; ++index) {
            block.answers.push_back(lineAt(index));
        }
        file.blocks.push_back(std::move(block));
    }
    return file;
}

} // namespace dxv::quiz

namespace dxv::quiz {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace dxv::quiz

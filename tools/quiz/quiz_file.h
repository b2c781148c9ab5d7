#pragma once

#include <optional>
#include <string>
#include <vector>

#include "questions/question_text.h"

namespace dxv::quiz {

// One line of a question file: its 1-based line number and its Shift-JIS text.
struct Line {
    int number = 0;
    std::string text;
};

// A question block as the game splits it: the header, the answer lines, the hint line and, in
// a "/" block, the picture line (the block's last line).
struct Block {
    Line header;
    std::vector<Line> answers;
    std::optional<Line> hint;
    std::optional<Line> picture;

    char Marker() const { return header.text.empty() ? '\0' : header.text[0]; }
    // A typed-answer question: the header holds "@@".
    bool Typed() const { return header.text.find("@@") != std::string::npos; }
    // The question text: the header without its marker, up to the first "@@".
    std::string Question() const;
    // What follows the question text in the header: "" or the typed mark from the "@@" on.
    std::string TypedMark() const;
};

// A question file as the game loads and indexes it, with the line numbers of the file.
struct File {
    QuestionText text;
    QuestionTable table;
    std::vector<int> starts; // the block starts, indexes into table.lines
    std::optional<Line> settings;
    std::vector<Block> blocks;

    bool Empty() const { return text.lines.empty(); }
};

// Reads a file's bytes through the game's own reading, placing and indexing.
File ReadFile(std::string content);

} // namespace dxv::quiz

namespace dxv::quiz {

// Lines as a question file's bytes: each ended with CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

} // namespace dxv::quiz

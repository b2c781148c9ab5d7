#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dxv {

struct Program;

// Converts the text question files exported from ごたく (base name + ".QT1" … ".QT8") into
// question files ("…Q1.DAT" … "…Q8.DAT") after asking for the base name. A file that cannot
// be opened, or holds more items than the converter takes, ends the run with its error;
// the files converted before it stay written.
void ConvertQuestionFiles(Program& program);

// The stem of the output names: the base name and "_" when it has at most five characters,
// otherwise its first six (characters, a double-byte one counting as one).
std::string OutputStem(std::string_view baseName);

// The question file's lines for the items of one exported file: the two header items
// skipped, empty items and those starting with "/" dropped, "*" before the first item of
// every group of six (the question), and a last "*".
std::vector<std::string> QuestionFileLines(const std::vector<std::string>& items);

} // namespace dxv

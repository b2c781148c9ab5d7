#pragma once

#include <string>
#include <vector>

#include "quiz/quiz_file.h"

namespace dxv::quiz {

// The spreadsheet form of a question file, UTF-8 with a byte order mark and CR LF rows. The
// first row holds the settings line ("#…", or an empty cell for none); then one row per block:
// marker, question, typed mark ("", "@@" or "@@*"), ten answer cells, hint (without its "?"),
// picture.
std::string ToCsv(const File& file);

// A CSV row turned back into question-file lines, with the row it came from.
struct CsvLines {
    std::vector<std::string> lines;  // Shift-JIS, the final "*" line included
    std::vector<int> rows;           // 1-based CSV row of each line
    std::vector<std::string> errors; // "ROW: text", UTF-8; lines are unusable when any
};

// Reads a CSV in UTF-8 (with or without a byte order mark) or Shift-JIS.
CsvLines FromCsv(std::string content);

} // namespace dxv::quiz

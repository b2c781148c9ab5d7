/*
 * Converts question files to a UTF-8 spreadsheet form and back. ToCsv writes one settings row and
 * then a row per block, with each part of the block in a fixed column; FromCsv reads the same
 * columns and rebuilds the Shift-JIS lines in the order in which ReadFile takes a block apart.
 * Both directions share the column constants, so a change to the layout affects both. FromCsv goes
 * on after a bad row and gathers its errors, so one pass can report several.
 */
#include "quiz/quiz_csv.h"

#include <algorithm>

#include "i18n/messages.h"
#include "platform/sjis.h"

namespace dxv::quiz {

namespace {

using i18n::Tr;

// Lets spreadsheet programs recognise UTF-8 instead of assuming a local code page.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kAnswerCells = 10;
constexpr std::size_t kAnswerColumn = 3; // 0-based
// The columns follow from each other: marker 0, question 1, typed mark 2, answers 3 to 12, hint
// 13, picture 14, which makes 15 in all.
constexpr std::size_t kHintColumn = kAnswerColumn + kAnswerCells;
constexpr std::size_t kPictureColumn = kHintColumn + 1;
constexpr std::size_t kColumns = kPictureColumn + 1;

// Quotes a cell only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// a"b becomes "a""b".
std::string Cell(const std::string& sjisText) {
    const std::string text = sjis::ToUtf8(sjisText);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string Row(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        row += (i == 0 ? "" : ",") + Cell(cells[i]);
    }
    return row + "\r\n";
}

// The cells of one line of Shift-JIS text; `open` is set when a quoted cell runs past the line.
// Quote and comma bytes never occur inside a Shift-JIS double-byte character.
std::vector<std::string> SplitRow(const std::string& line, bool& open) {
    // Starts with one cell, so an empty line still gives one and cells.back() is valid from the
    // first byte on.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one; the extra step of i keeps its second
            // half from closing the cell.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            // A quote opens a quoted stretch even in the middle of a cell: ab"c,d" gives the
            // single cell abc,d.
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    open = quoted;
    return cells;
}

} // namespace

std::string ToCsv(const File& file) {
    std::string csv(kByteOrderMark);
    // Written even without settings, as an empty row, because FromCsv takes the first row for the
    // settings and would otherwise swallow the first block.
    csv += Row({file.settings ? file.settings->text : std::string()});
    for (const Block& block : file.blocks) {
        std::vector<std::string> cells(kColumns);
        cells[0] = std::string(1, block.Marker());
        cells[1] = block.Question();
        cells[2] = block.TypedMark();
        for (std::size_t k = 0; k < block.answers.size() && k < kAnswerCells; ++k) {
            cells[kAnswerColumn + k] = block.answers[k].text;
        }
        if (block.hint) {
            cells[kHintColumn] = block.hint->text.substr(1);
        }
        if (block.picture) {
            cells[kPictureColumn] = block.picture->text;
        }
        // Trailing empty cells are cut to keep rows short; FromCsv pads them again. Empty cells in
        // between stay, since they hold the later ones in their columns.
        while (cells.size() > 1 && cells.back().empty()) {
            cells.pop_back();
        }
        csv += Row(cells);
    }
    return csv;
}

CsvLines FromCsv(std::string content) {
    CsvLines out;
    // Lines are split before cells, so a quoted cell with a line break shows up as a row whose
    // quote stays open and is refused below.
    const QuestionText text = ReadQuestionText(std::move(content));
    for (const int row : text.replacedLines) {
        out.errors.push_back(std::to_string(row) + ": " + Tr("a character with no Shift-JIS form"));
    }
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        bool open = false;
        std::vector<std::string> cells = SplitRow(text.lines[i], open);
        if (open) {
            out.errors.push_back(std::to_string(row) + ": " +
                                 Tr("a cell holds a line break or lacks its closing quote"));
            continue;
        }
        // Pads short rows so that the fixed column indexes below are valid. Longer rows keep their
        // extra cells for the check at the end.
        cells.resize(std::max(cells.size(), kColumns));
        // Adds to both vectors at once, so that rows[n] is the CSV row of lines[n].
        const auto add = [&](std::string line) {
            out.lines.push_back(std::move(line));
            out.rows.push_back(row);
        };
        if (i == 0) {
            if (!cells[0].empty()) {
                if (cells[0][0] != '#') {
                    out.errors.push_back(std::string("1: ") +
                                         Tr("the first row is the settings row: \"#…\" or empty"));
                }
                add(cells[0]);
            }
            continue;
        }
        // A spreadsheet may save blank rows as bare commas; they make no block.
        if (std::all_of(cells.begin(), cells.end(),
                        [](const std::string& c) { return c.empty(); })) {
            continue;
        }
        if (cells[0] != "*" && cells[0] != "/" && cells[0] != "@") {
            out.errors.push_back(std::to_string(row) + ": " +
                                 Tr("the first cell must be *, / or @"));
            continue;
        }
        if (!cells[2].empty() && !cells[2].starts_with("@@")) {
            out.errors.push_back(std::to_string(row) + ": " +
                                 Tr("the typed mark must be @@ or @@*"));
        }
        add(cells[0] + cells[1] + cells[2]);
        std::size_t answers = kAnswerCells;
        // Only empty cells after the last answer are cut. A, empty, C, empty gives three answer
        // lines, the middle one empty.
        while (answers > 0 && cells[kAnswerColumn + answers - 1].empty()) {
            --answers;
        }
        for (std::size_t k = 0; k < answers; ++k) {
            add(cells[kAnswerColumn + k]);
        }
        // The hint must come before the picture: ReadFile takes the picture from the end of the
        // block and then looks for the hint in the line before it.
        if (!cells[kHintColumn].empty()) {
            add("?" + cells[kHintColumn]);
        }
        if (!cells[kPictureColumn].empty()) {
            add(cells[kPictureColumn]);
        }
        for (std::size_t extra = kColumns; extra < cells.size(); ++extra) {
            if (!cells[extra].empty()) {
                out.errors.push_back(std::to_string(row) + ": " +
                                     Tr("cells past the picture column"));
                break;
            }
        }
    }
    // The closing "*" has no row of its own, so it gets the number of the last row. Without it the
    // last block would have no end.
    out.lines.push_back("*");
    out.rows.push_back(static_cast<int>(text.lines.size()));
    return out;
}

} // namespace dxv::quiz

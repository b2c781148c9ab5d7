/*
 * Turns the raw bytes of a question file into Shift-JIS lines and sets those lines out in the
 * table the game indexes. ReadQuestionText first judges the encoding of the whole text, then cuts
 * and converts it line by line. PlaceQuestionLines copies the result into a QuestionTable, and
 * FindBlockStarts scans lines numbered as in such a table for block markers.
 */
#include "questions/question_text.h"

#include <stdexcept>

#include "platform/files/text_reader.h"
#include "platform/sjis.h"

namespace dxv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kGetaMark = "\x81\xAC"; // "〓" in Shift-JIS

// Length of the UTF-8 sequence at `pos`, 0 when none starts there (overlong forms, surrogates
// and code points past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned int lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E3
    // 80 93 gives 0x3, then 0xC0, then 0x3013.
    unsigned int code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsUtf8WithNonAscii(std::string_view text) {
    bool nonAscii = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) {
            return false;
        }
        nonAscii = nonAscii || length > 1;
        pos += length;
    }
    return nonAscii;
}

// One UTF-8 line in Shift-JIS; sets `replaced` when a character had to become "〓".
std::string LineToShiftJis(std::string_view line, bool& replaced) {
    try {
        return sjis::FromUtf8(line);
    } catch (const std::invalid_argument&) {
    }
    std::string out;
    // Each character is tried alone, so only the ones that fail are replaced. The line must come
    // from text IsUtf8WithNonAscii accepted: a length of 0 would never move `pos` on.
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = Utf8SequenceLength(line, pos);
        try {
            out += sjis::FromUtf8(line.substr(pos, length));
        } catch (const std::invalid_argument&) {
            out += kGetaMark;
            replaced = true;
        }
        pos += length;
    }
    return out;
}

} // namespace

QuestionText ReadQuestionText(std::string content) {
    QuestionText text;
    // The text ends at a 0x1A byte; only what comes before it decides the encoding.
    const std::string_view body = std::string_view(content).substr(0, content.find('\x1A'));
    text.fromUtf8 = IsUtf8WithNonAscii(body);
    // The mark is three bytes above 0x7F, so a file with the mark and plain ASCII counts as UTF-8
    // too. `body` views `content` and must not be used once the erase or the move has changed it.
    if (text.fromUtf8 && body.starts_with(kByteOrderMark)) {
        content.erase(0, kByteOrderMark.size());
    }
    TextReader reader(std::move(content));
    while (!reader.AtEnd()) {
        std::string line = reader.ReadLine();
        if (text.fromUtf8) {
            bool replaced = false;
            line = LineToShiftJis(line, replaced);
            if (replaced) {
                text.replacedLines.push_back(static_cast<int>(text.lines.size()) + 1);
            }
        }
        text.lines.push_back(std::move(line));
    }
    return text;
}

QuestionTable PlaceQuestionLines(const QuestionText& text, int maxIndex) {
    QuestionTable table;
    const std::string& first = text.lines.front();
    table.hasSettingsLine = !first.empty() && first[0] == '#';
    table.lines.push_back(first);
    if (!table.hasSettingsLine) {
        table.lines.push_back(first);
    }
    const int fileLines = static_cast<int>(text.lines.size());
    // The next entry is LineCount() + 1 and file lines count from 1, so the two offsets cancel:
    // FileLine(LineCount()) is the 0-based place of the next line. With or without a settings
    // line, the first turn takes text.lines[1].
    while (table.lines.back() != "*" && table.LineCount() < maxIndex &&
           table.FileLine(table.LineCount()) < fileLines) {
        table.lines.push_back(
            text.lines[static_cast<std::size_t>(table.FileLine(table.LineCount()))]);
    }
    table.endFound = table.lines.back() == "*" && table.LineCount() >= 1;
    return table;
}

// `lines` needs lineCount + 1 entries, as entry 0 is skipped.
std::vector<int> FindBlockStarts(std::span<const std::string> lines, int lineCount, int maxStarts) {
    std::vector<int> starts;
    for (int j = 1; j <= lineCount && static_cast<int>(starts.size()) < maxStarts; ++j) {
        const std::string& line = lines[static_cast<std::size_t>(j)];
        if (!line.empty() && (line[0] == '*' || line[0] == '/' || line[0] == '@')) {
            starts.push_back(j);
        }
    }
    return starts;
}

} // namespace dxv

/*
 * Compares a parsed question file with the limits the game sets and returns what it finds as
 * findings sorted by line. CheckFile builds a Checker over the File and Location it is given, and
 * Run drives the private checks: first the file name, encoding, settings and ending, then block by
 * block. The checks pass their results on through one shared list that Add fills. They rely on
 * ReadFile having split the blocks beforehand, so they read headers, answers, hints and pictures
 * without parsing lines again. HasError and FormatFinding work on the finished list.
 */
#include "quiz/quiz_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "game/mag_picture.h"
#include "game/picture_contrast.h"
#include "i18n/messages.h"
#include "mag/mag_layout.h"
#include "platform/error.h"
#include "platform/files/dos_paths.h"
#include "platform/sjis.h"
#include "program/program.h"
#include "program/split_fields.h"
#include "quiz/spellings.h"

namespace dxv::quiz {

namespace fs = std::filesystem;
using i18n::Format;
using i18n::Tr;

namespace {

// A question may hold this many rows of the width below: 3 * 72 = 216 bytes for a wide one, 3 * 46
// = 138 beside a picture.
constexpr int kQuestionRows = 3;
constexpr int kWideRowBytes = 72;    // a "*" question: columns 5-76
constexpr int kPictureRowBytes = 46; // a "/" question: columns 5-50
constexpr std::size_t kChoiceBytes = 30;
constexpr std::size_t kHintBytes = 72;
constexpr std::size_t kHintChoiceLimit = 6; // from six choices on the hint is never shown
constexpr std::size_t kMaxChoices = 10;
constexpr std::size_t kKeyChoices = 9; // a tenth choice has no number key
// Compared with a 0-based index, so the answer at index 3, the fourth, is the first one past the
// limit.
constexpr std::size_t kSlotSpellings = 3;
constexpr int kMaxSettingsItems = 10;
// Edges of the picture's area, themselves included: a picture from 415 to 639 that ends at row 250
// still fits.
constexpr int kPictureLeft = 415;
constexpr int kPictureRight = 639;
constexpr int kPictureBottom = 250;

// Holds the state of one check: references to the input and the findings so far. Run moves the
// findings out, so each check needs a new Checker.
class Checker {
public:
    Checker(const File& file, const Location& location) : file_(file), location_(location) {}

    std::vector<Finding> Run() {
        // The later checks take a first line for granted, so an empty file gets this one finding
        // and nothing else.
        if (file_.Empty()) {
            Add(1, Severity::Error, Tr("the file holds no line"));
            return std::move(findings_);
        }
        CheckListed();
        CheckEncoding();
        if (file_.settings) {
            CheckSettings(*file_.settings);
        }
        CheckEnd();
        if (file_.blocks.empty() && file_.table.endFound) {
            Add(file_.table.FileLine(file_.table.LineCount()), Severity::Error,
                Tr("no question before the final \"*\": the game will not start"));
        }
        // The row width carries over from block to block, because a marker other than "*" and "/"
        // keeps the width of the question before it. The first question starts from the wide one.
        int previousWidth = kWideRowBytes;
        for (const Block& block : file_.blocks) {
            CheckBlock(block, previousWidth);
        }
        // The checks run by topic, not by line. The stable sort brings the findings into line
        // order and leaves those of the same line in the order the checks added them.
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(findings_);
    }

private:
    void Add(int line, Severity severity, std::string text) {
        findings_.push_back({line, severity, std::move(text)});
    }

    // File text is Shift-JIS while findings are UTF-8, so text from the file has to pass through
    // here before it goes into a message.
    static std::string Quoted(const std::string& sjisText) {
        return "\"" + sjis::ToUtf8(sjisText) + "\"";
    }

    // The file list shows the names matching "*.DAT" that have a Shift-JIS form without "\".
    void CheckListed() {
        const std::string name = fs::path(location_.path).filename().string();
        // A UTF-8 name is shown in its Shift-JIS form, any other as it stands.
        const QuestionText shown = ReadQuestionText(name);
        // The backslash is looked for in the name as given, not in its Shift-JIS form, where the
        // byte 5C can also be the second half of a character (表 is 95 5C). An entry in
        // replacedLines means that some character has no Shift-JIS form.
        if (name.find('\\') == std::string::npos && shown.replacedLines.empty() &&
            shown.lines.size() == 1 && WildcardMatch("*.DAT", shown.lines[0])) {
            return;
        }
        Add(1, Severity::Error,
            Tr("the game's file list leaves this file out: its name must end in .DAT and hold "
               "no \"\\\" and have a Shift-JIS form"));
    }

    void CheckEncoding() {
        for (const int line : file_.text.replacedLines) {
            Add(line, Severity::Error,
                Tr("a character with no Shift-JIS form (the game shows \"〓\")"));
        }
        // Text converted from UTF-8 can only have the problem reported above. The byte test below
        // is for files that were taken as Shift-JIS from the start.
        if (file_.text.fromUtf8) {
            return;
        }
        for (std::size_t i = 0; i < file_.text.lines.size(); ++i) {
            if (!IsShiftJis(file_.text.lines[i])) {
                Add(static_cast<int>(i) + 1, Severity::Error, Tr("bytes that are not Shift-JIS"));
            }
        }
    }

    // Every byte sequence decodes (CP932 has several codes for some characters, so the bytes
    // are not compared with a conversion back).
    static bool IsShiftJis(const std::string& line) {
        // EF BF BD is U+FFFD in UTF-8, the replacement character that stands for bytes that could
        // not be decoded.
        return sjis::ToUtf8(line).find("\xEF\xBF\xBD") == std::string::npos;
    }

    void CheckSettings(const Line& line) {
        SplitResult items;
        const int count = SplitFields(line.text, ';', 2, items);
        // Counted apart from the split, so that the finding does not depend on how many items
        // SplitFields returns. The loop below looks at the first ten at most.
        if (CountItems(line.text) > kMaxSettingsItems) {
            Add(line.number, Severity::Error,
                Tr("more than ten settings items (the rest are ignored)"));
        }
        for (int i = 1; i <= std::min(count, kMaxSettingsItems); ++i) {
            CheckSettingsItem(line.number, items[static_cast<std::size_t>(i)]);
        }
    }

    // Counts the items after the line's first byte. One closing ";" opens no further item:
    // "#K1;A2;" leaves "K1;A2", which has one separator and so two items. The line must hold at
    // least one byte, since substr(1) throws on an empty string.
    static int CountItems(const std::string& line) {
        std::string body = line.substr(1);
        if (!body.empty() && body.back() == ';') {
            body.pop_back();
        }
        return body.empty() ? 0 : static_cast<int>(std::count(body.begin(), body.end(), ';')) + 1;
    }

    // Takes the item by value because it strips a closing ";" before looking at it. An empty item
    // passes without a finding; otherwise the item gets at most one, as each test ends the chain.
    void CheckSettingsItem(int number, std::string item) {
        if (!item.empty() && item.back() == ';') {
            item.pop_back();
        }
        if (item.empty()) {
            return;
        }
        // The cast matters: toupper is undefined for negative values, and a Shift-JIS lead byte is
        // negative where char is signed.
        const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
        if (std::string_view("KATQMRS").find(key) == std::string_view::npos) {
            Add(number, Severity::Error, Format(Tr("unknown settings key in %1"), {Quoted(item)}));
            return;
        }
        if (key == 'M' && (item.size() < 2 || item[1] != '=')) {
            Add(number, Severity::Error,
                Format(Tr("%1: write M=NUMBER (the value is read from the third byte on)"),
                       {Quoted(item)}));
            return;
        }
        // The "=" is optional for keys other than M, so "K=3" and "K3" both give the value "3". A
        // key alone gives an empty value, which counts as not a number.
        const std::size_t valueStart = item.size() > 1 && item[1] == '=' ? 2 : 1;
        const std::string value = item.substr(valueStart);
        const bool isNumber = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (!isNumber) {
            Add(number, Severity::Error,
                Format(Tr("%1: the value is not a number (reads as 0)"), {Quoted(item)}));
        } else if (key != 'M' && value.size() > 1) {
            Add(number, Severity::Error,
                Format(Tr("%1: only the last digit of the value is read"), {Quoted(item)}));
        }
    }

    // Reports lines the game does not reach. Without a final "*", either the table is full while
    // the file goes on, and the first line left out is named, or the closing line is absent. With
    // one, text after it is reported once, at its first line that is not blank.
    void CheckEnd() {
        const QuestionTable& table = file_.table;
        const int fileLines = static_cast<int>(file_.text.lines.size());
        if (!table.endFound) {
            if (table.LineCount() >= QuestionSet::kMaxLineIndex &&
                table.FileLine(table.LineCount()) < fileLines) {
                Add(table.FileLine(table.LineCount()) + 1, Severity::Error,
                    Tr("more than 1,801 question lines: the game drops this line and all after "
                       "it"));
            } else {
                Add(fileLines, Severity::Error,
                    Tr("no final \"*\" line: the last block is not counted"));
            }
        } else {
            // Line numbers count from 1 and the vector from 0, hence line - 1 below. Starting one
            // past the table's last line skips the final "*" itself.
            for (int line = table.FileLine(table.LineCount()) + 1; line <= fileLines; ++line) {
                const std::string& text = file_.text.lines[static_cast<std::size_t>(line - 1)];
                if (text.find_first_not_of(" \t") != std::string::npos) {
                    Add(line, Severity::Error, Tr("text after the final \"*\" is never read"));
                    break;
                }
            }
        }
        // A full start list alone proves nothing, since its last entry may be the final "*" that
        // closes the last block. Only when that entry lies before the table's last line is it a
        // question that gets dropped.
        if (static_cast<int>(file_.starts.size()) == QuestionSet::kMaxStartIndex) {
            const int dropped = table.FileLine(file_.starts.back());
            if (file_.starts.back() != table.LineCount()) {
                Add(dropped, Severity::Error,
                    Tr("more than 299 questions: the game drops this one and all after it"));
            }
        }
    }

    // Checks one block and leaves its row width in previousWidth for the next, so blocks must come
    // in file order. An "@" block after a "/" block is measured with 46 bytes a row, after a "*"
    // block with 72. The width is stored before the early returns, so a block that is given up
    // halfway still passes it on.
    void CheckBlock(const Block& block, int& previousWidth) {
        const int headerLine = block.header.number;
        const char marker = block.Marker();
        const int width = marker == '/'   ? kPictureRowBytes
                          : marker == '*' ? kWideRowBytes
                                          : previousWidth;
        previousWidth = width;
        if (block.Question().size() > static_cast<std::size_t>(width * kQuestionRows)) {
            Add(headerLine, Severity::Warning,
                Format(Tr("the question runs past three rows of %1 bytes: its end is not shown"),
                       {std::to_string(width)}));
        }
        // ReadFile finds no picture line only when the header stands alone. Going on would report
        // the same block again for its lack of answers.
        if (marker == '/' && !CheckPicture(block)) {
            return;
        }
        if (marker == '/' && block.Typed()) {
            Add(headerLine, Severity::Warning,
                Tr("a typed answer with a picture: its prompt line runs into the picture"));
        }
        if (block.answers.empty()) {
            Add(headerLine, Severity::Error, Tr("a block without answers"));
            return;
        }
        if (block.answers.size() > kMaxChoices) {
            // Index 10 is the eleventh answer line, the first one dropped. The answer checks below
            // stop before it, so lines past the limit get no findings of their own.
            Add(block.answers[kMaxChoices].number, Severity::Error,
                Tr("more than ten answer lines: the game drops this one and all after it"));
        }
        if (block.hint) {
            CheckHint(block);
        }
        if (block.Typed()) {
            CheckTypedAnswers(block);
        } else {
            CheckChoices(block);
        }
    }

    void CheckHint(const Block& block) {
        const Line& hint = *block.hint;
        // The leading "?" is not shown and so not counted. ReadFile takes only lines that start
        // with it as hints, so the size is at least 1 and the subtraction cannot wrap.
        if (hint.text.size() - 1 > kHintBytes) {
            Add(hint.number, Severity::Warning,
                Tr("the hint is over 72 bytes: its end is not shown"));
        }
        if (block.answers.size() >= kHintChoiceLimit) {
            Add(hint.number, Severity::Warning,
                Tr("with six or more answer lines the hint is never shown"));
        }
    }

    void CheckChoices(const Block& block) {
        for (std::size_t k = 0; k < block.answers.size() && k < kMaxChoices; ++k) {
            const Line& choice = block.answers[k];
            if (choice.text.empty()) {
                Add(choice.number, Severity::Warning, Tr("an empty choice"));
            } else if (choice.text.size() > kChoiceBytes) {
                Add(choice.number, Severity::Warning,
                    Tr("the choice is over 30 bytes: it runs out of its box"));
            }
            // Index 9 is the tenth choice. This test stands apart from the length tests, so a
            // tenth choice that is too long gets both findings.
            if (k == kKeyChoices) {
                Add(choice.number, Severity::Warning,
                    Tr("a tenth choice has no number key: only the mouse can choose it"));
            }
        }
    }

    // Checks the spellings of a typed answer and collects up to ten of them for MissingSpellings,
    // which is asked once after the loop because it needs the whole list.
    void CheckTypedAnswers(const Block& block) {
        std::vector<std::string> answers;
        for (std::size_t k = 0; k < block.answers.size() && k < kMaxChoices; ++k) {
            const Line& answer = block.answers[k];
            answers.push_back(answer.text);
            if (answer.text.empty()) {
                // The bytes 81 40 are the full-width space in Shift-JIS, as hard to notice at the
                // end of a line as a plain one. The empty case has to come first, since back()
                // needs at least one byte.
                Add(answer.number, Severity::Warning, Tr("an empty answer"));
            } else if (answer.text.back() == ' ' || answer.text.ends_with("\x81\x40")) {
                Add(answer.number, Severity::Warning,
                    Tr("the answer ends with a blank: a player hardly types it"));
            }
            if (k == kSlotSpellings) {
                Add(answer.number, Severity::Warning,
                    Tr("spellings past the third are dropped after the slot machine's three-way "
                       "win"));
            }
        }
        const std::vector<std::string> missing = MissingSpellings(answers);
        if (!missing.empty()) {
            std::string list;
            for (const std::string& spelling : missing) {
                list += (list.empty() ? "" : Tr(", ")) + Quoted(spelling);
            }
            // The note goes to the first answer line, as it concerns the whole list. front()
            // relies on CheckBlock having returned for a block without answers.
            Add(block.answers.front().number, Severity::Note,
                Format(Tr("a player may also type %1 (--add-spellings adds them)"), {list}));
        }
    }

    // False when the block has no picture line at all.
    bool CheckPicture(const Block& block) {
        if (!block.picture) {
            Add(block.header.number, Severity::Error, Tr("a \"/\" block without a picture line"));
            return false;
        }
        const Line& picture = *block.picture;
        if (HasInnerBlank(picture.text)) {
            Add(picture.number, Severity::Error,
                Tr("a blank in the picture name: a DOS file name holds none"));
            return true;
        }
        // Stays empty when the name cannot be mapped to a host path, which throws BasicError, or
        // when the file does not open. CheckMagBytes gets the bytes either way, and its result
        // picks the message.
        std::string bytes;
        try {
            DosPaths paths(location_.folder);
            std::ifstream in(paths.ToHost(picture.text), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const BasicError&) {
        }
        const MagCheck check = CheckMagBytes(bytes);
        switch (check.result) {
        case mag::kMissing:
            // A file still being converted may get its pictures later, so a missing one is then no
            // error.
            Add(picture.number, location_.picturesMayFollow ? Severity::Warning : Severity::Error,
                Format(Tr("no picture %1 in the file's folder"), {Quoted(picture.text)}));
            return true;
        case mag::kNotMag:
            Add(picture.number, Severity::Error,
                Format(Tr("%1 is no MAG picture"), {Quoted(picture.text)}));
            return true;
        case mag::kUnsupported:
            Add(picture.number, Severity::Error,
                Format(Tr("%1 is a 200-line or 256-colour picture: it is not shown"),
                       {Quoted(picture.text)}));
            return true;
        default:
            break;
        }
        // Reads a 16-bit header field, low byte first: 9F 01 gives 159 + 256 = 415. Without the
        // casts, a byte from 80 up would be sign-extended where char is signed and spoil the sum.
        const auto word = [&](std::size_t field) {
            const std::size_t at = check.header + field;
            return static_cast<unsigned char>(bytes[at]) |
                   (static_cast<unsigned char>(bytes[at + 1]) << 8);
        };
        // The top edge needs no test: the area starts at row 0 and the fields are unsigned.
        if (word(mag_layout::kLeft) < kPictureLeft || word(mag_layout::kRight) > kPictureRight ||
            word(mag_layout::kBottom) > kPictureBottom) {
            Add(picture.number, Severity::Warning,
                Format(Tr("%1 lies outside (415,0)-(639,250): it covers the boxes"),
                       {Quoted(picture.text)}));
        }
        CheckPictureColours(picture, MagPaletteOf(bytes, check));
        return true;
    }

    // The picture's palette recolours the screen while its question shows.
    void CheckPictureColours(const Line& picture, const std::array<std::uint16_t, 16>& palette) {
        const std::string list = i18n::TrJoined(HardToReadTextNames(palette));
        if (list.empty()) {
            return;
        }
        Add(picture.number, Severity::Warning,
            Format(Tr("%1's colours make these texts hard to read while it shows: %2 (dxv-makemag "
                      "without --own-palette keeps the screen's colours)"),
                   {Quoted(picture.text), list}));
    }

    // References, not copies: the caller's File and Location must outlive the Checker.
    const File& file_;
    const Location& location_;
    std::vector<Finding> findings_;
};

} // namespace

// The Checker lives only for this call, so its references to the arguments stay valid throughout.
std::vector<Finding> CheckFile(const File& file, const Location& location) {
    return Checker(file, location).Run();
}

// Warnings and notes do not count, and an empty list gives false.
bool HasError(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

std::string FormatFinding(const std::string& name, const Finding& finding) {
    const char* const words[] = {Tr("error"), Tr("warning"), Tr("note")};
    return name + ":" + std::to_string(finding.line) + ": " +
           words[static_cast<int>(finding.severity)] + ": " + finding.text;
}

} // namespace dxv::quiz

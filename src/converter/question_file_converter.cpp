#include "converter/question_file_converter.h"

#include <cstddef>

#include "platform/files/scoped_file.h"
#include "platform/sjis.h"
#include "program/program.h"

namespace dxv {

using namespace literals;

namespace {

// The item buffer of one exported file holds items 0 … 1200.
constexpr std::size_t kMaxItems = 1201;
// The first two items of an export are passed over and never reach the output.
constexpr int kHeaderItems = 2;
// One question line followed by five more lines; items that are skipped do not count towards the
// six.
constexpr int kItemsPerQuestion = 6;

// The full text window again on every way out, an error's included. A window already full
// is left alone, so the text position stays where the conversion's listing ended.
class TextWindowRows {
public:
    TextWindowRows(TextPlane& text, int top, int bottom) : text_(text) {
        text_.SetWindow(top, bottom);
    }
    ~TextWindowRows() {
        if (text_.WindowTop() != 1 || text_.WindowBottom() != TextPlane::kRows) {
            text_.SetWindow(1, TextPlane::kRows);
        }
    }
    // A copy would restore the window a second time, at a moment of its own, so copying is ruled
    // out.
    TextWindowRows(const TextWindowRows&) = delete;
    TextWindowRows& operator=(const TextWindowRows&) = delete;

private:
    TextPlane& text_;
};

// The shadow is filled first, 4 dots right and down, so the body covers all of it but a strip
// along the right and bottom edges. The frame goes last, or the body would paint over it.
void DrawBox(GraphicsPlane& graphics, int left, int top, int right, int bottom, int body,
             int shadow, int frame) {
    graphics.BoxFill(left + 4, top + 4, right + 4, bottom + 4, shadow);
    graphics.BoxFill(left, top, right, bottom, body);
    graphics.Box(left, top, right, bottom, frame);
}

void ShowIntroduction(Machine& machine) {
    machine.Graphics().BoxFill(0, 0, 639, 399, 13);
    DrawBox(machine.Graphics(), 16, 16, 624, 240, 8, 0, 6);
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::TextWindow);
    const auto line = [&text](const std::string& s) { text.Print(s, true); };
    line("");
    line("");
    line("   このファイル・コンバーターは、「ごたく」の問題データをＤＸＶの問題データに"_sj);
    line("   変換するプログラムです。"_sj);
    line("   まず、「ごたく」のテキスト問題データを用意して下さい。"_sj);
    line("");
    text.SetColour(6);
    line("   ☆注意"_sj);
    text.SetColour(2);
    line("　　   拡張子が「*.5TQ」のままでは使用できません。"_sj);
    text.SetColour(7);
    line("   「BGT」のﾕｰﾃｨﾘﾃｨ か「5DC.EXE」で、拡張子が「*.QT1」から「*.QT8」のテキスト"_sj);
    line("   問題データを作成して下さい。"_sj);
    line("   このファイル・コンバーターでは、「 *.QT1」から「 *.QT8」までのファイルを一"_sj);
    line("   度に変換できます。"_sj);
    line("   出来上がった問題データは「??????Q1.DAT」から「??????Q8.DAT」のようにファイ"_sj);
    line("   ル名の最後に問題番号を入れます。"_sj);
}

// Asks at a position until the answer is not empty.
std::string AskUntilAnswered(Machine& machine, int row, int column, int colour,
                             const std::string& prompt) {
    for (;;) {
        machine.Text().Locate(row, column);
        machine.Text().SetColour(colour);
        std::string answer = machine.LineInput(prompt);
        if (!answer.empty()) {
            return answer;
        }
    }
}

// Every file of a conversion stays in the current folder: a base name that names a folder or a
// drive would read and write elsewhere (the output stem is the first six characters of it).
bool NamesAPlace(std::string_view baseName) {
    for (std::size_t pos = 0; pos < baseName.size(); pos += sjis::CharLength(baseName, pos)) {
        const char c = baseName[pos];
        if (sjis::CharLength(baseName, pos) == 1 && (c == '/' || c == '\\' || c == ':')) {
            return true;
        }
    }
    return false;
}

// Asks for the base name until one is typed that names files of the current folder only; a
// refused one is told why and asked for again on a cleared window.
std::string AskBaseName(Machine& machine) {
    TextPlane& text = machine.Text();
    const int headingColour = text.Colour();
    bool refused = false;
    for (;;) {
        machine.Clear(ClearMode::TextWindow);
        text.SetColour(headingColour);
        text.Locate(18, 11);
        text.Print(" 「ごたく」のテキスト問題データのファイル名を入力して下さい"_sj);
        if (refused) {
            text.SetColour(2);
            text.Locate(22, 20);
            text.Print("フォルダやドライブは指定できません"_sj);
        }
        std::string baseName = AskUntilAnswered(machine, 20, 20, 6, "拡張子はいりません  -->"_sj);
        if (!NamesAPlace(baseName)) {
            return baseName;
        }
        machine.Beep();
        refused = true;
    }
}

std::string InputName(const std::string& baseName, int digit) {
    return baseName + ".QT" + std::to_string(digit);
}

// "ABC" with digit 1 gives "ABC_Q1.DAT", and "ABCDEFGH" gives "ABCDEFQ1.DAT". Names that share
// their first six characters therefore share their output files.
std::string OutputName(const std::string& baseName, int digit) {
    return OutputStem(baseName) + "Q" + std::to_string(digit) + ".DAT";
}

// Reads every item of an exported file; more than the buffer holds is an error, and nothing
// is written for that file.
std::vector<std::string> ReadItems(DosFiles& files, int number) {
    std::vector<std::string> items;
    while (!files.AtEnd(number)) {
        // Tested before the read, so a file of exactly 1201 items passes and one more item raises
        // the error.
        if (items.size() == kMaxItems) {
            throw BasicError(err::kSubscriptOutOfRange);
        }
        items.push_back(files.ReadItem(number));
    }
    return items;
}

void ConvertFiles(Machine& machine, const std::string& baseName) {
    machine.Clear(ClearMode::TextAndGraphics);
    DosFiles& files = machine.Files();
    TextPlane& text = machine.Text();
    for (int digit = 1; digit <= 8; ++digit) {
        const std::string inputName = InputName(baseName, digit);
        const std::string outputName = OutputName(baseName, digit);
        ScopedFile input(files, inputName, FileMode::Input);
        text.Print("FileName = " + inputName, true);
        text.Print(outputName, true);
        machine.NoteActivity();
        // The whole input is read before the output is opened, so a file with too many items stops
        // the run with no output opened for it. Files of lower digits have been written by then
        // and stay.
        const std::vector<std::string> items = ReadItems(files, input.Number());
        ScopedFile output(files, outputName, FileMode::Output);
        for (const std::string& line : QuestionFileLines(items)) {
            files.WriteLine(output.Number(), line);
        }
        output.Close();
        input.Close();
    }
}

} // namespace

// Counts in Shift-JIS characters but cuts in bytes, since a character may take two bytes and must
// not be split. Five characters or fewer get an underscore, so "QUIZ" becomes "QUIZ_"; six stay as
// they are, and longer names keep their first six.
std::string OutputStem(std::string_view baseName) {
    std::size_t bytes = 0;
    std::size_t characters = 0;
    for (; bytes < baseName.size() && characters < 6; ++characters) {
        bytes += sjis::CharLength(baseName, bytes);
    }
    if (sjis::CharCount(baseName) <= 5) {
        return std::string(baseName) + "_";
    }
    return std::string(baseName.substr(0, bytes));
}

std::vector<std::string> QuestionFileLines(const std::vector<std::string>& items) {
    std::vector<std::string> lines;
    int written = 0;
    int questions = 0;
    // With two items or fewer the loop does not run, and the result is the closing "*" alone.
    for (std::size_t i = kHeaderItems; i < items.size(); ++i) {
        const std::string& item = items[i];
        // The empty test must come first, as the later tests look at the item's first character.
        if (item.empty() || item[0] == '/') {
            continue;
        }
        ++written;
        // Starts a block at kept items 1, 7, 13 and so on: once the first question is counted, the
        // next start is 6 * 1 + 1 = 7.
        if (written == kItemsPerQuestion * questions + 1) {
            lines.push_back("*" + item);
            ++questions;
        } else if (item[0] == '*' || item[0] == '@' || item[0] == '?') {
            // A choice must not read as a block start, the end of the data or a hint.
            lines.push_back(" " + item);
        } else {
            lines.push_back(item);
        }
    }
    lines.emplace_back("*");
    return lines;
}

void ConvertQuestionFiles(Program& program) {
    Machine& machine = program.machine;
    ShowIntroduction(machine);
    GraphicsPlane& graphics = machine.Graphics();
    TextWindowRows window(machine.Text(), 18, 24);
    DrawBox(graphics, 160, 256, 480, 304, 15, 8, 6);
    const std::string go = AskUntilAnswered(machine, 18, 26, 1, "変換しますか？　(Y/N) ->"_sj);
    if (go == "N" || go == "n") {
        return;
    }
    DrawBox(graphics, 80, 256, 560, 336, 15, 8, 6);
    const std::string baseName = AskBaseName(machine);
    machine.Clear(ClearMode::TextWindow);
    machine.Text().Locate(18, 15);
    machine.Text().SetColour(3);
    machine.Text().Print(baseName + "を変換します。"_sj);
    const std::string sure = AskUntilAnswered(machine, 20, 30, 6, "よろしいですか？　(Y/N) ->"_sj);
    if (sure == "Y" || sure == "y") {
        machine.Text().SetWindow(1, TextPlane::kRows);
        ConvertFiles(machine, baseName);
    }
}

} // namespace dxv

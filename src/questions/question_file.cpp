/*
 * Loads a question file into the program's question set and finds where its questions start.
 * LoadQuestionFile reads the bytes, converts them to lines, lets a settings line change the system
 * settings and moves the lines into the shared table; IndexQuestions then works on that table and
 * must run after it. Failures are not returned: they are shown in a box and leave ReturnToMenu at
 * 1 for the caller to test.
 */
#include "questions/question_file.h"

#include "platform/sjis.h"
#include "program/program.h"
#include "program/split_fields.h"
#include "questions/file_settings_dialog.h"
#include "questions/question_text.h"
#include "settings/settings_file.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kNoChange = 0;
constexpr int kAskPlayer = 1;
constexpr int kAlwaysApply = 2;

// Asks the player in the kAskPlayer case alone; a ChangePriority outside 0 to 2 counts as 0, so
// the line is ignored.
bool ShouldApplySettingsLine(Program& program) {
    switch (program.settings.ChangePriority) {
    case kAskPlayer:
        return AskApplyFileSettings(program) == 1;
    case kAlwaysApply:
        return true;
    case kNoChange:
    default:
        return false;
    }
}

// The file's bytes through the free-file service; false, with the failure's box shown, when it
// cannot be opened or holds no line.
bool ReadFileText(Program& program, const std::string& fileName, QuestionText& text) {
    DosFiles& files = program.machine.Files();
    const int number = files.FreeFile();
    program.Trap([&] { files.Open(number, fileName, FileMode::Input); });
    if (program.shell.ErrorFlag != 0) {
        program.Trap([&] { files.Close(number); });
        // Shows the box and also clears ErrorFlag, so the test after the read below sees the
        // read's own result.
        ShowLoadFailure(program, "ファイルがありません"_sj,
                        "QUIZ.INIのﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘを確認して下さい"_sj);
    }
    // After a failed open this read fails too, so the second box follows the first.
    std::string content;
    program.Trap([&] { content = files.ReadBytes(number, 1, files.Length(number)); });
    // Kept before the close, which is trapped as well and could change ErrorFlag.
    const bool readFailed = program.shell.ErrorFlag != 0;
    program.Trap([&] { files.Close(number); });
    if (!readFailed) {
        text = ReadQuestionText(std::move(content));
    }
    if (readFailed || text.lines.empty()) {
        program.shell.ErrorFlag = 0;
        ShowLoadFailure(program, "問題ﾃﾞｰﾀを読めませんでした"_sj, "もう一度選択して下さい"_sj);
        return false;
    }
    return true;
}

// A UTF-8 file with characters Shift-JIS cannot hold: one box naming the first such line.
void ShowReplacedCharacters(Program& program, const std::vector<int>& lines) {
    std::string where = std::to_string(lines.front()) + "行目"_sj;
    if (lines.size() > 1) {
        where += "ほか"_sj;
    }
    ShowMessageBox(program, "Shift-JISにない文字を〓にしました"_sj,
                   where + "  "_sj + "何かキーを押して下さい"_sj);
}

} // namespace

void ShowMessageBox(Program& program, const std::string& line1, const std::string& line2) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::Plain);
    machine.Graphics().BoxFill(0, 0, 639, 399, 13);
    machine.Graphics().BoxFill(160, 160, 480, 224, 0);
    text.SetColour(6);
    text.Locate(12, 22);
    text.Print(line1, true);
    text.Locate(13, 22);
    text.Print(line2, true);
    machine.NoteActivity();
    while (machine.InKey().empty()) {
    }
}

void ShowLoadFailure(Program& program, const std::string& line1, const std::string& line2) {
    ShowMessageBox(program, line1, line2);
    // Set after the key is taken: ErrorFlag is done with once the player has seen the box, and
    // ReturnToMenu carries the failure on.
    program.shell.ErrorFlag = 0;
    program.shell.ReturnToMenu = 1;
}

void ApplySettingsLine(SystemSettings& settings, std::string_view line) {
    SplitResult items;
    // Starting at byte 2 skips the "#". "#K=1;M=50" gives "K=1" and "M=50". In "#K=1;;A=0" the
    // second field is ";A=0", whose first byte matches no case, so that A is ignored.
    const int count = SplitFields(line, ';', 2, items);
    for (int i = 1; i <= count; ++i) {
        const std::string& item = items[static_cast<std::size_t>(i)];
        // A line holding just "#" gives one empty field; without this test item[0] and size() - 1
        // would have no byte to work on.
        if (item.empty()) {
            continue;
        }
        // One byte is taken, so "K=1" gives 1 and "K=10" gives 0. M needs the whole number and
        // reads it again from its third byte: "M=50" gives 50.
        const int last = SettingValue(std::string_view(item).substr(item.size() - 1));
        switch (item[0]) {
        case 'K':
        case 'k':
            settings.AnswerWait = last;
            break;
        case 'A':
        case 'a':
            settings.ShowAnswer = last;
            break;
        case 'T':
        case 't':
            settings.TimerMode = last;
            break;
        case 'Q':
        case 'q':
            settings.QuizMode = last;
            break;
        case 'M':
        case 'm':
            settings.ContinuousCount =
                SettingValue(item.size() > 2 ? std::string_view(item).substr(2) : "");
            break;
        case 'R':
        case 'r':
            settings.QuestionOrder = last;
            break;
        case 'S':
        case 's':
            settings.ChoiceShuffle = last;
            break;
        default:
            break;
        }
    }
}

void LoadQuestionFile(Program& program, const std::string& fileName) {
    SystemSettings& settings = program.settings;
    QuestionSet& questions = program.questions;
    QuestionText text;
    if (!ReadFileText(program, fileName, text)) {
        return;
    }
    if (!text.replacedLines.empty()) {
        ShowReplacedCharacters(program, text.replacedLines);
    }
    // Reset after a successful read and before the settings line, which may override them. A
    // failed load returns earlier and leaves settings and questions as they were; the settings not
    // named here keep their values.
    settings.AnswerWait = 1;
    settings.QuestionOrder = 1;
    settings.ChoiceShuffle = 1;

    QuestionTable table = PlaceQuestionLines(text, QuestionSet::kMaxLineIndex);
    if (table.hasSettingsLine && ShouldApplySettingsLine(program)) {
        ApplySettingsLine(settings, table.lines[0]);
    }
    // The lines are moved out, so the settings line has to be applied before this. LineCount()
    // counts entries, not their text, and stays right afterwards. Table entries beyond it keep
    // what an earlier file left there, so readers must stop at LineCount.
    for (int index = 0; index <= table.LineCount(); ++index) {
        questions.QuestionLines[static_cast<std::size_t>(index)] =
            std::move(table.lines[static_cast<std::size_t>(index)]);
    }
    questions.LineCount = table.LineCount();
}

void IndexQuestions(Program& program) {
    QuestionSet& questions = program.questions;
    const int lineCount = std::min(questions.LineCount, QuestionSet::kMaxLineIndex);
    const std::vector<int> starts =
        FindBlockStarts(questions.QuestionLines, lineCount, QuestionSet::kMaxStartIndex);
    for (std::size_t q = 0; q < starts.size(); ++q) {
        questions.QuestionStart[q + 1] = starts[q];
    }
    // The last start found ends the block before it: the "*" line in a whole file.
    questions.QuestionCount = std::max(static_cast<int>(starts.size()) - 1, 0);
}

} // namespace dxv

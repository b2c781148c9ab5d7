#include "questions/question_file.h"

#include "platform/sjis.h"
#include "questions/file_settings_dialog.h"
#include "questions/split_fields.h"
#include "settings/settings_file.h"
#include "shell/program.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kNoChange = 0;
constexpr int kAskPlayer = 1;
constexpr int kAlwaysApply = 2;

bool IsBlockStart(const std::string& line) {
    return !line.empty() && (line[0] == '*' || line[0] == '/' || line[0] == '@');
}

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

// Reads the lines after the first one, up to the "*" line, the end of the file or the end of
// the table; returns the index of the last line read.
int ReadQuestionLines(Program& program, int number, int index) {
    DosFiles& files = program.machine.Files();
    auto& lines = program.questions.QuestionLines;
    while (lines[static_cast<std::size_t>(index)] != "*" && index < QuestionSet::kMaxLineIndex) {
        bool more = false;
        program.Trap([&] { more = !files.AtEnd(number); });
        if (!more) {
            break;
        }
        ++index;
        std::string line;
        program.Trap([&] { line = files.ReadLine(number); });
        lines[static_cast<std::size_t>(index)] = std::move(line);
    }
    return index;
}

} // namespace

void ShowLoadFailure(Program& program, const std::string& line1, const std::string& line2) {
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
    program.shell.ErrorFlag = 0;
    program.shell.ReturnToMenu = 1;
}

void ApplySettingsLine(SystemSettings& settings, std::string_view line) {
    SplitResult items;
    const int count = SplitFields(line, ';', 2, items);
    for (int i = 1; i <= count; ++i) {
        const std::string& item = items[static_cast<std::size_t>(i)];
        if (item.empty()) {
            continue;
        }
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
    DosFiles& files = program.machine.Files();
    SystemSettings& settings = program.settings;
    QuestionSet& questions = program.questions;
    const int number = files.FreeFile();
    program.Trap([&] { files.Open(number, fileName, FileMode::Input); });
    if (program.shell.ErrorFlag != 0) {
        program.Trap([&] { files.Close(number); });
        ShowLoadFailure(program, "ファイルがありません"_sj,
                        "QUIZ.INIのﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘを確認して下さい"_sj);
    }
    // After a failed open this read fails too, so the second box follows the first.
    program.Trap([&] { questions.QuestionLines[0] = files.ReadLine(number); });
    if (program.shell.ErrorFlag != 0) {
        ShowLoadFailure(program, "問題ﾃﾞｰﾀを読めませんでした"_sj, "もう一度選択して下さい"_sj);
        program.Trap([&] { files.Close(number); });
        return;
    }
    settings.AnswerWait = 1;
    settings.QuestionOrder = 1;
    settings.ChoiceShuffle = 1;

    int index = 1;
    const std::string& first = questions.QuestionLines[0];
    if (first.empty() || first[0] != '#') {
        questions.QuestionLines[1] = first;
    } else {
        index = 0;
        if (ShouldApplySettingsLine(program)) {
            ApplySettingsLine(settings, first);
        }
    }
    index = ReadQuestionLines(program, number, index);
    program.Trap([&] { files.Close(number); });
    questions.LineCount = index;
}

void IndexQuestions(Program& program) {
    QuestionSet& questions = program.questions;
    const int lineCount = std::min(questions.LineCount, QuestionSet::kMaxLineIndex);
    int starts = 0;
    for (int j = 1; j <= lineCount && starts < QuestionSet::kMaxStartIndex; ++j) {
        if (IsBlockStart(questions.QuestionLines[static_cast<std::size_t>(j)])) {
            ++starts;
            questions.QuestionStart[static_cast<std::size_t>(starts)] = j;
        }
    }
    // The last start found ends the block before it: the "*" line in a whole file.
    questions.QuestionCount = std::max(starts - 1, 0);
}

} // namespace dxv

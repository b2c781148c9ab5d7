#include "players/score_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "players/yes_no_reply.h"
#include "program/program.h"
#include "program/program_end.h"
#include "program/split_fields.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr std::string_view kFileName = "QUIZ.SCR";
constexpr int kRows = 5;
constexpr int kLines = 10;

using FileLines = std::array<std::string, kLines>;

std::string RankingLine(const RankingRow& row) {
    return row.Name + "," + row.ScoreText + "," + row.Date;
}

// An empty line or one that starts with a comma is a blank row; otherwise the first three
// fields are the name, the score and the date (a missing one is empty).
RankingRow ParseRankingLine(const std::string& line) {
    if (line.empty() || line.front() == ',') {
        return {};
    }
    SplitResult fields;
    SplitFields(line, ',', 1, fields);
    return {fields[1], fields[2], fields[3]};
}

// The question asked when there is no score file: yes makes one, no ends the program.
void AskToCreate(Program& program) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::Plain);
    machine.Graphics().BoxFill(0, 0, 639, 399, 13);
    machine.Graphics().BoxFill(152, 160, 480, 240, 0);
    text.Locate(12, 25);
    text.SetColour(5);
    text.Print("QUIZ.SCRﾌｧｲﾙがありません"_sj);
    text.Locate(13, 22);
    text.SetColour(7);
    text.Print("新しくQUIZ.SCRﾌｧｲﾙを作成しますか？"_sj);
    text.Locate(14, 33);
    text.SetColour(6);
    text.Print("( Y/N )");
    machine.NoteActivity();
    for (;;) {
        switch (PollYesNo(program, 0)) {
        case Reply::Yes:
            CreateScoreFile(program);
            return;
        case Reply::No:
            program.shell.ErrorFlag = 0;
            EndProgram();
        default:
            break;
        }
    }
}

// A file that cannot be read: said for a second, then the run goes on without it. The file
// itself is kept: the first save moves it aside before writing a new one.
void ReportReadFailure(Program& program, int number) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::Plain);
    text.SetColour(7);
    text.Locate(12, 22);
    text.Print("ﾌｧｲﾙが読めません"_sj);
    text.Locate(13, 22);
    text.Print("確認して下さい"_sj);
    machine.NoteActivity();
    Delay(program, 1);
    program.Trap([&] { machine.Files().Close(number); });
    program.shell.ErrorFlag = 0;
    program.scoreFile.KeepUnreadableFile = true;
}

// Reads up to ten lines; a line "*" is the last one. False when a read failed.
bool ReadLines(Program& program, int number) {
    DosFiles& files = program.machine.Files();
    PlayerTables& players = program.players;
    players.ScoreFileLines.fill(std::string());
    for (std::size_t i = 1; i <= kLines; ++i) {
        bool atEnd = false;
        program.Trap([&] { atEnd = files.AtEnd(number); });
        if (program.shell.ErrorFlag != 0) {
            return false;
        }
        if (atEnd) {
            break;
        }
        program.Trap([&] { players.ScoreFileLines[i] = files.ReadLine(number); });
        if (program.shell.ErrorFlag != 0) {
            return false;
        }
        if (players.ScoreFileLines[i] == "*") {
            break;
        }
    }
    return true;
}

// The message takes the whole screen, whatever drawing limit the flow has set (the player
// flows keep the main menu's); the limit holds again after it.
void ReportWriteFailure(Program& program) {
    GraphicsPlane& graphics = program.machine.Graphics();
    const GraphicsPlane::Window limit = graphics.CurrentWindow();
    graphics.ResetWindow();
    program.machine.Clear(ClearMode::Plain);
    ShowMessage(program, 12, 22, 7, "QUIZ.SCRﾌｧｲﾙに書き込めません"_sj, 13, 22, 7,
                "確認して下さい"_sj, 15, 22, 22, 1);
    graphics.SetWindow(limit);
    program.shell.ErrorFlag = 0;
}

// The backup made of an unreadable file before a save: its name ("" when none was made) and
// whether the file itself was moved there (a folder), rather than given a second name.
struct Backup {
    std::string name;
    bool moved = false;
};

// The unreadable file the run started with is kept under the first free backup name (QUIZ.BAK,
// then QUIZ.B01 …); false when it could not be kept, so it must not be replaced.
bool KeepUnreadableFile(Program& program, Backup& made) {
    DosFiles& files = program.machine.Files();
    if (!program.scoreFile.KeepUnreadableFile) {
        return true;
    }
    if (!files.Exists(kFileName)) {
        program.scoreFile.KeepUnreadableFile = false;
        return true;
    }
    for (int n = 0; n < 100; ++n) {
        const std::string backup =
            n == 0 ? "QUIZ.BAK" : (n < 10 ? "QUIZ.B0" : "QUIZ.B") + std::to_string(n);
        if (files.Exists(backup)) {
            continue;
        }
        // A second name (or a copy) first: QUIZ.SCR stays in place until the new file replaces
        // it. What can be neither linked nor copied, a folder, is moved aside instead.
        program.shell.ErrorFlag = 0;
        program.Trap([&] { files.KeepCopy(kFileName, backup); });
        if (program.shell.ErrorFlag != 0 && program.shell.ErrorFlag != err::kFileAlreadyExists) {
            program.shell.ErrorFlag = 0;
            program.Trap([&] { files.Rename(kFileName, backup); });
            made.moved = true;
        }
        if (program.shell.ErrorFlag != 0) {
            return false;
        }
        made.name = backup;
        return true;
    }
    return false;
}

// A save that failed leaves the folder as it found it: the backup made for it goes again.
void UndoBackup(Program& program, const Backup& made) {
    if (made.name.empty()) {
        return;
    }
    DosFiles& files = program.machine.Files();
    const int errorFlag = program.shell.ErrorFlag;
    program.shell.ErrorFlag = 0;
    program.Trap([&] {
        if (made.moved) {
            files.Rename(made.name, kFileName);
        } else {
            files.Kill(made.name);
        }
    });
    program.shell.ErrorFlag = errorFlag;
}

// Writes the whole file. It replaces the old one only once every line is written; a failure
// keeps the old file and is reported once.
void WriteScoreFile(Program& program, const FileLines& lines) {
    DosFiles& files = program.machine.Files();
    Backup backup;
    if (!KeepUnreadableFile(program, backup)) {
        ReportWriteFailure(program);
        return;
    }
    const int number = files.FreeFile();
    program.shell.ErrorFlag = 0;
    program.Trap([&] { files.Open(number, kFileName, FileMode::Output); });
    for (const std::string& line : lines) {
        if (program.shell.ErrorFlag == 0) {
            program.Trap([&] { files.WriteLine(number, line); });
        }
    }
    if (program.shell.ErrorFlag == 0) {
        program.Trap([&] { files.Close(number); });
    } else {
        program.Trap([&] { files.Abandon(number); });
    }
    if (program.shell.ErrorFlag != 0) {
        UndoBackup(program, backup);
        ReportWriteFailure(program);
        return;
    }
    program.scoreFile.KeepUnreadableFile = false;
}

} // namespace

void LoadScoreFile(Program& program) {
    Machine& machine = program.machine;
    DosFiles& files = machine.Files();
    PlayerTables& players = program.players;
    const int number = files.FreeFile();
    const auto open = [&] {
        program.shell.ErrorFlag = 0;
        program.Trap([&] { files.Open(number, kFileName, FileMode::Input); });
    };
    open();
    if (program.shell.ErrorFlag == err::kFileNotFound) {
        AskToCreate(program);
        open();
    }
    if (program.shell.ErrorFlag != 0) {
        ReportReadFailure(program, number);
        return;
    }
    machine.Clear(ClearMode::Plain);
    if (!ReadLines(program, number)) {
        ReportReadFailure(program, number);
        return;
    }
    program.Trap([&] { files.Close(number); });
    program.shell.ErrorFlag = 0;
    for (std::size_t i = 1; i <= kRows; ++i) {
        players.PlayerSlots[i] = players.ScoreFileLines[i + kRows];
        players.Ranking[i] = ParseRankingLine(players.ScoreFileLines[i]);
    }
}

void CreateScoreFile(Program& program) {
    FileLines lines;
    const std::string newRow = "  (NULL)   ,   ," + program.machine.DateText();
    std::fill(lines.begin(), lines.begin() + kRows, newRow);
    WriteScoreFile(program, lines);
}

void RecordScore(Program& program) {
    PlayerTables& players = program.players;
    if (players.PlayerName.empty()) {
        return;
    }
    const auto first = players.Ranking.begin() + 1;
    const auto last = players.Ranking.end();
    const auto place = std::find_if(
        first, last, [&](const RankingRow& row) { return Val(row.ScoreText) <= players.Score; });
    if (place == last) {
        return;
    }
    std::move_backward(place, last - 1, last);
    *place = {players.PlayerName, Str(players.Score), program.machine.DateText()};
}

void SaveScoreFile(Program& program) {
    PlayerTables& players = program.players;
    std::stable_partition(players.PlayerSlots.begin() + 1, players.PlayerSlots.end(),
                          [](const std::string& name) { return !name.empty(); });
    FileLines lines;
    for (std::size_t i = 1; i <= kRows; ++i) {
        lines[i - 1] = RankingLine(players.Ranking[i]);
        lines[i - 1 + kRows] = players.PlayerSlots[i];
    }
    WriteScoreFile(program, lines);
}

} // namespace dxv

#include "settings/settings_file.h"

#include <cmath>
#include <limits>

#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "program/split_fields.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kLineCount = 10;
constexpr int kValueColumn = 24; // every value starts after its 23-byte label
constexpr int kMaxDataDirs = 10;

// The `length` bytes from 1-based `column`; fewer, or none, past the end of the line.
std::string_view Mid(std::string_view line, std::size_t column, std::size_t length) {
    if (column > line.size()) {
        return {};
    }
    return line.substr(column - 1, length);
}

// Appends the directories of one line, each ended by ";", up to the first empty one.
void TakeDataDirs(SystemSettings& settings, const std::string& line) {
    SplitResult fields;
    const int count = SplitFields(line, ';', kValueColumn, fields);
    for (int f = 1; f <= count && settings.DataDirCount < kMaxDataDirs; ++f) {
        if (fields[static_cast<std::size_t>(f)].empty()) {
            return;
        }
        ++settings.DataDirCount;
        settings.DataDirs[static_cast<std::size_t>(settings.DataDirCount)] =
            fields[static_cast<std::size_t>(f)];
    }
}

// The viewer command runs from the value's first byte up to the ";" that ends it, or to the end
// of the line when no ";" follows.
std::string ViewerCommand(std::string_view line) {
    if (line.size() < static_cast<std::size_t>(kValueColumn)) {
        return {};
    }
    const std::size_t end = line.find(';', kValueColumn); // 0-based: column 25 or later
    return std::string(line.substr(kValueColumn - 1, end == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : end - (kValueColumn - 1)));
}

void TakeNumbers(SystemSettings& s) {
    const auto digit = [&s](int line) {
        return SettingValue(Mid(s.IniLines[static_cast<std::size_t>(line)], kValueColumn, 1));
    };
    s.ShowAnswer = digit(4);
    s.TimerMode = digit(5);
    s.QuizMode = digit(6);
    s.ContinuousCount = SettingValue(Mid(s.IniLines[7], kValueColumn, 3));
    s.ChangePriority = digit(8);
    s.SoundEffects = digit(9);
    s.Bgm = digit(10);
}

// The background music follows the setting whenever the file is read, if there is a sound
// source to play it.
void ApplyBgm(Program& program) {
    Machine& machine = program.machine;
    const ShellState& shell = program.shell;
    if (program.settings.Bgm == 1 && machine.FmPresent()) {
        program.Trap([&] { machine.RunCommand(shell.SoundCommands[1]); });
    } else if (program.settings.Bgm == 0 && machine.FmPresent()) {
        program.Trap([&] { machine.RunCommand(shell.SoundCommands[0]); });
    }
}

void ShowMissingFile(Program& program) {
    TextPlane& text = program.machine.Text();
    text.Locate(12, 22);
    text.Print("QUIZ.INIがありません"_sj, true);
    text.Locate(13, 22);
    text.Print("確認して下さい"_sj, true);
    program.machine.NoteActivity();
}

} // namespace

std::string SettingsItem(std::string_view line) {
    const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
    line.remove_prefix(start);
    return std::string(line.substr(0, line.find(',')));
}

int SettingValue(std::string_view text) {
    const double value = std::round(Val(text));
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

void ReadSettings(Program& program) {
    SystemSettings& settings = program.settings;
    DosFiles& files = program.machine.Files();
    settings.DataDirCount = 0;
    settings.IniLines.fill(std::string());

    program.shell.ErrorFlag = 0;
    const int number = files.FreeFile();
    program.Trap([&] { files.Open(number, "QUIZ.INI", FileMode::Input); });
    if (program.shell.ErrorFlag != 0) {
        ShowMissingFile(program);
        program.Trap([&] { files.Close(number); });
        Delay(program, 1);
        program.shell.ErrorFlag = 0;
        program.shell.ReturnToMenu = 1;
        return;
    }
    // Each line on its own: a read past the end leaves that line and the rest empty.
    for (int line = 1; line <= kLineCount; ++line) {
        program.Trap([&] {
            settings.IniLines[static_cast<std::size_t>(line)] =
                SettingsItem(files.ReadLine(number));
        });
    }
    program.Trap([&] { files.Close(number); });
    program.shell.ErrorFlag = 0;

    TakeNumbers(settings);
    settings.AnswerWait = 1;

    settings.DataDirs.fill(std::string());
    TakeDataDirs(settings, settings.IniLines[1]);
    TakeDataDirs(settings, settings.IniLines[2]);
    settings.MagViewerCommand = ViewerCommand(settings.IniLines[3]);

    ApplyBgm(program);
}

} // namespace dxv

/*
 * Takes the program from its command line to its exit status. RunProgram labels the slots and
 * installs the hint handler, then normalises the text and picks the lock utility or the normal
 * start. Both share the Program, whose shell.ErrorFlag is looked at after the trapped lock utility
 * to see whether it failed. A ProgramEnd that reaches RunProgram is caught there and its status
 * returned; coming back from the main menu gives 0.
 */
#include "shell/startup.h"

#include "game/hint.h"
#include "lock/file_lock.h"
#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "players/score_file.h"
#include "program/program.h"
#include "program/program_end.h"
#include "shell/main_menu.h"
#include "title/title_screen.h"

namespace dxv {

using namespace literals;

namespace {

void SetSlotLabels(ShellState& shell) {
    shell.SlotLabels = {"１："_sj, "２："_sj, "３："_sj, "４："_sj, "５："_sj};
}

void SetSoundCommands(ShellState& shell) {
    shell.SoundCommands = {"STOP", "BGM", "ALLCLEAR", "STAGECLR", "LEVEL1", "LEVEL2", "LEVEL3"};
}

// Runs the lock utility; it ends the program itself and comes back only when a run-time
// error abandoned it, which is reported here before the program ends.
void RunLockUtility(Program& program, LockMode mode) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    program.Trap([&] { LockUtility(program, mode); });
    // The flag is the only sign here that the utility was abandoned, so it is tested straight
    // after the Trap. With 0, control goes back to RunProgram, which carries on with the normal
    // start.
    if (program.shell.ErrorFlag == 0) {
        return;
    }
    if (program.shell.ErrorFlag == err::kFileNotFound) {
        machine.Clear(ClearMode::Plain);
        text.SetColour(22);
        text.Print("ﾌｧｲﾙがありません"_sj, true);
        text.Print("確認して下さい"_sj, true);
        EndProgram(kFailedRunStatus);
    }
    // Only a failed lock clears the screen first; after a failed unlock the message is added to
    // what is already shown.
    if (mode == LockMode::Lock) {
        machine.Clear(ClearMode::Plain);
    }
    text.SetColour(22);
    for (int i = 0; i < 3; ++i) {
        machine.Beep();
    }
    text.Print("ﾌｧｲﾙが異常です"_sj, true);
    text.Print("  終了します"_sj, true);
    text.SetColour(7);
    EndProgram(kFailedRunStatus);
}

void NormalStart(Program& program) {
    Machine& machine = program.machine;
    machine.Graphics().ResetWindow();
    machine.Text().SetWindow(1, TextPlane::kRows);
    machine.Colours().Reset();
    machine.Clear(ClearMode::TextAndGraphics);
    SetSoundCommands(program.shell);
    // The pointer is set up before the title, which already polls the mouse. Each step has its own
    // Trap, so a run-time error in the reset does not keep InitPointer from being tried.
    if (MousePresent(program) != 0) {
        program.Trap([&] { MouseReset(program); });
        program.Trap([&] { InitPointer(program, 1); });
    }
    program.Trap([&] { ShowTitle(program); });
    LoadScoreFile(program);
    MainMenu(program);
}

} // namespace

std::string NormaliseCommandLine(std::string_view commandLine) {
    // An empty or all-blank line gives npos, which substr would answer with an exception, so it
    // becomes an empty string instead. Example: "  -l " turns into "-L ", and the trailing blank
    // makes ChooseStartMode answer Normal.
    const std::size_t start = commandLine.find_first_not_of(' ');
    std::string text(start == std::string_view::npos ? std::string_view()
                                                     : commandLine.substr(start));
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

StartMode ChooseStartMode(std::string_view normalisedCommandLine) {
    if (normalisedCommandLine == "-L" || normalisedCommandLine == "/L") {
        return StartMode::Lock;
    }
    if (normalisedCommandLine == "-U" || normalisedCommandLine == "/U") {
        return StartMode::Unlock;
    }
    return StartMode::Normal;
}

// Expects the raw text, not the normalised one: folding would turn "--help" into "--HELP", which
// matches nothing here.
HostRequest ChooseHostRequest(std::string_view commandLine) {
    if (commandLine == "--help") {
        return HostRequest::Help;
    }
    if (commandLine == "--version") {
        return HostRequest::Version;
    }
    return HostRequest::None;
}

std::string HostRequestText(HostRequest request) {
    if (request == HostRequest::Version) {
        return "dxv " DXV_VERSION "\n";
    }
    return "usage: dxv [-L | -U]\n"
           "Plays the quiz files of DXV 5.1 in the current folder (dxv-play plays in a folder\n"
           "of your own).\n"
           "  -L, /L     lock a question file with a password\n"
           "  -U, /U     restore a locked file\n"
           "  --help     print this text\n"
           "  --version  print the version\n"
           "Any other command line starts the game. See dxv(6).\n";
}

int RunProgram(Program& program, std::string_view commandLine) {
    try {
        SetSlotLabels(program.shell);
        program.machine.Keys().SetHelpHandler([&program] { ShowHint(program); });
        switch (ChooseStartMode(NormaliseCommandLine(commandLine))) {
        case StartMode::Lock:
            RunLockUtility(program, LockMode::Lock);
            break;
        case StartMode::Unlock:
            RunLockUtility(program, LockMode::Unlock);
            break;
        case StartMode::Normal:
            break;
        }
        NormalStart(program);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return 0;
}

} // namespace dxv

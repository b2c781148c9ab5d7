#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/machine.h"
#include "ui/list_chooser.h"

namespace dxv {

// Values of the program shell: the error trap's record, the early-exit flag of every flow,
// the player-slot labels and the names of the external music commands.
struct ShellState {
    int ErrorFlag = 0;
    int ReturnToMenu = 0;
    std::array<std::string, 5> SlotLabels;
    std::array<std::string, 7> SoundCommands;
};

// State of the mouse module: whether it has switched the pointer on, and whether a driver has
// been found (0 means none found so far, so the next presence test probes again).
struct MouseState {
    int PointerShown = 0;
    int PresenceCache = 0;
};

// The main menu's shared list: the menu and the other choosers fill it for ChooseFromList.
struct MenuState {
    MenuList MenuItems;
};

// The one program object: the machine it runs on and the program-wide values, grouped by the
// subsystem that owns them. Nothing is global, so a test can run a fresh program.
struct Program {
    explicit Program(Machine& m) : machine(m) {}

    Machine& machine;
    ShellState shell;
    MouseState mouse;
    MenuState menu;

    // The error trap for one main-module statement: a run-time error inside it is recorded in
    // ErrorFlag and execution resumes with the next statement. Routines of the other modules
    // do not trap: an error abandons them and every such routine on the way back, up to the
    // main-module statement that called into them.
    template <class Statement> void Trap(Statement&& statement) {
        try {
            statement();
        } catch (const BasicError& error) {
            shell.ErrorFlag = error.code();
        }
    }
};

// The program's entry: runs it with the command line text and returns its exit status.
int RunProgram(Program& program, std::string_view commandLine);

} // namespace dxv

/*
 * Polls once and returns, so callers loop until they get a reply they accept. A pressed button
 * returns before the keyboard is read, leaving any waiting key for a later call.
 */
#include "players/yes_no_reply.h"

#include "mouse/mouse.h"
#include "program/program.h"
#include "ui/windows.h"

namespace dxv {

Reply PollYesNo(Program& program, double clickPause) {
    int y = 0;
    int x = 0;
    int left = 0;
    int right = 0;
    if (MousePresent(program) != 0) {
        program.Trap([&] { ReadMouse(program, y, x, left, right); });
    }
    if (left != 0 || right != 0) {
        program.Trap([&] { HidePointer(program); });
        Delay(program, clickPause);
        // Left is tested first, so both buttons together count as yes.
        return left != 0 ? Reply::Yes : Reply::No;
    }
    const std::string key = program.machine.InKey();
    if (key.empty()) {
        return Reply::Nothing;
    }
    if (key == "Y" || key == "y") {
        return Reply::Yes;
    }
    if (key == "N" || key == "n") {
        return Reply::No;
    }
    return key == keys::kEscape ? Reply::Escape : Reply::OtherKey;
}

} // namespace dxv

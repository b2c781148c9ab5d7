/*
 * Negates the current state, so a second call restores it, as InputName does around its input.
 */
#include "players/front_end_toggle.h"

#include "program/program.h"

namespace dxv {

void ToggleFrontEnd(Program& program) {
    Keyboard& keyboard = program.machine.Keys();
    keyboard.Discard();
    keyboard.SetFrontEnd(!keyboard.FrontEnd());
    keyboard.Discard();
}

} // namespace dxv

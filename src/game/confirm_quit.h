#pragma once

namespace dxv {

struct Program;

// Asks whether to end the game. "Y", "y", RETURN or the left button: ReturnToMenu = 1. Any
// other key or the right button: the status panel is drawn again and the game goes on.
void ConfirmQuit(Program& program);

} // namespace dxv

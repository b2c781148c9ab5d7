#pragma once

namespace dxv {

struct Program;

// Main-menu entry 1 with a player selected: reads the settings, lets the player choose a
// question file, loads it and plays the game; returns to the menu when the game ends or a step
// fails (ReturnToMenu).
void PlayQuizFile(Program& program);

} // namespace dxv

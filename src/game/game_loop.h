#pragma once

namespace dxv {

struct Program;

// Plays the loaded and indexed question set: resets the game, draws the status panel and asks
// question after question (in random order without repetition, or in file order) until the
// game ends: a quit, a failed or the last stage, the continuous count reached, or, in file
// order, the end of the file. Returns with ReturnToMenu = 1. A set without questions starts
// no game.
void StartGame(Program& program);

} // namespace dxv

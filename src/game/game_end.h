#pragma once

namespace dxv {

struct Program;

// The end of a game that counts: the score goes into the ranking, the score file is saved and
// the ranking is shown, which sends the game back to the main menu.
void RecordAndShowRanking(Program& program);

} // namespace dxv

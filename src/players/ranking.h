#pragma once

namespace dxv {

struct Program;

// The ranking screen "今までの記録": the five rows of Ranking and, with a player selected,
// today's date, PlayerName and Score. Returns after a key or a mouse button, with
// ReturnToMenu set to 1.
void ShowRanking(Program& program);

} // namespace dxv

/*
 * Ends a counted game in a fixed order: recording comes first, so the saved file includes the new
 * score.
 */
#include "game/game_end.h"

#include "players/ranking.h"
#include "players/score_file.h"
#include "program/program.h"

namespace dxv {

void RecordAndShowRanking(Program& program) {
    RecordScore(program);
    SaveScoreFile(program);
    ShowRanking(program);
}

} // namespace dxv

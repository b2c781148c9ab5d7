#pragma once

#include <string>

namespace dxv {

struct Program;

// Correct answers needed to clear a stage: 6 for stages 1-3, 7 for 4-6, 8 for 7 and 8, 9 for
// stage 9 and 10 for stage 10.
int PassMarkFor(int stage);

// How a stage went: cleared, or one of three grades of failure.
enum class Verdict { Cleared, Close, Poor, Hopeless };
Verdict JudgeStage(int correct, int passMark);

// The stage's verdict with its animation and music after the tenth question of a stage. A
// cleared stage below 10 starts the next (with the slot machine after stages 2, 4, 6 and 8);
// a cleared stage 10 plays the ending; a failed stage ends the game. The score of an ended
// game is recorded and the ranking shown.
void ShowStageResult(Program& program);

} // namespace dxv

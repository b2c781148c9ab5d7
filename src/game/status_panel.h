#pragma once

namespace dxv {

struct Program;

// The game screen's status panel: the title bar on row 1 (stage, question number, correct
// answers, the star gauge, the file name) and three boxes on rows 21-24 (player and date,
// the two best ranking rows, time and score). Draws the whole screen anew.
void DrawStatusPanel(Program& program);

// The panel's texts alone, for after a picture, which may have covered them: the frames stay.
// The player line is "PLAYER " and the name, blanked to the end of the name field.
void RewritePanelTexts(Program& program);

// The counter fields: stage, question number, correct answers and score.
void WriteCounters(Program& program);
// "SCORE  " and the score.
void WriteScore(Program& program);
// One star for each correct answer of the stage, on the gauge.
void WriteCorrectStars(Program& program);
// The seconds left, written only when they differ from what the panel shows, so a waiting
// question does not keep repainting the screen.
void WriteTimeLeft(Program& program);

} // namespace dxv

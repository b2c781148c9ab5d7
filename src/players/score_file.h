#pragma once

namespace dxv {

struct Program;

// The score file QUIZ.SCR in the current folder: ten lines, the ranking rows 1 … 5 written as
// Name + "," + ScoreText + "," + Date, then the player slots 1 … 5, one name a line (an empty
// line is a free slot). It lives in program.players between runs.

// Reads the file at start-up into ScoreFileLines, PlayerSlots and Ranking. A missing file
// brings the question whether to make one: yes makes it, no ends the program (status 0). A
// file that cannot be read is reported and left alone: the run goes on with empty tables, and
// the file is moved to a backup name before the first save writes a new one.
void LoadScoreFile(Program& program);

// Writes a new file: five rows "  (NULL)   ,   ," with today's date, five free slots.
void CreateScoreFile(Program& program);

// Enters Score for PlayerName (nothing without a player) into the top five: above the first
// row whose value is at most the score (so a tie goes above the older row); the rows below
// move down and the fifth falls off. A score below all five is not entered.
void RecordScore(Program& program);

// Moves the occupied player slots to the front (keeping their order) and writes the whole
// file. The old file is replaced only by a complete new one; a failed save keeps it, says so
// once and clears ErrorFlag.
void SaveScoreFile(Program& program);

} // namespace dxv

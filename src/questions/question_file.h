#pragma once

#include <string>
#include <string_view>

namespace dxv {

struct Program;
struct SystemSettings;

// Question files (*.DAT): an optional settings line "#K=1;A=0;…" first, then question blocks,
// each a header line whose first byte is "*", "/" or "@" followed by its answer lines, and a
// line "*" that ends the data.

// Reads a question file into the question set: a settings line into QuestionLines(0), the
// question lines from QuestionLines(1) up to the "*" line, the end of the file or the last
// entry of the table, whichever comes first. Sets AnswerWait, QuestionOrder and ChoiceShuffle
// to 1, then applies the settings line as ChangePriority says (0: never, 1: if the player
// agrees, 2: always). A file that cannot be opened or read is reported in a message box, and
// ReturnToMenu is set to 1.
void LoadQuestionFile(Program& program, const std::string& fileName);

// Finds the question blocks of QuestionLines(1 … LineCount): QuestionStart(q) is the header
// of question q, QuestionStart(QuestionCount + 1) the line that ends the last block (the "*"
// line; a file without one loses its last block). At most 299 questions are indexed.
void IndexQuestions(Program& program);

// Two lines in a box over the whole screen, then a key (the keyboard's only, taken so that it
// cannot end the next box too).
void ShowMessageBox(Program& program, const std::string& line1, const std::string& line2);

// A failure of the load, or a file without questions: two lines in a box over the whole screen
// and a key (the keyboard's only, taken so that it cannot end the next box too); then
// ReturnToMenu is set to 1.
void ShowLoadFailure(Program& program, const std::string& line1, const std::string& line2);

// Applies the items of a settings line ("#" then up to ten items separated by ";") from left to
// right, each by its first byte in either case: K AnswerWait, A ShowAnswer, T TimerMode,
// Q QuizMode, R QuestionOrder, S ChoiceShuffle take the item's last character as a digit,
// M ContinuousCount the number from its third byte on; other items are ignored.
void ApplySettingsLine(SystemSettings& settings, std::string_view line);

} // namespace dxv

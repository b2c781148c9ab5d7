#pragma once

namespace dxv {

struct Program;

// Waits for the answer to the question on screen, a choice (number key or click) or a typed
// line, runs the countdown, judges, shows the outcome and counts it; RETURN passes the
// question, ESC or "/" asks to quit. Then the end-of-question check: the stage result after a
// stage's tenth question, the ranking once a continuous game has asked its questions.
void AnswerQuestion(Program& program);

// Adds the points of a counted correct answer to the score and shows it.
void AddScore(Program& program);

} // namespace dxv

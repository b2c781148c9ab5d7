#pragma once

namespace dxv {

struct Program;

// Draws the current question: erases the previous question's boxes where the new ones do not
// cover them, then the question box with the text, and the numbered choices or, for a
// typed-answer question, the prompt box. Keeps the geometry for the answer.
void PresentQuestion(Program& program);

// For a picture question: makes room on the left, shows the picture and writes the status
// panel's texts again over it.
void ShowQuestionPicture(Program& program);

// Paints the previous choice box and its shadow over in the background colour.
void ErasePreviousChoiceBox(Program& program);

} // namespace dxv

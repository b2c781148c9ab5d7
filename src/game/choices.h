#pragma once

#include <string>

namespace dxv {

struct Program;

// Prepares the current question's choices: ChoiceCount (the lines after the header, less the
// picture line of a "/" block and a final "?" hint line, cut by ChoiceLimit), HintText,
// PictureName and ChoiceOrder (shuffled when ChoiceShuffle is 1). A block never reads a line
// outside itself, so a short block gets ChoiceCount 0.
void SetupChoices(Program& program);

// The shown position of the correct answer (ChoiceOrder(p) = 1); 0 when there is no choice.
int CorrectPosition(const Program& program);

// The line of the question set shown at choice position k.
const std::string& ChoiceLine(const Program& program, int position);

} // namespace dxv

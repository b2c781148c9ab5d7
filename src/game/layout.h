#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dxv {

// The first column of a choice box of `choiceWidth` bytes centred in the left `areaWidth`
// columns of the screen: (areaWidth - choiceWidth) / 2, a half going to the even neighbour
// (32.5 and 31.5 both give 32).
int ChoiceColumn(int areaWidth, int choiceWidth);

// The rows of a question text shown in a box `width` bytes wide: at most `maxRows` rows, each
// cut at a character boundary so no double-byte character is split; what does not fit is not
// shown. Always `maxRows` entries, the unused ones empty.
std::vector<std::string> QuestionTextRows(std::string_view text, int width, int maxRows);

} // namespace dxv

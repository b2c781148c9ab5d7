#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dxv {

// Fields cut by SplitFields; entry 0 is not used, fields are 1 … 10.
using SplitResult = std::array<std::string, 11>;

// Cuts text into at most ten fields at separator, starting at the 1-based byte startColumn,
// and returns how many fields were cut. The reader of question, settings and score files
// share it, quirks included: the byte that starts a field is never tested, so a field has
// at least one byte and an empty field (two separators in a row) takes the next separator
// and field into itself; a start past the end gives one empty field. Items after the tenth
// are ignored. Separators and blanks other than those cut at stay in the fields.
int SplitFields(std::string_view text, char separator, int startColumn, SplitResult& fields);

} // namespace dxv

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_plane.h"

namespace dxv {

// A row of the text plane as it is read aloud, in Shift-JIS: its words joined by one blank,
// without the words that hold nothing to say (frames, stars, rules of symbols). "" when the
// row has nothing to say.
std::string SpokenRow(const TextPlane& text, int row);

// A text as it is said: blanks of either width run together into one, none at the ends.
std::string TidyBlanks(std::string_view text);

// What the screen said last, row by row, so only what changed is said again.
class ScreenReading {
public:
    // The rows whose spoken text differs from what was last said (or heard) of them, top to
    // bottom; each is then taken as said. A row that changed and changed back is not said,
    // and a row that became empty says nothing.
    std::vector<std::string> Changes(const TextPlane& text);
    // Rows first … last count as said as they stand now (their changes have another voice).
    void Heard(const TextPlane& text, int first, int last);
    // Everything on the screen is said afresh at the next change.
    void Forget() { said_.fill({}); }

private:
    std::array<std::string, TextPlane::kRows + 1> said_{}; // rows 1 … 25
};

} // namespace dxv

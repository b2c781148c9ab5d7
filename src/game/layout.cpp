/*
 * Screen arithmetic that keeps no state: one function centres a box, the other cuts a text into
 * rows.
 */
#include "game/layout.h"

#include <algorithm>

#include "platform/sjis.h"

namespace dxv {

int ChoiceColumn(int areaWidth, int choiceWidth) {
    const int twice = areaWidth - choiceWidth;
    // Division truncates toward zero: -5 gives -2 here, so the lower neighbour is -3.
    const int half = twice / 2;
    if (twice % 2 == 0) {
        return half;
    }
    // A half: of the two neighbours, the even one (for negative values too).
    const int lower = twice < 0 ? half - 1 : half;
    return lower % 2 == 0 ? lower : lower + 1;
}

std::vector<std::string> QuestionTextRows(std::string_view text, int width, int maxRows) {
    std::vector<std::string> rows(static_cast<std::size_t>(std::max(0, maxRows)));
    std::size_t start = 0;
    for (std::string& row : rows) {
        const std::string_view piece = sjis::CutBytes(text.substr(std::min(start, text.size())),
                                                      static_cast<std::size_t>(width));
        row = std::string(piece);
        // Advancing by the bytes really taken hands a double-byte character that did not fit to
        // the next row.
        start += piece.size();
    }
    return rows;
}

} // namespace dxv

/*
 * Cuts text into at most ten fields, stored from index 1, and returns the number of the field it
 * stopped at. Empty text returns 1 with every field empty, so the result alone does not prove that
 * a field was filled.
 */
#include "program/split_fields.h"

namespace dxv {

int SplitFields(std::string_view text, char separator, int startColumn, SplitResult& fields) {
    fields.fill(std::string());
    // The text always ends with a separator, so the last field is cut like the others.
    std::string line(text);
    if (line.empty() || line.back() != separator) {
        line.push_back(separator);
    }
    const auto byteAt = [&line](long column) -> int { // 1-based; -1 past either end
        if (column < 1 || column > static_cast<long>(line.size())) {
            return -1;
        }
        // The cast keeps bytes above 127 positive, so -1 can only mean a column outside the line.
        return static_cast<unsigned char>(line[static_cast<std::size_t>(column - 1)]);
    };
    const long start = startColumn;
    long position = 0;
    int field = 1;
    for (; field <= 10; ++field) {
        long length = 0;
        int c = 0;
        do {
            ++length;
            c = byteAt(start + position + length);
            if (c < 0) {
                return field;
            }
        } while (c != static_cast<unsigned char>(separator));
        const long first = start + position; // 1-based, at least 1 here
        if (first >= 1) {
            fields[static_cast<std::size_t>(field)] =
                line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(length));
        }
        // Steps past the field and its separator: "AB,7" becomes "AB,7,", position goes 0, 3, 5,
        // and column 6 exceeds the 5 bytes, so 2 is returned.
        position += length + 1;
        if (start + position > static_cast<long>(line.size())) {
            return field;
        }
    }
    return 10;
}

} // namespace dxv

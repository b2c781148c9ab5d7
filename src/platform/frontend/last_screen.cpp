/*
 * Filters the text dump of a plane down to the rows worth printing: a row that is empty or all
 * spaces is dropped, while a kept row stays whole, its leading spaces included.
 */
#include "platform/frontend/last_screen.h"

#include <cstdio>
#include <sstream>

#include "platform/text/text_dump.h"

namespace dxv {

std::string LastScreenRows(const TextPlane& text) {
    std::istringstream dump(DumpText(text));
    std::string rows;
    for (std::string line; std::getline(dump, line);) {
        if (line.find_first_not_of(' ') != std::string::npos) {
            rows += line + "\n";
        }
    }
    return rows;
}

void PrintLastScreen(const TextPlane& text) {
    const std::string rows = LastScreenRows(text);
    if (!rows.empty()) {
        std::fwrite(rows.data(), 1, rows.size(), stdout);
        std::fflush(stdout);
    }
}

} // namespace dxv

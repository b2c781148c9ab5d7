#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"

namespace dxv {

// One line of a headless input script.
struct ScriptLine {
    enum class Kind { Key, Help, Mouse, Wait, Snap };
    Kind kind = Kind::Key;
    std::string key; // Key: the key's code as the keyboard read returns it
    int x = 0;       // Mouse: the dot the pointer moves to
    int y = 0;
    bool left = false; // Mouse: a button held for the next mouse read
    bool right = false;
    Micros seconds = 0; // Wait, and a timed Snap
    bool timed = false; // Snap: taken after `seconds` rather than at the next input read
    std::string path;   // Snap: .txt or .png
    int lineNumber = 0;
};

// Parses an input script (one event a line; blank lines and "#" comments ignored):
//   key NAME | text <UTF-8 text> | mouse X Y [left|right|both] | wait SECONDS |
//   snap PATH [SECONDS]
// A text line becomes one key event per character. Throws std::runtime_error naming the line
// for anything malformed.
std::vector<ScriptLine> ParseInputScript(std::string_view script);

} // namespace dxv

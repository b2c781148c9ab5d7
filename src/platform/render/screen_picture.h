#pragma once

#include <string>

namespace dxv {

class Machine;

// The composite picture of the machine's screen as a PNG file's bytes. Blinking text and the
// text cursor are shown in their visible phase. Throws std::runtime_error when the font ROM
// cannot be found.
std::string ScreenPng(const Machine& machine);

} // namespace dxv

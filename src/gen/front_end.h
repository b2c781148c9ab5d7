#pragma once

#include <string_view>

namespace dxv {

struct Program;

// Switches the kana-kanji front end: "ON" or "OFF", in either case; any other text does
// nothing. The machine's keyboard stands for the front-end interfaces of the old machine, so
// there is always one to switch.
void SetFep(Program& program, std::string_view onOrOff);

} // namespace dxv

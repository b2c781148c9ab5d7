#pragma once

namespace dxv {

struct Program;

// Switches the kana-kanji front end on when it is off and off when it is on, as its on/off
// key would; keys waiting before and after are discarded.
void ToggleFrontEnd(Program& program);

} // namespace dxv

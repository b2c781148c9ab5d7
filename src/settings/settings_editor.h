#pragma once

namespace dxv {

struct Program;

// The settings form: reads QUIZ.INI, lets the player change each of its ten lines (the data
// directories on two sub-screens of five) and writes the file back when the player confirms.
// The game's settings change only when the file is next read.
void EditSettings(Program& program);

} // namespace dxv

#pragma once

namespace dxv {

struct Program;

// The main menu: draws itself, lets the player choose one of its eight entries and runs it,
// again and again. It never returns: the program ends from entry 8 after the farewell.
[[noreturn]] void MainMenu(Program& program);

// The farewell: two lines rising through a box in four steps of a quarter second, then two
// last frames of a second each.
void ShowFarewell(Program& program);

} // namespace dxv

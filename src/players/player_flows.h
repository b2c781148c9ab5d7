#pragma once

#include <string>

namespace dxv {

struct Program;

// A notice that the menu or a player flow cannot go on: the text at row 17, column 25 in
// white, then the key prompt at row 19, column 26 in blinking yellow and a wait for a key or
// a click.
void ShowPlayerNotice(Program& program, const std::string& text);

// The three player flows of the main menu, on one list of the five slots. Each returns to the
// menu when it is done or cancelled; only a chosen row changes PlayerName (a free row leaves
// no player selected), and every change of the slots is saved to the score file at once.

// Makes the chosen row's player the current one.
void SelectPlayer(Program& program);
// Registers a name in a free row; an occupied row makes its player current and shows the
// list again.
void RegisterPlayer(Program& program);
// Empties the chosen row after a yes, then asks whether to go on deleting.
void DeletePlayer(Program& program);

} // namespace dxv

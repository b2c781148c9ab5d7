#pragma once

namespace dxv {

struct Program;

// What one pass of a yes/no prompt found: the left button, "Y" or "y" say yes; the right
// button, "N" or "n" say no; ESC and any other key are told apart for the prompts that care.
enum class Reply { Nothing, Yes, No, Escape, OtherKey };

// One pass of a yes/no prompt: the mouse buttons first (a button hides the pointer, then
// pauses `clickPause` seconds), then one key without waiting. Without a mouse the buttons
// never count as pressed.
Reply PollYesNo(Program& program, double clickPause);

} // namespace dxv

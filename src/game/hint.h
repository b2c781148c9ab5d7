#pragma once

namespace dxv {

struct Program;

// The HELP key's handler while a choice waits: shows the hint line in a box on rows 19-20 for
// 5 seconds or until a key (which stays for the answer), and costs the question its credit.
// Nothing without a hint line, or with six or more choices, which reach into the hint's rows.
void ShowHint(Program& program);

// Whether the current question has a hint that can be shown.
bool HintAvailable(const Program& program);
// The hint box with the hint text, and its removal.
void DrawHintBox(Program& program);
void EraseHintBox(Program& program);

} // namespace dxv

#pragma once

namespace dxv {

struct Program;

// Asks whether the settings a question file carries are to be used: "[1. 設定変更 ]" or
// "[2. 変更なし ]", chosen with Left and Right or the mouse and confirmed with Enter or a left
// click anywhere. Returns 1 (use them) or 2 (keep the system settings). With a mouse the
// screen is cleared on the way out; without one the dialog stays on the screen.
int AskApplyFileSettings(Program& program);

} // namespace dxv

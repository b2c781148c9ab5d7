#include "game/hint.h"

#include <string_view>

#include "platform/sjis.h"
#include "program/program.h"

namespace dxv {

namespace {

constexpr int kHintRow = 19;
constexpr std::size_t kHintBytes = 72;
constexpr double kHintSeconds = 5;

} // namespace

bool HintAvailable(const Program& program) {
    return !program.game.HintText.empty() && program.game.ChoiceCount < 6;
}

// Needs a hint text that is not empty, as substr(1) throws on an empty one; callers ask
// HintAvailable first.
void DrawHintBox(Program& program) {
    TextPlane& text = program.machine.Text();
    GraphicsPlane& graphics = program.machine.Graphics();
    text.SetWindow(kHintRow, kHintRow + 1);
    graphics.BoxFill(24, 284, 624, 316, 8);
    graphics.BoxFill(20, 280, 620, 312, 13);
    graphics.Box(20, 280, 620, 312, 6);
    // The hint without its "?", in the colour last set, cut so no character is split.
    const std::string_view hint = std::string_view(program.game.HintText).substr(1);
    text.Locate(kHintRow, 5);
    text.Print(sjis::CutBytes(hint, kHintBytes));
}

void EraseHintBox(Program& program) {
    TextPlane& text = program.machine.Text();
    text.ClearWindow();
    program.machine.Graphics().BoxFill(20, 280, 624, 316, 15);
    text.SetWindow(1, TextPlane::kRows);
}

void ShowHint(Program& program) {
    if (!HintAvailable(program)) {
        return;
    }
    DrawHintBox(program);
    program.game.HintUsed = 1;
    program.machine.WaitForKey(kHintSeconds);
    EraseHintBox(program);
    // The time the hint was up is not counted: the countdown takes a new sample. Before its
    // first tick it has not started, and then starts from the full time.
    if (program.game.TimerState != 0) {
        program.game.TimerState = 1;
    }
}

} // namespace dxv

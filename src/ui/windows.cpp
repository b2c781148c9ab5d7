/*
 * Holds the drawing and waiting helpers that other screens share: a framed window, a two-line
 * message and a pause. ShowMessage can block, polling mouse and keyboard in turn, and ends its
 * prompt with the same text the title screen uses.
 */
#include "ui/windows.h"

#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "program/program.h"

namespace dxv {

using namespace literals;

const std::string& PressAnyKey() {
    return "何かキーを押して下さい"_sj;
}

void DrawFramedWindow(Program& program, int left, int width, int top, int bottom, int screenColour,
                      int shadowColour, int bodyColour, int borderColour) {
    Machine& machine = program.machine;
    GraphicsPlane& graphics = machine.Graphics();
    machine.Clear(ClearMode::TextWindow);
    graphics.BoxFill(0, 0, 639, 399, screenColour);
    // Each fill covers part of the one before, so the order matters. With left 10 and width 20 the
    // shadow spans x 73 to 241 and the body 71 to 239, leaving a two-dot edge.
    graphics.BoxFill(left * 8 - 7, top * 16 - 18, (left + width) * 8 + 1, bottom * 16 + 5,
                     shadowColour);
    graphics.BoxFill(left * 8 - 9, top * 16 - 20, (left + width) * 8 - 1, bottom * 16 + 3,
                     bodyColour);
    graphics.Box(left * 8 - 9, top * 16 - 20, (left + width) * 8 - 1, bottom * 16 + 3,
                 borderColour);
    machine.NoteActivity();
}

void ShowMessage(Program& program, int row1, int col1, int colour1, const std::string& text1,
                 int row2, int col2, int colour2, const std::string& text2, int row3, int col3,
                 int colour3, int wait) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    if (MousePresent(program) != 0) {
        program.Trap([&] { SetPointerRange(program, 0, 0, 399, 639); });
    }
    text.Locate(row1, col1);
    text.SetColour(colour1);
    text.Print(text1, true);
    text.Locate(row2, col2);
    text.SetColour(colour2);
    text.Print(text2, true);
    if (wait != 1) {
        return;
    }
    text.Locate(row3, col3);
    text.SetColour(colour3);
    text.Print(PressAnyKey(), true);
    for (;;) {
        int y = 0;
        int x = 0;
        int left = 0;
        int right = 0;
        // Runs without asking whether a mouse is present. The values are zeroed each round, so a
        // read abandoned before setting them counts as no button.
        program.Trap([&] { ReadMouse(program, y, x, left, right); });
        if (left != 0 || right != 0) {
            program.Trap([&] { HidePointer(program); });
            Delay(program, 0.5);
            return;
        }
        if (!machine.InKey().empty()) {
            // Only a key clears the flag; after a button it keeps what it held.
            program.shell.ErrorFlag = 0;
            return;
        }
    }
}

void Delay(Program& program, double seconds) {
    program.machine.Delay(seconds);
}

} // namespace dxv

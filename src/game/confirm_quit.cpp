/*
 * Replaces the screen with a yes-or-no question and polls mouse and keyboard in one loop until
 * either answers. A yes goes through Quit, which only sets a flag that the callers must check; a
 * no redraws the status panel, since the question has wiped the screen.
 */
#include "game/confirm_quit.h"

#include "game/status_panel.h"
#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "program/program.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

void DrawQuestion(Program& program) {
    Machine& machine = program.machine;
    GraphicsPlane& graphics = machine.Graphics();
    TextPlane& text = machine.Text();
    // A picture's palette ends with its question.
    machine.Colours().Reset();
    graphics.BoxFill(0, 0, 639, 399, 13);
    graphics.BoxFill(164, 164, 484, 244, 8);
    graphics.BoxFill(160, 160, 480, 240, 0);
    graphics.Box(160, 160, 480, 240, 6);
    PrintAt(text, 12, 28, 7, "えっ！　終了するのですか？"_sj);
    PrintAt(text, 14, 32, 6, "(Yes / No) --> ");
    text.SetColour(5);
    text.Print("Y ");
}

void Quit(Program& program, bool mouse) {
    program.shell.ReturnToMenu = 1;
    if (mouse) {
        HidePointer(program);
    }
}

} // namespace

void ConfirmQuit(Program& program) {
    Machine& machine = program.machine;
    machine.Clear(ClearMode::Plain);
    const bool mouse = MousePresent(program) != 0;
    if (mouse) {
        // The vertical limit comes before the horizontal one, as y comes before x in ReadMouse:
        // 399 down, 639 across.
        SetPointerRange(program, 0, 0, 399, 639);
    }
    DrawQuestion(program);
    for (;;) {
        if (mouse) {
            int y = 0;
            int x = 0;
            int left = 0;
            int right = 0;
            ReadMouse(program, y, x, left, right);
            if (left != 0) {
                Quit(program, mouse);
                // The half second gives the button time to come up before a later screen reads the
                // mouse.
                Delay(program, 0.5);
                return;
            }
            if (right != 0) {
                HidePointer(program);
                Delay(program, 0.5);
                DrawStatusPanel(program);
                return;
            }
        }
        const std::string key = machine.InKey();
        if (key.empty()) {
            // InKey does not wait, so an empty result means no key yet and the loop goes back to
            // the mouse.
            continue;
        }
        if (key == "Y" || key == "y" || key == keys::kReturn) {
            Quit(program, mouse);
            return;
        }
        DrawStatusPanel(program);
        return;
    }
}

} // namespace dxv

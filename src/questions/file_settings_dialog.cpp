/*
 * Draws the question and its two options, then polls the mouse and keyboard until one option is
 * confirmed. The text is printed once; each change of selection repaints the coloured boxes behind
 * the options on the graphics plane. The outer loop of AskApplyFileSettings draws and the inner
 * one waits, so an unchanged selection causes no drawing. Mouse calls go through Trap and are
 * skipped without a mouse, which leaves the keyboard able to do everything.
 */
#include "questions/file_settings_dialog.h"

#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "program/program.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kTextColour = 7;
constexpr int kApplyColour = 2; // the highlight behind option 1
constexpr int kKeepColour = 3;  // the highlight behind option 2
constexpr int kOffColour = 0;

// The option row in dots: option 1 spans x 144-264, option 2 x 264-384.
constexpr int kRowTop = 144;
constexpr int kRowBottom = 160;
constexpr int kApplyLeft = 144;
constexpr int kSplitX = 264;
constexpr int kKeepRight = 384;

void DrawQuestion(Program& program) {
    TextPlane& text = program.machine.Text();
    text.SetColour(kTextColour);
    text.Locate(5, 15);
    text.Print("データ・ファイルにシステム変更が記述されています"_sj, true);
    text.Locate(6, 25);
    text.Print("設定を変更しますか？"_sj, true);
    text.Locate(10, 20);
    text.Print("[1. 設定変更 ]"_sj, true);
    text.Locate(10, 35);
    text.Print("[2. 変更なし ]"_sj, true);
}

void DrawHighlight(Program& program, int selection) {
    GraphicsPlane& graphics = program.machine.Graphics();
    if (selection == 1) {
        graphics.BoxFill(kApplyLeft, kRowTop, kSplitX, kRowBottom, kApplyColour);
        graphics.BoxFill(kSplitX, kRowTop, kKeepRight, kRowBottom, kOffColour);
    } else {
        graphics.BoxFill(kSplitX, kRowTop, kKeepRight, kRowBottom, kKeepColour);
        graphics.BoxFill(kApplyLeft, kRowTop, kSplitX, kRowBottom, kOffColour);
    }
    program.machine.NoteActivity();
}

// The option under the pointer, or `selection` when the pointer is off the option row.
int OptionAt(int y, int x, int selection) {
    // The edges count as outside: y 145 to 159 is on the row, 144 and 160 are not. At the shared
    // edge x = 264 option 1 wins, and 265 is already option 2.
    if (y <= kRowTop || y >= kRowBottom) {
        return selection;
    }
    if (x >= kApplyLeft && x <= kSplitX) {
        return 1;
    }
    if (x > kSplitX && x <= kKeepRight) {
        return 2;
    }
    return selection;
}

} // namespace

int AskApplyFileSettings(Program& program) {
    Machine& machine = program.machine;
    const bool mouse = MousePresent(program) != 0;
    if (mouse) {
        program.Trap([&] { MouseReset(program); });
    }
    int selection = 1;
    machine.Clear(ClearMode::TextAndGraphics);
    DrawQuestion(program);
    if (mouse) {
        // In either order, 144 and 160 put the pointer on an edge of the row, which OptionAt
        // treats as outside, so placing it does not change the selection.
        program.Trap([&] { SetPointerPos(program, 144, 160); });
    }
    machine.Graphics().BoxFill(kApplyLeft, kRowTop, kSplitX, kRowBottom, kApplyColour);

    bool confirmed = false;
    while (!confirmed) {
        if (mouse) {
            // The pointer is hidden while the boxes are painted and shown again afterwards, so the
            // two do not draw over each other.
            program.Trap([&] { HidePointer(program); });
        }
        DrawHighlight(program, selection);
        if (mouse) {
            program.Trap([&] { ShowPointer(program); });
        }
        // Until the selection changes (then it is drawn again) or the player confirms.
        for (int shown = selection; selection == shown && !confirmed;) {
            if (mouse) {
                // Zeros stand when the trapped read fails: y = 0 is off the row and left = 0 is no
                // click, so the pass falls through to the keyboard.
                int y = 0;
                int x = 0;
                int left = 0;
                int right = 0;
                program.Trap([&] { ReadMouse(program, y, x, left, right); });
                selection = OptionAt(y, x, selection);
                // A move onto the other option is drawn before a click counts, so a click confirms
                // the option that is highlighted.
                if (selection != shown) {
                    break;
                }
                if (left != 0) {
                    confirmed = true;
                    break;
                }
            }
            const std::string key = machine.InKey();
            if (key == keys::kLeft) {
                selection = 1;
            } else if (key == keys::kRight) {
                selection = 2;
            } else if (key == keys::kReturn) {
                confirmed = true;
            }
        }
    }
    if (mouse) {
        program.Trap([&] { HidePointer(program); });
        program.Trap([&] { InitPointer(program, 1); });
    }
    Delay(program, 1.0 / 3.0);
    return selection;
}

} // namespace dxv

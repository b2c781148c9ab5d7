/*
 * Paints the opening screen and holds it until a key or a mouse button. ShowTitle clears the
 * screen, lets AnimatePatterns fill rows 2 to 24, then puts the title, credit and prompt over the
 * pattern, so that order must stay. The same three lines go to the narration before polling
 * starts.
 */
#include "title/title_screen.h"

#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "program/program.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kPatternColour = 11; // reverse cyan
constexpr int kPromptColour = 14;  // reverse yellow

void AnimatePatterns(Program& program) {
    TextPlane& text = program.machine.Text();
    text.SetColour(kPatternColour);
    int start = 1;
    for (int row = 2; row <= 24; ++row) {
        for (int column = start; column <= 80; column += 6) {
            // Row 24 begins at column 1; after the print at 73 comes 79, where the six characters
            // no longer fit, so a short piece closes the row.
            if (row == 24 && column > 74) {
                text.Locate(24, 78);
                text.Print("/  ");
                return;
            }
            text.Locate(row, column);
            text.Print("/ DXV ", true);
            Delay(program, 0.0125);
            // Recomputed after each print, not once a row, so it runs 1, 5, 3, 1 and so on. Row 2
            // makes 14 prints and leaves 3, row 3 makes 13 and leaves 1: rows begin at columns 1
            // and 3 in turn.
            start = 6 - ((80 - start) % 6);
        }
    }
}

} // namespace

const std::string& TitleCreditLine() {
    return "ＤＸＶ　for Linux"_sj;
}

void ShowTitle(Program& program) {
    const std::string& kTitleLine = "ＤＸＶ　ＱＵＩＺ　ＧＡＭＥ　　　Ver5.1"_sj;
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    GraphicsPlane& graphics = machine.Graphics();
    if (MousePresent(program) != 0) {
        SetPointerRange(program, 0, 0, 399, 639);
    }
    machine.Clear(ClearMode::Plain);
    graphics.BoxFill(0, 0, 639, 399, 13);
    AnimatePatterns(program);

    text.SetColour(7);
    text.Locate(11, 21);
    text.Print(kTitleLine);
    graphics.Box(144, 144, 483, 191, 2);
    text.Locate(14, 40);
    text.Print(TitleCreditLine());
    graphics.BoxFill(300, 200, 482, 230, 2);
    text.SetColour(kPromptColour);
    text.Locate(20, 28);
    text.Print(PressAnyKey());
    machine.NoteActivity();
    // The pattern is no text to read: the ear hears the title's own lines.
    machine.Narration().Heard(1, TextPlane::kRows);
    for (const std::string& line : {kTitleLine, TitleCreditLine(), PressAnyKey()}) {
        machine.Narration().Say(line);
    }

    for (;;) {
        if (MousePresent(program) != 0) {
            int y = 0;
            int x = 0;
            int left = 0;
            int right = 0;
            ReadMouse(program, y, x, left, right);
            if (left != 0 || right != 0) {
                HidePointer(program);
                // Gives the button time to come up, so that the next screen does not take the same
                // click as its own.
                Delay(program, 1.0 / 3.0);
                return;
            }
        }
        if (!machine.InKey().empty()) {
            return;
        }
    }
}

} // namespace dxv

/*
 * Draws a question with an arrow, then an entry box, and runs LineEdit in it until the player
 * confirms or leaves the field. PrintQuestion and AskEntry are tied together by the text cursor:
 * where the arrow ends is where the field begins. AskValue wraps AskEntry and repeats it until the
 * answer has no comma.
 */
#include "settings/settings_entry_box.h"

#include "gen/line_edit.h"
#include "platform/sjis.h"
#include "program/program.h"
#include "settings/editor_colours.h"

namespace dxv {

using namespace literals;

namespace {

void PrintQuestion(TextPlane& text, const EntryQuestion& question) {
    text.SetColour(editor_colour::kQuestion);
    text.Locate(20, 10);
    text.Print(question.question);
    text.SetColour(editor_colour::kNormal);
    text.Locate(21, 10);
    text.Print(question.explanation);
    int arrowRow = 22;
    if (!question.thirdLine.empty()) {
        text.Locate(22, 10);
        text.Print(question.thirdLine);
        arrowRow = 23;
    }
    text.SetColour(editor_colour::kFrame);
    text.Locate(arrowRow, 1);
    text.Print("          -->");
}

} // namespace

// Because AskEntry puts this text in place of an empty answer, its callers never receive an empty
// string.
const std::string& EmptyEntry() {
    static const std::string dummy = "dummy";
    return dummy;
}

std::string AskEntry(Program& program, const EntryQuestion* question,
                     const std::string& defaultText, int maxLength) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    if (question != nullptr) {
        PrintQuestion(text, *question);
    }
    // The box ends under the arrow's row, 16 pixels to a row: 22 * 16 = 352, or 23 * 16 = 368 when
    // a third line pushes the arrow down. This test must match the one in PrintQuestion.
    const int extra = question != nullptr && !question->thirdLine.empty() ? 1 : 0;
    const int bottom = (22 + extra) * 16;
    GraphicsPlane& graphics = machine.Graphics();
    graphics.BoxFill(68, 308, 564, bottom + 4, editor_colour::kShadow);
    graphics.BoxFill(64, 304, 560, bottom, editor_colour::kBox);
    graphics.Box(64, 304, 560, bottom, editor_colour::kFrame);

    // Kept from before the first edit, so that each restart after another exit key puts the field
    // back in the same place.
    const int row = text.Row();
    const int column = text.Column();
    std::string exitKey;
    std::string answer;
    do {
        text.Locate(row, column);
        answer = LineEdit(program, defaultText, maxLength, exitKey, 0);
    } while (exitKey != keys::kReturn && exitKey != keys::kEscape);
    // Reaches past the box to 604 and bottom + 4, so the shadow goes too.
    graphics.BoxFill(64, 304, 604, bottom + 4, editor_colour::kScreen);
    machine.NoteActivity();
    return answer.empty() ? EmptyEntry() : answer;
}

std::string AskValue(Program& program, const EntryQuestion& question, std::string defaultText,
                     int maxLength) {
    for (;;) {
        std::string answer = AskEntry(program, &question, defaultText, maxLength);
        if (answer.find(',') == std::string::npos) {
            return answer;
        }
        defaultText = std::move(answer);
    }
}

} // namespace dxv

/*
 * Puts one question on the screen from the line that heads it: the first byte picks the layout,
 * the length gives the number of text rows, and an "@@" replaces the numbered choices with a
 * prompt for a typed answer. PresentQuestion erases old boxes, settles the geometry, draws the new
 * boxes on the graphics plane and then writes on the text plane. The geometry stays in
 * program.screen after the call, because a later question may reuse it and the next erasing starts
 * from PreviousBox. Erasing therefore has to run before the fields it reads are overwritten.
 */
#include "game/question_screen.h"

#include <algorithm>
#include <string>

#include "game/choices.h"
#include "game/layout.h"
#include "game/mag_picture.h"
#include "game/status_panel.h"
#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "ui/screen_text.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kBackground = 15;
constexpr int kMaxChoiceWidth = 30;
constexpr int kMaxQuestionRows = 3;
constexpr int kChoiceBoxRow = 11;

// The layout a question's marker asks for.
enum class Layout { Plain, Picture, Previous };

// The empty line is tested first because front() needs at least one byte. Any first byte other
// than '@' and '/' means Plain.
Layout LayoutOf(const std::string& header) {
    if (header.empty() || header.front() == '@') {
        return Layout::Previous;
    }
    return header.front() == '/' ? Layout::Picture : Layout::Plain;
}

// QuestionStart turns the question's number into an index into QuestionLines. The result refers
// into that container and is good only while the container stays unchanged.
const std::string& HeaderLine(const Program& program) {
    const int header =
        program.questions.QuestionStart[static_cast<std::size_t>(program.game.CurrentQuestion)];
    return program.questions.QuestionLines[static_cast<std::size_t>(header)];
}

// Counts bytes, which equal screen columns in Shift-JIS: one for a half-width character, two for a
// full-width one. No choices give 0, and a widest line of 34 bytes gives 30.
int WidestChoice(const Program& program) {
    int width = 0;
    for (int k = 1; k <= program.game.ChoiceCount; ++k) {
        width = std::max(width, static_cast<int>(ChoiceLine(program, k).size()));
    }
    return std::min(width, kMaxChoiceWidth);
}

// Compares the previous box with the new ChoiceCount and ChoiceWidth, so ChoiceWidth must already
// be the new question's. With 4 choices before and 3 now, the old bottom row would stay visible,
// so the box is erased. The prompt box has wider margins than a choice box and needs its own
// rectangle.
void ErasePreviousBoxes(Program& program) {
    PresentationState& screen = program.screen;
    const PresentationState::Box& box = screen.PreviousBox;
    if (screen.PromptBoxShown == 1) {
        program.machine.Graphics().BoxFill(box.Column * 8 - 40, box.Row * 16 - 16,
                                           (box.Width + box.Column) * 8 + 68, box.Row * 16 + 68,
                                           kBackground);
        screen.PromptBoxShown = 0;
    } else if (box.Count > program.game.ChoiceCount || box.Width > screen.ChoiceWidth) {
        ErasePreviousChoiceBox(program);
    }
}

void SetPlainGeometry(Program& program) {
    PresentationState& screen = program.screen;
    screen.QuestionBoxTop = 4;
    screen.QuestionBoxLeft = 5;
    screen.QuestionBoxRight = 76;
}

// Text cells are 8 by 16 dots and count from 1: text column 5 starts at dot 32, and the box edge
// lies at 5 * 8 - 16 = 24. The bottom edge follows from the row count alone and fits a top row of
// 4, which both geometries set: two rows of text end at dot 80, the box at 96.
void DrawQuestionBox(Program& program, int bodyColour) {
    const PresentationState& screen = program.screen;
    GraphicsPlane& graphics = program.machine.Graphics();
    const int left = screen.QuestionBoxLeft;
    const int right = screen.QuestionBoxRight;
    const int top = screen.QuestionBoxTop;
    const int rows = screen.QuestionRows;
    // The shadow goes first and the outline last; the body then leaves 4 dots of shadow at the
    // right and below.
    graphics.BoxFill(left * 8 - 12, top * 16 - 28, right * 8 + 12, rows * 16 + 68, 0);
    graphics.BoxFill(left * 8 - 16, top * 16 - 32, right * 8 + 8, rows * 16 + 64, bodyColour);
    graphics.Box(left * 8 - 16, top * 16 - 32, right * 8 + 8, rows * 16 + 64, 6);
}

void DrawAnswerBox(Program& program) {
    PresentationState& screen = program.screen;
    GraphicsPlane& graphics = program.machine.Graphics();
    const int c = screen.ChoiceBoxColumn;
    const int r = screen.ChoiceBoxRow;
    const int w = screen.ChoiceWidth;
    if (screen.TypedAnswerPos != 0) {
        graphics.BoxFill(c * 8 - 36, r * 16 - 12, (w + c) * 8 + 68, r * 16 + 68, 8);
        graphics.BoxFill(c * 8 - 40, r * 16 - 16, (w + c) * 8 + 64, r * 16 + 64, 0);
        graphics.Box(c * 8 - 40, r * 16 - 16, (w + c) * 8 + 64, r * 16 + 64, 6);
        screen.PromptBoxShown = 1;
    } else {
        const int n = program.game.ChoiceCount;
        graphics.BoxFill(c * 8 - 12, r * 16 - 12, (w + c) * 8 + 36, (r + n) * 16 + 20, 8);
        graphics.BoxFill(c * 8 - 16, r * 16 - 16, (w + c) * 8 + 32, (r + n) * 16 + 16, 0);
        graphics.Box(c * 8 - 16, r * 16 - 16, (w + c) * 8 + 32, (r + n) * 16 + 16, 6);
    }
    // Replaced only now, after ErasePreviousBoxes and ShowQuestionPicture have used the old
    // values.
    screen.PreviousBox = {c, r, w, program.game.ChoiceCount};
}

void WriteQuestionText(Program& program, const std::string& text) {
    const PresentationState& screen = program.screen;
    TextPlane& plane = program.machine.Text();
    const int width = screen.QuestionBoxRight - screen.QuestionBoxLeft + 1;
    // The first byte is the layout marker and is not shown; a text of one byte or none leaves
    // nothing to show.
    const std::string_view shown = text.size() > 1 ? std::string_view(text).substr(1) : "";
    // The loop below reads QuestionRows entries, so QuestionTextRows has to return at least that
    // many.
    const std::vector<std::string> rows = QuestionTextRows(shown, width, screen.QuestionRows);
    plane.SetColour(7);
    for (int i = 0; i < screen.QuestionRows; ++i) {
        plane.Locate(screen.QuestionBoxTop + i, screen.QuestionBoxLeft);
        plane.Print(rows[static_cast<std::size_t>(i)]);
    }
}

void WriteChoices(Program& program) {
    const PresentationState& screen = program.screen;
    TextPlane& plane = program.machine.Text();
    if (screen.TypedAnswerPos != 0) {
        PrintAt(plane, screen.ChoiceBoxRow + 1, screen.ChoiceBoxColumn - 3, 6,
                "入力問題です。解答を入力して下さい。"_sj);
        return;
    }
    for (int k = 1; k <= program.game.ChoiceCount; ++k) {
        PrintAt(plane, screen.ChoiceBoxRow + k, screen.ChoiceBoxColumn, 6, NumberText(k));
        PrintAt(plane, screen.ChoiceBoxRow + k, screen.ChoiceBoxColumn + 3, 7,
                ChoiceLine(program, k));
    }
}

} // namespace

void ErasePreviousChoiceBox(Program& program) {
    const PresentationState::Box& box = program.screen.PreviousBox;
    program.machine.Graphics().BoxFill(box.Column * 8 - 16, box.Row * 16 - 16,
                                       (box.Width + box.Column) * 8 + 36,
                                       (box.Row + box.Count) * 16 + 20, kBackground);
}

void PresentQuestion(Program& program) {
    PresentationState& screen = program.screen;
    Machine& machine = program.machine;
    const std::string& header = HeaderLine(program);
    screen.ChoiceWidth = WidestChoice(program);
    ErasePreviousBoxes(program);

    Layout layout = LayoutOf(header);
    if (layout == Layout::Plain) {
        machine.Text().SetColour(7);
        machine.Graphics().ResetWindow();
        machine.Text().SetWindow(1, TextPlane::kRows);
        SetPlainGeometry(program);
    } else if (layout == Layout::Picture) {
        screen.PictureShown = 1;
        ShowQuestionPicture(program);
    } else if (!screen.LayoutSet) {
        // A block without a layout of its own before any question has set one this run.
        SetPlainGeometry(program);
        screen.ChoiceBoxColumn = ChoiceColumn(80, screen.ChoiceWidth);
        screen.ChoiceBoxRow = kChoiceBoxRow;
        screen.LayoutSet = true;
    }

    // The whole line counts, with its marker and anything from "@@" on. The plain width is 76 - 5
    // + 1 = 72, so 71 bytes give one row, 72 give two, and 144 or more give three.
    const int width = screen.QuestionBoxRight - screen.QuestionBoxLeft + 1;
    screen.QuestionRows = std::min(static_cast<int>(header.size()) / width + 1, kMaxQuestionRows);
    int bodyColour = 0;
    // A question with the previous layout keeps the column and row of the answer box from before,
    // although its ChoiceWidth is its own.
    if (layout != Layout::Previous) {
        screen.ChoiceBoxColumn =
            ChoiceColumn(layout == Layout::Plain ? 80 : 50, screen.ChoiceWidth);
        screen.ChoiceBoxRow = kChoiceBoxRow;
        screen.LayoutSet = true;
        bodyColour = 8;
    }
    DrawQuestionBox(program, bodyColour);

    const std::size_t typed = header.find("@@");
    // The position counts from 1 so that 0 can mean "no typed answer": in "/ABC@@X" find gives 4,
    // 5 is stored, and the text becomes "/ABC". DrawAnswerBox and WriteChoices both choose their
    // form by this field, so it must be set before them.
    screen.TypedAnswerPos = typed == std::string::npos ? 0 : static_cast<int>(typed) + 1;
    std::string text = header;
    if (screen.TypedAnswerPos != 0) {
        screen.PlainTypedAnswer = header.back() == '*' ? 1 : 0;
        text = header.substr(0, typed);
    }
    DrawAnswerBox(program);
    WriteQuestionText(program, text);
    WriteChoices(program);
}

void ShowQuestionPicture(Program& program) {
    PresentationState& screen = program.screen;
    GraphicsPlane& graphics = program.machine.Graphics();
    // A right edge beyond 50 means that the wide plain box was drawn last. QuestionRows is still
    // the old question's count here, as PresentQuestion updates it after this call.
    if (screen.QuestionBoxRight > 50) {
        graphics.BoxFill(screen.QuestionBoxLeft * 8 - 16, screen.QuestionBoxTop * 16 - 32,
                         screen.QuestionBoxRight * 8 + 12, screen.QuestionRows * 16 + 68,
                         kBackground);
    }
    // Erases when the old box starts right of the new centred position or is wider: with a new
    // width of 20, (50 - 20) / 2 = 15, so an old box at column 30 goes.
    if ((50.0 - screen.ChoiceWidth) / 2.0 < screen.PreviousBox.Column ||
        screen.ChoiceWidth < screen.PreviousBox.Width) {
        ErasePreviousChoiceBox(program);
    }
    ShowMagPicture(program, program.chosen.SelectedDir, program.game.PictureName);
    RewritePanelTexts(program);
    // Set only after the erasing above, which needs the old edges.
    screen.QuestionBoxTop = 4;
    screen.QuestionBoxLeft = 5;
    screen.QuestionBoxRight = 50;
}

} // namespace dxv

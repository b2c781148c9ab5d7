/*
 * Draws the ranking table, then a box with the current result when a player is selected, and waits
 * before sending control back through ReturnToMenu. Ranking is shown as it stands: nothing here
 * enters Score, so RecordScore has to run earlier for a new result to appear in the table.
 */
#include "players/ranking.h"

#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kLabelColour = 7;
constexpr int kValueColour = 6;

void PrintIn(TextPlane& text, int colour, const std::string& s) {
    text.SetColour(colour);
    text.Print(s);
}

void DrawTable(Program& program) {
    GraphicsPlane& graphics = program.machine.Graphics();
    TextPlane& text = program.machine.Text();
    graphics.BoxFill(0, 0, 639, 399, 13);
    // The shadow lies 4 dots right of and below the panel and is drawn first, so the panel leaves
    // just a strip of it visible at the right and bottom.
    graphics.BoxFill(84, 52, 540, 180, 8);
    graphics.BoxFill(80, 48, 536, 64, 2);
    graphics.BoxFill(80, 64, 536, 176, 1);
    graphics.Box(80, 48, 536, 176, 6);
    text.Locate(4, 33);
    text.Print("今までの記録"_sj);
    for (int i = 1; i <= 5; ++i) {
        const RankingRow& row = program.players.Ranking[static_cast<std::size_t>(i)];
        text.Locate(i + 5, 13);
        PrintIn(text, kLabelColour, "第"_sj);
        PrintIn(text, kValueColour, NumberText(i));
        PrintIn(text, kLabelColour, "位 氏名 "_sj);
        PrintIn(text, kValueColour, row.Name);
        text.Locate(i + 5, 38);
        PrintIn(text, kLabelColour, "得点 "_sj);
        // An empty score stays blank instead of being printed as a number. The three spaces of a
        // newly created file are not empty, so they print as 0, right-aligned in six columns.
        if (!row.ScoreText.empty()) {
            PrintIn(text, kValueColour, FormatUsing("######", {Val(row.ScoreText)}));
        }
        text.Locate(i + 5, 51);
        PrintIn(text, kLabelColour, "日付 "_sj);
        PrintIn(text, kValueColour, row.Date);
    }
}

// Today's date, the player and the score. The date is white: the box's own colour 3 would
// hide it.
void DrawPlayerBox(Program& program) {
    Machine& machine = program.machine;
    GraphicsPlane& graphics = machine.Graphics();
    TextPlane& text = machine.Text();
    graphics.BoxFill(204, 212, 428, 324, 8);
    graphics.BoxFill(200, 208, 424, 320, 3);
    graphics.Box(200, 208, 424, 320, 6);
    text.Locate(15, 30);
    // Colours are the reverse of the table's: fixed words in 6, values in 7.
    PrintIn(text, 6, "本日 "_sj);
    PrintIn(text, 7, machine.DateText());
    PrintIn(text, 6, " の"_sj);
    text.Locate(17, 30);
    PrintIn(text, 7, program.players.PlayerName);
    PrintIn(text, 6, "さんの得点は"_sj);
    text.Locate(19, 35);
    PrintIn(text, 7, NumberText(program.players.Score));
    PrintIn(text, 6, " 点でした"_sj);
}

} // namespace

void ShowRanking(Program& program) {
    Machine& machine = program.machine;
    machine.Clear(ClearMode::TextAndGraphics);
    machine.Text().SetWindow(1, TextPlane::kRows);
    // A key pressed before the screen appeared would otherwise end the wait below at once.
    machine.Keys().Discard();
    // A picture's palette ends with its question.
    machine.Colours().Reset();
    DrawTable(program);
    if (!program.players.PlayerName.empty()) {
        DrawPlayerBox(program);
    }
    machine.NoteActivity();
    ShowMessage(program, 1, 1, 0, "", 1, 1, 0, "", 22, 28, 6, 1);
    program.shell.ReturnToMenu = 1;
}

} // namespace dxv

/*
 * Paints the frame around the game and keeps its numbers current. DrawStatusPanel lays the
 * coloured boxes on the graphics plane and writes the fixed texts on the text plane;
 * RewritePanelTexts repeats most of those texts without touching the boxes. The counters, the
 * score and the time are written by functions of their own into fields left free for them. The
 * columns and rows used there must therefore match the rectangles of DrawFrames. ShownTimeLeft
 * remembers the last time written, which lets WriteTimeLeft skip equal values.
 */
#include "game/status_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "ui/screen_text.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kTitleColour = 6;
constexpr int kCounterColour = 0;
constexpr int kScoreColour = 6;
constexpr int kPassMarkStarColour = 4;
constexpr int kEmptyStarColour = 0;
constexpr int kCorrectStarColour = 12;
constexpr int kGaugeColumn = 40;
constexpr int kPlayerFieldEnd = 28; // the last column of the player line's name field
constexpr int kFileNameColumn = 55;
constexpr int kVersionColumn = 70;

// A box with its shadow 4 dots right and down in colour 8 and an outline in colour 6.
void ShadowedBox(GraphicsPlane& graphics, int x1, int y1, int x2, int y2, int bodyColour) {
    graphics.BoxFill(x1 + 4, y1 + 4, x2 + 4, y2 + 4, 8);
    graphics.BoxFill(x1, y1, x2, y2, bodyColour);
    graphics.Box(x1, y1, x2, y2, 6);
}

void DrawFrames(GraphicsPlane& graphics) {
    graphics.BoxFill(0, 0, 639, 399, 15);
    ShadowedBox(graphics, 20, 320, 180, 380, 9);
    ShadowedBox(graphics, 200, 320, 440, 380, 2);
    ShadowedBox(graphics, 460, 320, 620, 380, 11);
    // Ground for the numbers of TIME and SCORE. The score field, columns 69 to 74, covers dots 544
    // to 592.
    graphics.BoxFill(530, 330, 600, 370, 0);
    graphics.BoxFill(28, 4, 412, 20, 8);
    graphics.BoxFill(24, 0, 408, 16, 1);
    // This patch and the next two lie under the counters that WriteCounters puts at columns 11, 19
    // and 33. Column 11 starts at dot 80, for example, inside 77 to 101.
    graphics.BoxFill(77, 0, 101, 16, 7);
    graphics.BoxFill(141, 0, 173, 16, 7);
    graphics.BoxFill(261, 0, 293, 16, 7);
    graphics.BoxFill(425, 4, 537, 20, 8);
    graphics.BoxFill(421, 0, 533, 16, 13);
}

// Ten stars in two colours: a pass mark of 7 gives 7 in colour 4, and the second Print goes on at
// the cursor with 3 in colour 0. max keeps a negative count from turning into a huge size_t.
void WriteStarGauge(Program& program) {
    TextPlane& text = program.machine.Text();
    const int passMark = program.game.PassMark;
    PrintAt(text, 1, kGaugeColumn, kPassMarkStarColour,
            std::string(static_cast<std::size_t>(std::max(0, passMark)), '*'));
    text.SetColour(kEmptyStarColour);
    text.Print(std::string(static_cast<std::size_t>(std::max(0, 10 - passMark)), '*'));
}

void WriteTimeAndScoreLabels(Program& program) {
    TextPlane& text = program.machine.Text();
    PrintAt(text, 22, 60, 3, "TIME ");
    PrintAt(text, 23, 60, kScoreColour, "SCORE  ");
}

void WriteDateLine(Program& program) {
    PrintAt(program.machine.Text(), 23, 5, 6, "今日は "_sj + program.machine.DateText());
}

// The two best ranking rows. A row without a score text shows nothing after the name, or,
// when `emptyScoreAsZero`, a score of 0.
void WriteRankingRows(Program& program, bool emptyScoreAsZero) {
    for (int i = 1; i <= 2; ++i) {
        const RankingRow& row = program.players.Ranking[static_cast<std::size_t>(i)];
        // The score is added as a third value only when there is one to show; otherwise the format
        // gets just the place and the name.
        std::vector<UsingValue> values{i, row.Name};
        if (!row.ScoreText.empty() || emptyScoreAsZero) {
            values.emplace_back(Val(row.ScoreText));
        }
        PrintAt(program.machine.Text(), 21 + i, 27, 7,
                FormatUsing("第##位 &          &#######点"_sj, values));
    }
}

} // namespace

void DrawStatusPanel(Program& program) {
    TextPlane& text = program.machine.Text();
    text.SetWindow(1, TextPlane::kRows);
    DrawFrames(program.machine.Graphics());
    PrintAt(text, 1, 5, kTitleColour, "STAGE      第      問 正解数"_sj);
    // The gauge's ground: ten stars from column 40 cover dots 312 to 392.
    program.machine.Graphics().BoxFill(304, 0, 400, 16, 6);
    WriteStarGauge(program);
    PrintAt(text, 1, kVersionColumn, 6, "DXV Ver5.1");
    // A host name may be longer than a DOS one: it ends before the version, on a character.
    PrintAt(text, 1, kFileNameColumn, 7,
            sjis::CutBytes(program.chosen.SelectedFileName, kVersionColumn - kFileNameColumn));
    WriteTimeAndScoreLabels(program);
    PrintAt(text, 22, 5, 6, FormatUsing("PLAYER   &             &", {program.players.PlayerName}));
    WriteDateLine(program);
    WriteRankingRows(program, false);
    // The redrawn panel shows no time. -1 differs from every real number of seconds, so the next
    // WriteTimeLeft is sure to write.
    program.game.ShownTimeLeft = -1;
}

// Writes the labels of time and score but not their numbers, and leaves ShownTimeLeft as it is.
void RewritePanelTexts(Program& program) {
    TextPlane& text = program.machine.Text();
    PrintAt(text, 1, 5, kTitleColour, "STAGE      第      問 正解数 "_sj);
    WriteStarGauge(program);
    // The stars for correct answers go over the gauge, so they must follow WriteStarGauge.
    if (program.settings.QuizMode == 1) {
        WriteCorrectStars(program);
    }
    WriteTimeAndScoreLabels(program);
    std::string player = "PLAYER " + program.players.PlayerName;
    // Columns 5 to 28 make 24. "PLAYER " and a name of 10 bytes fill 17, and 7 blanks follow; a
    // longer line is not cut.
    const std::size_t fieldWidth = kPlayerFieldEnd - 5 + 1;
    if (player.size() < fieldWidth) {
        player.append(fieldWidth - player.size(), ' ');
    }
    PrintAt(text, 22, 5, 6, player);
    WriteDateLine(program);
    // Has to come after the player line: the first ranking row starts at column 27 of the same
    // row, and the player line's padding up to column 28 would wipe its first two columns.
    WriteRankingRows(program, true);
    text.Locate(1, 1);
}

// Fixed-width formats overwrite the whole field, so a shorter number leaves no digits of the
// longer one before it.
void WriteCounters(Program& program) {
    TextPlane& text = program.machine.Text();
    const GameState& game = program.game;
    PrintAt(text, 1, 11, kCounterColour, FormatUsing("##", {game.StageNumber}));
    PrintAt(text, 1, 19, kCounterColour, FormatUsing("###", {game.StageQuestionCount}));
    PrintAt(text, 1, 33, kCounterColour, FormatUsing("####", {game.StageCorrect}));
    PrintAt(text, 23, 69, kScoreColour, FormatUsing("######", {program.players.Score}));
}

void WriteScore(Program& program) {
    TextPlane& text = program.machine.Text();
    PrintAt(text, 23, 60, kScoreColour, "SCORE  ");
    PrintAt(text, 23, 69, kScoreColour, FormatUsing("######", {program.players.Score}));
    // The score alone, not the date and ranking row it shares.
    program.machine.Narration().Heard(23, 23);
    program.machine.Narration().Say("SCORE" + Str(program.players.Score));
}

void WriteCorrectStars(Program& program) {
    // The gauge has ten cells, and the clamp keeps the stars inside them. Fewer stars than before
    // would not remove the old ones; that takes a WriteStarGauge first.
    const int stars = std::clamp(program.game.StageCorrect, 0, 10);
    PrintAt(program.machine.Text(), 1, kGaugeColumn, kCorrectStarColour,
            std::string(static_cast<std::size_t>(stars), '*'));
}

void WriteTimeLeft(Program& program) {
    GameState& game = program.game;
    // The comparison relies on ShownTimeLeft matching the screen, so code that wipes the time
    // field has to reset it as DrawStatusPanel does.
    if (game.TimeLeft == game.ShownTimeLeft) {
        return;
    }
    PrintAt(program.machine.Text(), 22, 73, 7, FormatUsing("##", {game.TimeLeft}));
    game.ShownTimeLeft = game.TimeLeft;
    // The ear hears the countdown at 5, 3, 2 and 1, not every second of it.
    program.machine.Narration().Heard(22, 22);
    if (game.TimeLeft == 5 || (game.TimeLeft >= 1 && game.TimeLeft <= 3)) {
        program.machine.Narration().Say(game.TimeLeft == 5 ? "残り5秒"_sj
                                                           : std::to_string(game.TimeLeft));
    }
}

} // namespace dxv

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "game/answer.h"
#include "game/choices.h"
#include "game/hint.h"
#include "game/picture_contrast.h"
#include "game/question_screen.h"
#include "game/status_panel.h"
#include "i18n/messages.h"
#include "platform/sjis.h"
#include "questions/question_file.h"

namespace dxv {
namespace {

// The names a palette hides, as the tools list them (in English here).
std::string HardToReadList(const std::array<std::uint16_t, 16>& palette) {
    return i18n::TrJoined(HardToReadTextNames(palette));
}

using Pair = std::pair<int, int>; // text colour, graphics colour beneath

// The screens a picture question shows, from the panel to the answers, with every pair of
// text colour and graphics colour they put text on: the table must hold exactly those, or a
// warning would miss a text or name one the game never shows.
class PictureScreenTextsTest : public ::testing::Test {
protected:
    Program& program() { return run.GetProgram(); }
    Machine& machine() { return run.GetMachine(); }

    void Load(const std::vector<std::string>& lines) {
        QuestionSet& questions = program().questions;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            questions.QuestionLines[i + 1] = sjis::FromUtf8(lines[i]);
        }
        questions.LineCount = static_cast<int>(lines.size());
        IndexQuestions(program());
        // Stage mode, with the right answer shown after a wrong one.
        program().settings.QuizMode = 1;
        program().settings.ShowAnswer = 1;
    }

    // As the game loop asks: the rows of the question and the answers cleared first.
    void Ask(int question) {
        TextPlane& text = machine().Text();
        text.SetWindow(3, 21);
        text.ClearWindow();
        text.SetWindow(1, TextPlane::kRows);
        program().game.CurrentQuestion = question;
        SetupChoices(program());
        PresentQuestion(program());
    }

    // Each cell holding a glyph, with the graphics colour under most of its dots.
    void Collect() {
        for (int row = 1; row <= TextPlane::kRows; ++row) {
            for (int column = 1; column <= TextPlane::kColumns; ++column) {
                const TextCell& cell = machine().Text().Cell(row, column);
                if (cell.code == 0x20 || cell.code == 0) {
                    continue;
                }
                std::map<int, int> beneath;
                for (int y = (row - 1) * 16; y < row * 16; ++y) {
                    for (int x = (column - 1) * 8; x < column * 8; ++x) {
                        ++beneath[machine().Graphics().DotAt(x, y)];
                    }
                }
                const auto most = std::max_element(
                    beneath.begin(), beneath.end(),
                    [](const auto& a, const auto& b) { return a.second < b.second; });
                shown[{cell.attr & 7, most->first}].insert(std::to_string(row) + "," +
                                                           std::to_string(column));
            }
        }
    }

    test::TempFolder folder;
    test::HeadlessProgram run{folder.Path(), ""};
    std::map<Pair, std::set<std::string>> shown; // where each pair was seen
};

TEST_F(PictureScreenTextsTest, TheTableHoldsEveryPairThePictureScreensShowAndNoOther) {
    Load({"/絵の問題", "正しい", "違う", "?ヒント", "PIC.MAG", "/入力の問題@@*", "山", "PIC.MAG",
          "@続きの問題", "一", "二", "*"});
    Program& p = program();
    p.players.PlayerName = "Taro";
    p.chosen.SelectedFileName = "QUIZ.DAT";
    p.players.Ranking[1] = {"Hanako", "1200", ""};
    p.players.Ranking[2] = {"Jiro", "800", ""};
    DrawStatusPanel(p);
    p.game.StageNumber = p.game.StageQuestionCount = 1;
    p.game.StageCorrect = 3;
    p.game.TimeLeft = 9;
    WriteCounters(p);
    WriteCorrectStars(p);
    WriteTimeLeft(p);

    Ask(1);
    Collect();
    DrawHintBox(p);
    Collect();
    EraseHintBox(p);
    // A wrong choice, then the right one shown.
    const int wrong = p.game.ChoiceOrder[1] == 1 ? 2 : 1;
    machine().Keys().Press(std::to_string(wrong));
    AnswerQuestion(p);
    Collect();

    Ask(2);
    Collect();
    p.settings.AnswerWait = 2; // no wait after the correct answer is shown
    for (const char* key : {"x", "\r"}) {
        machine().Keys().Press(key);
    }
    AnswerQuestion(p);
    Collect();

    Ask(3);
    Collect();

    std::set<Pair> table;
    for (const ScreenText& text : PictureScreenTexts()) {
        table.insert({text.textColour, text.background});
    }
    for (const auto& [pair, where] : shown) {
        EXPECT_TRUE(table.count(pair)) << "text colour " << pair.first << " on graphics colour "
                                       << pair.second << " at " << *where.begin();
    }
    for (const Pair& pair : table) {
        EXPECT_TRUE(shown.count(pair))
            << "text colour " << pair.first << " on " << pair.second << " is never shown";
    }
}

TEST(PictureContrastTest, RatiosAndWhatAPaletteHides) {
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);

    // The screen's own colours hide nothing, though the game sets some texts below 3.
    const std::array<std::uint16_t, 16> screen = Palette::Default();
    EXPECT_EQ(HardToReadList(screen), "");
    struct Case {
        std::vector<std::pair<int, int>> entries; // palette entry, colour
        const char* named;                        // "" for none
    };
    const Case cases[] = {
        {{{8, 0xEEE}}, "the question; the typed-answer prompt"}, // white on near white
        {{{8, 0x333}}, ""},                                      // darker still reads better
        {{{2, 0x0F0}}, ""},                // the ranking box as the game has it
        {{{2, 0x8F8}}, "the ranking box"}, // paler than the game's own
        {{{1, 0xFF0}}, "the title bar"},   // yellow on yellow
        {{{6, 0xF00}}, "the star gauge"},  // red stars on red, once for two pairs
        {{{13, 0xDDD}}, "the file name in the title line and the hint"},
        // The prompt hidden on the two boxes it runs over is named once.
        {{{8, 0xFF0}, {15, 0xFF0}},
         "the version in the title line; the typed-answer prompt; the question; the correct "
         "typed answer"},
    };
    for (const Case& c : cases) {
        std::array<std::uint16_t, 16> palette = screen;
        for (const auto& [entry, colour] : c.entries) {
            palette[static_cast<std::size_t>(entry)] = static_cast<std::uint16_t>(colour);
        }
        EXPECT_EQ(HardToReadList(palette), c.named)
            << c.entries.front().first << " = " << std::hex << c.entries.front().second;
    }
    std::array<std::uint16_t, 16> white{};
    white.fill(0xFFF);
    const std::string all = HardToReadList(white);
    EXPECT_NE(all.find("the question; the choices"), std::string::npos) << all;
    EXPECT_EQ(all.find("counters"), std::string::npos) << all; // black on white reads well
}

} // namespace
} // namespace dxv

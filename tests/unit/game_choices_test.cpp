/*
 * Tests the rules that prepare a question and judge its outcome: centring, row cutting, choice
 * setup, slot prizes and stage verdicts. Most are plain functions checked against tables of inputs
 * and results. SetupChoicesTest instead needs a whole program, since SetupChoices reads the
 * indexed question lines and settings and leaves its result in the game state, where
 * CorrectPosition and ChoiceLine then look it up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "game/choices.h"
#include "game/layout.h"
#include "game/slot_machine.h"
#include "game/stage_result.h"
#include "platform/sjis.h"
#include "questions/question_file.h"

namespace dxv {
namespace {

using namespace literals;

// The column is (area - width) / 2 with ties going to the even number. 32.5 gives 32 and 31.5 also
// gives 32, so neither cutting off the fraction nor rounding halves up would pass.
TEST(ChoiceColumnTest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        int area;
        int width;
        int column;
    };
    const Case cases[] = {
        {80, 15, 32},                             // 32.5
        {80, 16, 32}, {80, 17, 32},               // 31.5
        {80, 13, 34},                             // 33.5
        {80, 19, 30},                             // 30.5
        {80, 30, 25}, {80, 0, 40},  {50, 15, 18}, // 17.5
        {50, 17, 16},                             // 16.5
        {50, 30, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoiceColumn(c.area, c.width), c.column) << c.area << " " << c.width;
    }
}

TEST(QuestionTextRowsTest, CutsIntoRowsOnCharacterBoundaries) {
    // 72 single bytes fill a row exactly; the rest goes on the next.
    const std::string ascii(150, 'a');
    std::vector<std::string> rows = QuestionTextRows(ascii, 72, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 72u);
    EXPECT_EQ(rows[1].size(), 72u);
    EXPECT_EQ(rows[2].size(), 6u);

    // One byte, then double-byte characters: the 72nd byte would be a lead byte, so the row
    // ends one byte early and the character starts the next row whole.
    std::string mixed = "a";
    for (int i = 0; i < 100; ++i) {
        mixed += "問"_sj;
    }
    rows = QuestionTextRows(mixed, 72, 3);
    // The first row holds the single byte and 35 characters, 1 + 70 = 71 bytes. The second holds
    // 36 characters, so the third starts at byte 71 + 72 = 143 and takes the remaining 58.
    EXPECT_EQ(rows[0].size(), 71u);
    EXPECT_EQ(rows[1].size(), 72u);
    EXPECT_EQ(rows[2], mixed.substr(143, 72));

    // What does not fit into the rows is not shown; unused rows are empty.
    rows = QuestionTextRows(std::string(300, 'b'), 46, 3);
    // Three rows of 46 show 138 of the 300 bytes; the other 162 are dropped.
    EXPECT_EQ(rows[2].size(), 46u);
    rows = QuestionTextRows("short", 72, 2);
    EXPECT_EQ(rows[0], "short");
    EXPECT_EQ(rows[1], "");
}

// A question set loaded from lines, as the loader and index leave it.
class SetupChoicesTest : public ::testing::Test {
protected:
    // Question lines count from 1, so lines[0] goes to entry 1. LineCount must be set before
    // IndexQuestions runs, and the closing "*" ends the last question without counting as one.
    void Load(const std::vector<std::string>& lines) {
        QuestionSet& questions = program().questions;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            questions.QuestionLines[i + 1] = lines[i];
        }
        questions.LineCount = static_cast<int>(lines.size());
        IndexQuestions(program());
    }
    // The limit and shuffle setting have to be in place before SetupChoices reads them. The
    // defaults mean no limit and file order.
    void Setup(int question, int choiceLimit = 0, int shuffle = 0) {
        program().game.CurrentQuestion = question;
        program().game.ChoiceLimit = choiceLimit;
        program().settings.ChoiceShuffle = shuffle;
        SetupChoices(program());
    }
    Program& program() { return run.GetProgram(); }
    // Entry 0 of ChoiceOrder is not a choice, so the copy starts at 1 and takes ChoiceCount
    // entries.
    std::vector<int> Order() {
        const GameState& game = program().game;
        return {game.ChoiceOrder.begin() + 1, game.ChoiceOrder.begin() + 1 + game.ChoiceCount};
    }

    // The folder is declared before the program because members are initialised in this order and
    // the program needs its path; it is also destroyed last.
    test::TempFolder folder;
    test::HeadlessProgram run{folder.Path(), ""};
};

TEST_F(SetupChoicesTest, SplitsChoicesHintAndPictureAndAppliesTheLimit) {
    Load({"*five",      "a",      "b", "c",     "d",  "e",              // 1
          "/picture",   "a",      "b", "c",     "d",  "?hint", "P.MAG", // 2
          "*hint only", "?alone",                                       // 3
          "/bare",                                                      // 4
          "*twelve",    "1",      "2", "3",     "4",  "5",     "6",
          "7",          "8",      "9", "10",    "11", "12", // 5
          "/no hint",   "a",      "b", "Q.MAG",             // 6
          "*"});
    ASSERT_EQ(program().questions.QuestionCount, 6);
    struct Case {
        int question;
        int limit;
        int count;
        std::string hint;
        std::string picture;
    };
    // Limits 1, 2 and 3 leave 3, 4 and 5 choices. Without a limit the count still stops at 10, as
    // the twelve lines of question 5 show. In a "/" question the last line is the picture, with or
    // without a hint before it, and neither counts as a choice.
    const Case cases[] = {
        {1, 0, 5, "", ""},       {1, 1, 3, "", ""},           {1, 2, 4, "", ""},
        {1, 3, 5, "", ""},       {2, 0, 4, "?hint", "P.MAG"}, {2, 1, 3, "?hint", "P.MAG"},
        {3, 0, 0, "?alone", ""}, {4, 0, 0, "", ""},           {5, 0, 10, "", ""},
        {6, 0, 2, "", "Q.MAG"},
    };
    for (const Case& c : cases) {
        // A leftover name shows whether setup replaces it: question 4 has no picture and must end
        // with an empty name. The comparison below covers "/" questions only.
        program().game.PictureName = "stale";
        Setup(c.question, c.limit);
        const GameState& game = program().game;
        EXPECT_EQ(game.ChoiceCount, c.count) << c.question << " limit " << c.limit;
        EXPECT_EQ(game.HintText, c.hint) << c.question;
        if (program().questions.QuestionLines[static_cast<std::size_t>(
                program().questions.QuestionStart[static_cast<std::size_t>(c.question)])][0] ==
            '/') {
            EXPECT_EQ(game.PictureName, c.picture) << c.question;
        }
        // Without shuffling the order is 1, 2, ... up to the count, which puts the correct answer
        // in position 1, or 0 when there are no choices.
        std::vector<int> identity(static_cast<std::size_t>(c.count));
        std::iota(identity.begin(), identity.end(), 1);
        EXPECT_EQ(Order(), identity) << c.question;
        EXPECT_EQ(CorrectPosition(program()), c.count > 0 ? 1 : 0);
    }
}

TEST_F(SetupChoicesTest, ShuffleKeepsEveryLineOnceAndTheCorrectOneFindable) {
    Load({"*q", "right", "b", "c", "d", "e", "*"});
    bool moved = false;
    for (int seed = 0; seed < 20; ++seed) {
        run.GetMachine().Randomize(seed);
        // Limit 1 keeps three of the five choices. The sorted order must be 1, 2, 3, so shuffling
        // rearranges only the first three lines and can never push the correct one out.
        Setup(1, 1, 1);
        std::vector<int> order = Order();
        ASSERT_EQ(order.size(), 3u);
        const int correct = CorrectPosition(program());
        EXPECT_EQ(ChoiceLine(program(), correct), "right");
        moved = moved || correct != 1;
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    }
    // At least one of the 20 seeds has to move the correct answer; otherwise a shuffle that did
    // nothing would pass.
    EXPECT_TRUE(moved);
}

TEST(SlotPrizeTest, EqualSymbolsWinLimitsAndBonuses) {
    struct Case {
        int s1, s2, s3;
        int limit;
        int bonus;
    };
    // Three equal symbols give limit 1 and 5000, and two equal neighbours give limit 2 and 2000.
    // Equal outer symbols, as in 2 1 2, win nothing and give limit 3.
    const Case cases[] = {
        {2, 2, 2, 1, 5000}, {1, 1, 1, 1, 5000}, {1, 1, 3, 2, 2000}, {3, 2, 2, 2, 2000},
        {2, 1, 2, 3, 0},    {1, 2, 3, 3, 0},    {0, 1, 2, 3, 0},
    };
    for (const Case& c : cases) {
        const SlotPrize prize = PrizeFor(c.s1, c.s2, c.s3);
        EXPECT_EQ(prize.choiceLimit, c.limit) << c.s1 << c.s2 << c.s3;
        EXPECT_EQ(prize.bonus, c.bonus) << c.s1 << c.s2 << c.s3;
    }
    EXPECT_EQ(PrizeFor(2, 2, 2).firstLine, "次から三択になります"_sj);
    EXPECT_EQ(PrizeFor(1, 1, 3).firstLine, "次から四択になります"_sj);
    EXPECT_EQ(PrizeFor(2, 1, 2).secondLine, "次回はうまく止めよう"_sj);
}

TEST(StageVerdictTest, PassMarksAndVerdicts) {
    // Entry 0 is only padding, so that the index is the stage number.
    const int passMarks[] = {0, 6, 6, 6, 7, 7, 7, 8, 8, 9, 10};
    for (int stage = 1; stage <= 10; ++stage) {
        EXPECT_EQ(PassMarkFor(stage), passMarks[stage]) << stage;
    }
    struct Case {
        int correct;
        int passMark;
        Verdict verdict;
    };
    // Against a pass mark of 6, one short is Close, two or three short is Poor, and four short is
    // Hopeless. Reaching the mark exactly already clears the stage.
    const Case cases[] = {
        {6, 6, Verdict::Cleared},  {10, 6, Verdict::Cleared}, {5, 6, Verdict::Close},
        {4, 6, Verdict::Poor},     {3, 6, Verdict::Poor},     {2, 6, Verdict::Hopeless},
        {0, 6, Verdict::Hopeless}, {9, 10, Verdict::Close},   {10, 10, Verdict::Cleared},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeStage(c.correct, c.passMark), c.verdict) << c.correct << "/" << c.passMark;
    }
}

} // namespace
} // namespace dxv

/*
 * Runs the ranking screen on a headless machine and reads back what it drew: text attributes,
 * graphics dots and the dumped text. ShowRanking waits for a key before it returns, so the input
 * script must hold one. The two tests differ in whether a player name is set.
 */
#include <gtest/gtest.h>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/text/text_dump.h"
#include "players/ranking.h"

namespace dxv {
namespace {

class RankingTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(RankingTest, ThePlayerBoxShowsTheDateInWhiteOnItsCyanBody) {
    HeadlessOptions options;
    options.clockStart = {2026, 12, 20, 10, 0, 0};
    test::HeadlessProgram run(folder.Path(), "key SPACE\n", options);
    Program& program = run.GetProgram();
    program.players.PlayerName = "Taro";
    program.players.Score = 4500;
    program.players.Ranking[1] = {"Taro", "   ", "12-20-2026"};
    ShowRanking(program);
    const TextPlane& text = run.GetMachine().Text();
    const GraphicsPlane& graphics = run.GetMachine().Graphics();
    EXPECT_EQ(program.shell.ReturnToMenu, 1);
    EXPECT_EQ(graphics.DotAt(300, 300), 3);
    // Each kanji takes two columns and the blank one, so after a label from column 30 the date
    // starts at 35.
    EXPECT_EQ(text.AttributeAt(15, 35), 7); // the date, after "本日 "
    EXPECT_EQ(text.AttributeAt(15, 30), 6);
    const std::string screen = DumpText(text);
    EXPECT_NE(screen.find("本日 12-20-2026 の"), std::string::npos);
    EXPECT_NE(screen.find(" 4500  点でした"), std::string::npos);
    // A score of blanks counts 0; a blank row shows no number.
    EXPECT_NE(screen.find("第 1 位 氏名 Taro        得点      0  日付 12-20-2026"),
              std::string::npos);
    EXPECT_NE(screen.find("第 2 位 氏名             得点         日付\n"), std::string::npos);
}

TEST_F(RankingTest, WithoutAPlayerThereIsNoLowerBoxAndWaitingKeysAreDiscarded) {
    test::HeadlessProgram run(folder.Path(), "wait 1\nkey SPACE\n");
    Machine& machine = run.GetMachine();
    machine.Keys().Press("x"); // pressed before: must not end the screen
    // The script presses SPACE only after one second; a screen ended by the early "x" would return
    // with less than 1'000'000 microseconds gone.
    const Micros before = machine.Time().Now();
    ShowRanking(run.GetProgram());
    EXPECT_GE(machine.Time().Now() - before, 1'000'000); // it waited for the scripted key
    // The same dot is 3 in the test above, where the player's box covers it.
    EXPECT_EQ(run.GetMachine().Graphics().DotAt(300, 300), 13);
    EXPECT_EQ(DumpText(run.GetMachine().Text()).find("本日"), std::string::npos);
}

} // namespace
} // namespace dxv

/*
 * Plays the player menus from scripted keys and text on a headless machine. Start fills the slots,
 * a flow runs until its script has led it out, and the test then reads the slots, the current
 * player's name and, once, the saved file. The scripts count rows from the top, so they depend on
 * the slots that Start sets.
 */
#include <gtest/gtest.h>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "players/player_flows.h"

namespace dxv {
namespace {

class PlayerFlowsTest : public ::testing::Test {
protected:
    test::TempFolder folder;

    // Puts players in slots 1 and 2 and leaves 3 to 5 free. Index 0 holds no player; the five
    // labels stand for slots 1 to 5.
    Program& Start(test::HeadlessProgram& run) {
        Program& program = run.GetProgram();
        program.shell.SlotLabels = {"1:", "2:", "3:", "4:", "5:"};
        program.players.PlayerSlots = {"", "Taro", "Hanako", "", "", ""};
        return program;
    }
};

// Deleting the current player leaves the name selected: the list of the delete flow made it
// current, and only choosing another row changes that.
TEST_F(PlayerFlowsTest, DeletingAPlayerKeepsTheNameAsTheCurrentPlayer) {
    // RETURN takes the first row, Taro. Once he is deleted, Hanako moves up from slot 2 to slot 1.
    test::HeadlessProgram run(folder.Path(), "key RETURN\ntext y\ntext n\n");
    Program& program = Start(run);
    DeletePlayer(program);
    EXPECT_EQ(program.players.PlayerName, "Taro");
    EXPECT_EQ(program.players.PlayerSlots[1], "Hanako");
    EXPECT_EQ(program.players.PlayerSlots[2], "");
}

TEST_F(PlayerFlowsTest, ChoosingAFreeRowLeavesNoPlayerSelected) {
    // Two steps down from the first row reach row 3, the first free one.
    test::HeadlessProgram run(folder.Path(), "key DOWN\nkey DOWN\nkey RETURN\n");
    Program& program = Start(run);
    // Set beforehand, so that an empty name afterwards shows that the choice cleared it.
    program.players.PlayerName = "Taro";
    SelectPlayer(program);
    EXPECT_EQ(program.players.PlayerName, "");
}

TEST_F(PlayerFlowsTest, ARegisteredPlayerIsNotMadeCurrentAndAStarNameIsRefused) {
    // Row 3 is chosen and confirmed. The name "*" is refused and asked for again, Jiro is
    // accepted, and ESC leaves the flow.
    test::HeadlessProgram run(folder.Path(),
                              "key DOWN\nkey DOWN\nkey RETURN\ntext y\ntext *\nkey RETURN\n"
                              "text Jiro\nkey RETURN\nkey ESC\n");
    Program& program = Start(run);
    RegisterPlayer(program);
    EXPECT_EQ(program.players.PlayerName, "");
    EXPECT_EQ(program.players.PlayerSlots[3], "Jiro");
    EXPECT_EQ(program.shell.ReturnToMenu, 1);
}

TEST_F(PlayerFlowsTest, AnEmptyNameRegistersNothingButTheFileIsWritten) {
    test::HeadlessProgram run(folder.Path(), "key DOWN\nkey DOWN\nkey RETURN\ntext y\nkey RETURN\n"
                                             "key ESC\n");
    Program& program = Start(run);
    RegisterPlayer(program);
    EXPECT_EQ(program.players.PlayerSlots[3], "");
    EXPECT_EQ(folder.Read("QUIZ.SCR").substr(0, 2), ",,");
}

} // namespace
} // namespace dxv

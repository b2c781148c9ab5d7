/*
 * Drives the settings question through a headless program fed by a key and mouse script, then
 * checks the number AskApplyFileSettings returns and what it leaves behind. A table covers the
 * choice itself, run once per script. Two further tests look at the machine afterwards, because
 * what remains on the screen depends on whether a mouse is present.
 */
#include "questions/file_settings_dialog.h"

#include <gtest/gtest.h>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/text/text_dump.h"

namespace dxv {
namespace {

// One run: the input script, whether the machine has a mouse, and the option number expected back,
// 1 or 2.
struct DialogCase {
    const char* script;
    bool mouse;
    int selection;
};

const DialogCase kDialogCases[] = {
    {"key RETURN\n", false, 1},
    {"key RIGHT\nkey RETURN\n", false, 2},
    {"key RIGHT\nkey RIGHT\nkey LEFT\nkey RETURN\n", false, 1},
    // Other keys, cancel included, do nothing.
    {"key ESC\ntext 2\nkey DOWN\nkey RIGHT\nkey RETURN\n", false, 2},
    {"key RIGHT\nkey RETURN\n", true, 2},
    {"mouse 300 150\nmouse 300 150 left\n", true, 2},
    // A left click anywhere confirms what is selected; the pointer off the row changes nothing.
    {"mouse 300 150\nmouse 200 150\nmouse 600 300 left\n", true, 1},
    {"mouse 300 144\nmouse 300 160\nmouse 300 100 left\n", true, 1},
    // A click that changes the selection only redraws it; the next click confirms.
    {"mouse 300 150 left\nmouse 300 150 left\n", true, 2},
    {"mouse 300 150\nmouse 300 150 right\nkey RETURN\n", true, 2},
};

TEST(FileSettingsDialogTest, ChoosesWithArrowsEnterAndTheMouse) {
    for (const DialogCase& c : kDialogCases) {
        // A fresh folder and program for each case keep a selection or pointer position from
        // carrying over into the next script.
        test::TempFolder folder;
        HeadlessOptions options;
        options.mouse = c.mouse;
        test::HeadlessProgram run(folder.Path(), c.script, options);
        EXPECT_EQ(AskApplyFileSettings(run.GetProgram()), c.selection) << c.script;
    }
}

TEST(FileSettingsDialogTest, WithoutAMouseTheDialogStaysOnTheScreen) {
    test::TempFolder folder;
    test::HeadlessProgram run(folder.Path(), "key RIGHT\nkey RETURN\n");
    Machine& machine = run.GetMachine();
    AskApplyFileSettings(run.GetProgram());
    const std::string screen = DumpText(machine.Text());
    EXPECT_NE(screen.find("              データ・ファイルにシステム変更が記述されています\n"
                          "                        設定を変更しますか？\n"),
              std::string::npos);
    EXPECT_NE(screen.find("                   [1. 設定変更 ] [2. 変更なし ]"), std::string::npos);
    // RIGHT moved the selection to option 2, so its area at x 300 is coloured, while option 1 at x
    // 200 has gone back to colour 0.
    EXPECT_EQ(machine.Graphics().DotAt(300, 150), 3);
    EXPECT_EQ(machine.Graphics().DotAt(200, 150), 0);
}

TEST(FileSettingsDialogTest, WithAMouseItStartsOnOptionOneAndClearsTheScreenAfter) {
    test::TempFolder folder;
    HeadlessOptions options;
    options.mouse = true;
    test::HeadlessProgram run(folder.Path(), "key RETURN\n", options);
    Machine& machine = run.GetMachine();
    EXPECT_EQ(AskApplyFileSettings(run.GetProgram()), 1);
    // The pointer has been placed at the edge of option 1's area. Pointer and text must both be
    // gone once the dialog returns.
    EXPECT_EQ(machine.Mouse().X(), 160);
    EXPECT_EQ(machine.Mouse().Y(), 144);
    EXPECT_FALSE(machine.Mouse().PointerShown());
    EXPECT_EQ(DumpText(machine.Text()).find("設定"), std::string::npos);
}

} // namespace
} // namespace dxv

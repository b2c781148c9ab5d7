/*
 * Runs the message, delay and window routines on a headless machine whose keys and mouse come from
 * a short script or are pressed directly by the test. Time is read from the machine's own clock
 * before and after a call, so waits are measured in its microseconds. Results are read back from
 * the text screen, the graphics plane and the program's ErrorFlag, which tells a key from a click
 * after a wait.
 */
#include <gtest/gtest.h>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"
#include "ui/windows.h"

namespace dxv {
namespace {

using namespace literals;

HeadlessOptions WithMouse() {
    HeadlessOptions options;
    options.mouse = true;
    return options;
}

class MessageTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(MessageTest, WithoutWaitPrintsBothLinesAndLeavesErrorFlag) {
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();
    program.shell.ErrorFlag = 62;
    // Row, column and attribute come before each text; the last four numbers are the prompt's row,
    // column and attribute and then the wait switch, here 0.
    ShowMessage(program, 5, 26, 7, "first", 6, 26, 6, "second", 0, 0, 0, 0);
    EXPECT_EQ(program.shell.ErrorFlag, 62);
    const std::string screen = DumpText(run.GetMachine().Text());
    EXPECT_NE(screen.find("first"), std::string::npos);
    EXPECT_NE(screen.find("second"), std::string::npos);
    EXPECT_EQ(run.GetMachine().Text().AttributeAt(6, 26), 6);
}

TEST_F(MessageTest, AKeyEndsTheWaitAndClearsErrorFlagEvenWithoutAMouse) {
    test::HeadlessProgram run(folder.Path(), "key SPACE\n");
    Program& program = run.GetProgram();
    ShowMessage(program, 17, 25, 7, "x", 18, 25, 7, "", 19, 26, 22, 1);
    EXPECT_EQ(program.shell.ErrorFlag, 0);
    const std::string screen = DumpText(run.GetMachine().Text());
    EXPECT_NE(screen.find("何かキーを押して下さい"), std::string::npos);
    EXPECT_EQ(run.GetMachine().Text().AttributeAt(19, 26), 22);
}

TEST_F(MessageTest, AKeyPressedBeforeTheWaitEndsItAtOnce) {
    test::HeadlessProgram run(folder.Path(), "");
    Machine& machine = run.GetMachine();
    // Queued before the call: the wait has to accept a key that is already there, and use it up,
    // as the empty queue shows at the end.
    machine.Keys().Press("y");
    const Micros before = machine.Time().Now();
    ShowMessage(run.GetProgram(), 1, 1, 7, "", 2, 1, 7, "", 3, 1, 7, 1);
    EXPECT_LT(machine.Time().Now() - before, 100'000);
    EXPECT_FALSE(machine.Keys().HasKey());
}

TEST_F(MessageTest, AClickEndsTheWaitAfterHalfASecondWithThePointerHidden) {
    test::HeadlessProgram run(folder.Path(), "mouse 100 100 left\n", WithMouse());
    Program& program = run.GetProgram();
    Machine& machine = run.GetMachine();
    machine.Mouse().ShowPointer();
    // The program keeps its own flag beside the device's state, so both are set to say that the
    // pointer is visible.
    program.mouse.PointerShown = -1;
    program.shell.ErrorFlag = 64;
    const Micros before = machine.Time().Now();
    ShowMessage(program, 1, 1, 7, "", 2, 1, 7, "", 3, 1, 7, 1);
    EXPECT_GE(machine.Time().Now() - before, 500'000);
    // A key would have set this to 0; a click leaves the 64 from before.
    EXPECT_EQ(program.shell.ErrorFlag, 64);
    EXPECT_FALSE(machine.Mouse().PointerShown());
}

TEST_F(MessageTest, DelayLetsItsTimePassAndKeepsKeysQueued) {
    test::HeadlessProgram run(folder.Path(), "");
    Machine& machine = run.GetMachine();
    machine.Keys().Press("a");
    const Micros before = machine.Time().Now();
    Delay(run.GetProgram(), 0.25);
    // The argument is in seconds and the clock in microseconds, so 0.25 must add exactly 250'000,
    // and the 0 below adds nothing.
    EXPECT_EQ(machine.Time().Now() - before, 250'000);
    Delay(run.GetProgram(), 0);
    EXPECT_EQ(machine.Time().Now() - before, 250'000);
    EXPECT_TRUE(machine.Keys().HasKey());
}

TEST_F(MessageTest, FramedWindowDrawsShadowBodyAndBorder) {
    test::HeadlessProgram run(folder.Path(), "");
    DrawFramedWindow(run.GetProgram(), 24, 26, 5, 6, 13, 5, 2, 7);
    const GraphicsPlane& g = run.GetMachine().Graphics();
    // Text cells are 8 dots wide and 16 high. The outline is checked at (183, 60) and the shadow's
    // last dot at (401, 101); one dot further right, 402, is background 13 again.
    EXPECT_EQ(g.DotAt(0, 0), 13);
    EXPECT_EQ(g.DotAt(24 * 8 - 9, 5 * 16 - 20), 7);       // the body's outline
    EXPECT_EQ(g.DotAt(24 * 8, 5 * 16), 2);                // inside the body
    EXPECT_EQ(g.DotAt((24 + 26) * 8 + 1, 6 * 16 + 5), 5); // the shadow's far corner
    EXPECT_EQ(g.DotAt((24 + 26) * 8 + 2, 6 * 16 + 5), 13);
}

} // namespace
} // namespace dxv

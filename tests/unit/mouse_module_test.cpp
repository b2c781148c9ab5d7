/*
 * Drives the program's mouse operations against a machine whose mouse driver can be switched in,
 * and checks both their results and how often they call the driver. The operations take the row
 * before the column, while the machine's MoveTo takes x first. Yes and no come back as -1 and 0.
 */
#include <gtest/gtest.h>

#include "mouse/mouse.h"
#include "program/program.h"

namespace dxv {
namespace {

class MouseModuleTest : public ::testing::Test {
protected:
    // The program works on this machine, so the machine must be declared, and so built, first.
    Machine machine{MakeVirtualClock({}), DosPaths(".")};
    Program program{machine};
};

TEST_F(MouseModuleTest, WithoutADriverEveryOperationRaises68AndCallsNothing) {
    EXPECT_EQ(MousePresent(program), 0);
    EXPECT_EQ(MousePresent(program), 0); // probes again, finds none again
    int y = 7;
    int x = 7;
    int left = 0;
    int right = 0;
    // Counted after the two probes, so only calls made by the operations themselves would show.
    const auto calls = machine.Mouse().DriverCalls();
    for (auto operation : std::initializer_list<std::function<void()>>{
             [&] { MouseReset(program); },
             [&] { ShowPointer(program); },
             [&] { HidePointer(program); },
             [&] { SetPointerPos(program, 1, 2); },
             [&] { ReadMouse(program, y, x, left, right); },
             [&] { SetPointerRange(program, 0, 0, 399, 639); },
             [&] { InitPointer(program, 1); },
         }) {
        // Cleared each time, so that every operation has to raise the error itself.
        program.shell.ErrorFlag = 0;
        program.Trap(operation);
        EXPECT_EQ(program.shell.ErrorFlag, 68);
    }
    EXPECT_EQ(machine.Mouse().DriverCalls(), calls);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(left, 0);
}

TEST_F(MouseModuleTest, PresenceIsCachedOnceFound) {
    machine.Mouse().SetInstalled(true);
    EXPECT_EQ(MousePresent(program), -1);
    const auto calls = machine.Mouse().DriverCalls();
    EXPECT_EQ(MousePresent(program), -1);
    EXPECT_EQ(machine.Mouse().DriverCalls(), calls);
}

TEST_F(MouseModuleTest, PointerIsSwitchedOnlyWhenItsStateChanges) {
    machine.Mouse().SetInstalled(true);
    MousePresent(program);
    const auto calls = machine.Mouse().DriverCalls();
    ShowPointer(program);
    ShowPointer(program);
    EXPECT_EQ(machine.Mouse().DriverCalls(), calls + 1);
    EXPECT_TRUE(machine.Mouse().PointerShown());
    HidePointer(program);
    HidePointer(program);
    EXPECT_EQ(machine.Mouse().DriverCalls(), calls + 2);
    EXPECT_FALSE(machine.Mouse().PointerShown());
}

TEST_F(MouseModuleTest, ReadsPositionAndBothButtons) {
    machine.Mouse().SetInstalled(true);
    // Works without a MousePresent call before it. The order is top, left, bottom, right.
    SetPointerRange(program, 0, 0, 399, 639);
    machine.Mouse().MoveTo(639, 399);
    machine.Mouse().Click(true, true);
    int y = 0;
    int x = 0;
    int left = 0;
    int right = 0;
    ReadMouse(program, y, x, left, right);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 399);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, -1);
}

TEST_F(MouseModuleTest, RangeConfinesThePointerYBeforeX) {
    machine.Mouse().SetInstalled(true);
    // Rows 100 to 150, and x pinned to 200: a move to x 0, y 399 ends at (200, 150).
    SetPointerRange(program, 100, 200, 150, 200);
    machine.Mouse().MoveTo(0, 399);
    EXPECT_EQ(machine.Mouse().X(), 200);
    EXPECT_EQ(machine.Mouse().Y(), 150);
    SetPointerPos(program, 120, 640);
    EXPECT_EQ(machine.Mouse().X(), 200);
    EXPECT_EQ(machine.Mouse().Y(), 120);
}

} // namespace
} // namespace dxv

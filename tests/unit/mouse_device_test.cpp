// The machine's mouse as the old driver counted it: buttons as they are at the read, a quick
// tap between two reads seen once, and a pointer that moves by the mouse's motion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/mouse_device.h"

namespace dxv {
namespace {

constexpr Micros kMs = 1000;

// One step of a button's story: at `at` ms the left (or the right) button goes down, goes up,
// or the buttons are read.
struct Step {
    enum Kind { Down, Up, RightDown, RightUp, Read } kind;
    Micros at;
    bool readsDown = false;      // for Read: the left button
    bool readsRightDown = false; // for Read
};

struct ButtonCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class MouseButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MouseButtons, ReadAsTheOldDriverCountedThem) {
    MouseDevice mouse(true);
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Down:
            mouse.Press(MouseButton::Left, step.at * kMs);
            break;
        case Step::Up:
            mouse.Release(MouseButton::Left);
            break;
        case Step::RightDown:
            mouse.Press(MouseButton::Right, step.at * kMs);
            break;
        case Step::RightUp:
            mouse.Release(MouseButton::Right);
            break;
        case Step::Read: {
            const MouseReading reading = mouse.Read(step.at * kMs);
            EXPECT_EQ(reading.left, step.readsDown) << "read at " << step.at << " ms";
            EXPECT_EQ(reading.right, step.readsRightDown) << "read at " << step.at << " ms";
            break;
        }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stories, MouseButtons,
    ::testing::Values(
        ButtonCase{"HeldReadsDownUntilReleased",
                   {{Step::Read, 0},
                    {Step::Down, 10},
                    {Step::Read, 20, true},
                    {Step::Read, 900, true},
                    {Step::Up, 950},
                    {Step::Read, 960}}},
        // A click during an animation or a wait: the next read comes long after it.
        ButtonCase{"ClickLongBeforeTheReadIsNotSeen",
                   {{Step::Down, 1000}, {Step::Up, 1080}, {Step::Read, 4000}}},
        ButtonCase{"TapBetweenTwoReadsIsSeenOnce",
                   {{Step::Read, 0},
                    {Step::Down, 10},
                    {Step::Up, 40},
                    {Step::Read, 60, true},
                    {Step::Read, 70}}},
        // The other button pressed after the tap leaves the tap to be seen.
        ButtonCase{"TapThenTheOtherButtonBeforeTheReadAreBothSeen",
                   {{Step::Read, 0},
                    {Step::Down, 10},
                    {Step::Up, 30},
                    {Step::RightDown, 40},
                    {Step::Read, 60, true, true},
                    {Step::RightUp, 70},
                    {Step::Read, 80}}},
        ButtonCase{"TapPressedMoreThan100MsBeforeTheReadIsNotSeen",
                   {{Step::Read, 0}, {Step::Down, 10}, {Step::Up, 40}, {Step::Read, 111}}},
        // Seen while held; its release afterwards is no second click.
        ButtonCase{"ReleaseOfAButtonAlreadySeenIsNoTap",
                   {{Step::Down, 0}, {Step::Read, 10, true}, {Step::Up, 20}, {Step::Read, 30}}}),
    [](const ::testing::TestParamInfo<ButtonCase>& testParam) {
        return std::string(testParam.param.name);
    });

TEST(MouseDevice, ScriptClickReadsDownAtTheNextReadOnlyHoweverLate) {
    MouseDevice mouse(true);
    mouse.Click(false, true);
    EXPECT_TRUE(mouse.ClickPending());
    const MouseReading first = mouse.Read(60 * kMicrosPerSecond);
    EXPECT_FALSE(first.left);
    EXPECT_TRUE(first.right);
    EXPECT_FALSE(mouse.Read(60 * kMicrosPerSecond).right);
    EXPECT_FALSE(mouse.ClickPending());
}

TEST(MouseDevice, BothButtonsTappedReadDownTogether) {
    MouseDevice mouse(true);
    mouse.Press(MouseButton::Left, 0);
    mouse.Press(MouseButton::Right, 0);
    mouse.Release(MouseButton::Left);
    mouse.Release(MouseButton::Right);
    EXPECT_TRUE(mouse.ClickPending());
    const MouseReading reading = mouse.Read(50 * kMs);
    EXPECT_TRUE(reading.left);
    EXPECT_TRUE(reading.right);
}

TEST(MouseDevice, PointerMovesByMotionHeldInsideTheRange) {
    MouseDevice mouse(true);
    mouse.SetRangeX(168, 168);
    mouse.SetRangeY(112, 224);
    mouse.SetPosition(168, 160);
    mouse.MoveBy(5, 16); // the x is held by the range
    EXPECT_EQ(mouse.X(), 168);
    EXPECT_EQ(mouse.Y(), 176);
    mouse.MoveBy(0, 500); // far past the bottom: held there, not wrapped or lost
    EXPECT_EQ(mouse.Y(), 224);
    mouse.MoveBy(0, -16); // and back by the motion alone
    EXPECT_EQ(mouse.Y(), 208);
}

// A pointer the frontend cannot move reports its place: the program's pointer is there, held
// inside the range, and a placement holds only until the next report, even one from the place
// reported before it.
TEST(MouseDevice, PointerReportedByItsPlaceIsThereHeldInsideTheRange) {
    MouseDevice mouse(true);
    mouse.SetRangeX(168, 168);
    mouse.SetRangeY(176, 240);
    mouse.MoveTo(400, 216);
    EXPECT_EQ(mouse.X(), 168);
    EXPECT_EQ(mouse.Y(), 216);
    mouse.SetPosition(168, 176);
    EXPECT_EQ(mouse.Y(), 176);
    mouse.MoveTo(400, 216);
    EXPECT_EQ(mouse.Y(), 216);
    mouse.MoveTo(400, 300); // below the range: held on its last row
    EXPECT_EQ(mouse.Y(), 240);
}

// A press reported by its place is a click where the player's pointer is: at a place the
// program has not seen the pointer at, the first read sees the pointer there with the button
// up and the next one the click, as after a move and then a click.
TEST(MouseDevice, PressAtAPlaceTheProgramHasNotSeenIsReadAfterThePointer) {
    struct Case {
        const char* name;
        bool placedAfterTheRead; // the program put its pointer at (168, 160) after reading it
        int motionY;             // a report of the place with no button before the press, or -1
        int pressY;
        bool readFirst; // the first read after the press sees the button down
    };
    const Case cases[] = {
        {"where the program read it last", false, -1, 200, true},
        {"where a placement put it after the read", true, -1, 160, true},
        {"where it rested while the program placed its own elsewhere", true, -1, 200, false},
        {"on a row reached in the same moment", false, 232, 232, false},
        {"another row than the last read's", false, -1, 232, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseDevice mouse(true);
        mouse.MoveTo(168, 200);
        mouse.Read(0);
        if (c.placedAfterTheRead) {
            mouse.SetPosition(168, 160);
        }
        if (c.motionY >= 0) {
            mouse.MoveTo(168, c.motionY);
        }
        mouse.PressAt(168, c.pressY, MouseButton::Left, 10 * kMs);
        mouse.Release(MouseButton::Left);
        EXPECT_TRUE(mouse.ClickPending());
        const MouseReading first = mouse.Read(20 * kMs);
        EXPECT_EQ(first.y, c.pressY);
        EXPECT_EQ(first.left, c.readFirst);
        const MouseReading second = mouse.Read(30 * kMs);
        EXPECT_EQ(second.left, !c.readFirst) << "the click is read once";
        EXPECT_FALSE(mouse.Read(40 * kMs).left);
    }
}

TEST(MouseDevice, ProgramPlacementsAreCounted) {
    MouseDevice mouse(true);
    const std::uint64_t before = mouse.Placements();
    mouse.SetPosition(10, 20);
    mouse.Reset();
    mouse.MoveBy(3, 3);
    mouse.MoveTo(0, 0);
    mouse.SetRangeX(100, 200); // clamps, but places nothing
    EXPECT_EQ(mouse.Placements(), before + 2);
    EXPECT_EQ(mouse.X(), 100);
}

} // namespace
} // namespace dxv

// When a frontend draws: a change, a phase of blinking text or of the visible cursor, an
// overlay; and a still screen names the next phase change as the time to wake.
#include "platform/frontend/frame_schedule.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace dxv {
namespace {

constexpr Micros kFrame = 16'000;

class FrameScheduleTest : public ::testing::Test {
protected:
    FrameScheduleTest() {
        machine_.Text().SetCursorVisible(false);
        schedule_.SetFrameInterval(kFrame);
        Show(0);
    }
    void Show(Micros now) { schedule_.Shown(machine_, now, FrameSchedule::PhasesAt(now)); }

    Machine machine_{MakeVirtualClock({}), DosPaths(".")};
    FrameSchedule schedule_;
};

TEST_F(FrameScheduleTest, AStillScreenWakesOnlyAtTheNextBlinkPhase) {
    EXPECT_FALSE(schedule_.Wanted(machine_, 1'000));
    EXPECT_EQ(schedule_.Wait(machine_, 1'000), FrameSchedule::kBlinkHalfPeriod - 1'000);
    // Nothing blinks: the new phase looks the same and needs no frame.
    EXPECT_FALSE(schedule_.Wanted(machine_, FrameSchedule::kBlinkHalfPeriod));
}

TEST_F(FrameScheduleTest, BlinkingTextAndTheCursorChangePhase) {
    machine_.Text().SetColour(7 + colour::kBlink);
    machine_.Text().Print("A");
    Show(0);
    EXPECT_FALSE(schedule_.Wanted(machine_, FrameSchedule::kBlinkHalfPeriod - 1));
    EXPECT_TRUE(schedule_.Wanted(machine_, FrameSchedule::kBlinkHalfPeriod));

    machine_.Text().SetCursorVisible(true);
    Show(0);
    EXPECT_EQ(schedule_.Wait(machine_, 0), FrameSchedule::kCursorHalfPeriod);
    EXPECT_TRUE(schedule_.Wanted(machine_, FrameSchedule::kCursorHalfPeriod));
}

TEST_F(FrameScheduleTest, AChangeIsDrawnAtMostOnceAFrame) {
    const struct {
        const char* name;
        void (*change)(Machine&, FrameSchedule&);
    } cases[] = {
        {"text", [](Machine& machine, FrameSchedule&) { machine.Text().Print("x"); }},
        {"overlay", [](Machine&, FrameSchedule& schedule) { schedule.OverlayChanged(); }},
        {"invalidated", [](Machine&, FrameSchedule& schedule) { schedule.Invalidate(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(100'000);
        c.change(machine_, schedule_);
        EXPECT_FALSE(schedule_.Due(machine_, 100'000 + kFrame - 1));
        EXPECT_EQ(schedule_.Wait(machine_, 100'000 + 1'000), kFrame - 1'000);
        EXPECT_TRUE(schedule_.Due(machine_, 100'000 + kFrame));
    }
}

} // namespace
} // namespace dxv

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace dxv {
namespace {

using namespace literals;

class MachineTest : public ::testing::Test {
protected:
    Machine machine{MakeVirtualClock({}), DosPaths(".")};
    void Type(std::initializer_list<std::string> keys) {
        for (const std::string& key : keys) {
            machine.Keys().Press(key);
        }
    }
};

TEST_F(MachineTest, LineInputRubsOutWholeCharactersAndEndsOnReturn) {
    Type({"a", "あ"_sj, keys::kBackspace, "b", keys::kLeft, keys::kReturn});
    machine.Text().Locate(10, 1);
    EXPECT_EQ(machine.LineInput("Name", {.questionMark = true}), "ab");
    EXPECT_EQ(machine.Text().CodeAt(10, 1), 'N');
    EXPECT_EQ(machine.Text().CodeAt(10, 5), '?');
    EXPECT_EQ(machine.Text().CodeAt(10, 8), 'b');
    EXPECT_EQ(machine.Text().CodeAt(10, 9), ' ');
    EXPECT_EQ(machine.Text().Row(), 11);
}

TEST_F(MachineTest, MaskedLineInputShowsAStarPerCharacter) {
    Type({"p", "w", "漢"_sj, keys::kReturn});
    machine.Text().Locate(1, 1);
    EXPECT_EQ(machine.LineInput("", {.masked = true}), "pw" + "漢"_sj);
    EXPECT_EQ(machine.Text().CodeAt(1, 1), '*');
    EXPECT_EQ(machine.Text().CodeAt(1, 3), '*');
    EXPECT_EQ(machine.Text().CodeAt(1, 4), ' ');
}

TEST_F(MachineTest, HelpTrapRunsOnlyWhileOnAndWaitsWhileHeld) {
    int runs = 0;
    machine.Keys().SetHelpHandler([&] { ++runs; });
    machine.Keys().PressHelp(); // trap off: dropped
    machine.InKey();
    EXPECT_EQ(runs, 0);
    machine.Keys().SetHelpTrap(TrapState::Held);
    machine.Keys().PressHelp();
    machine.Delay(0.1);
    EXPECT_EQ(runs, 0);
    machine.Keys().SetHelpTrap(TrapState::On);
    machine.Delay(0);
    EXPECT_EQ(runs, 1);
    machine.InKey();
    EXPECT_EQ(runs, 1);
}

TEST_F(MachineTest, WaitForKeyEndsOnAKeyAndLeavesItQueued) {
    const Micros start = machine.Time().Now();
    EXPECT_FALSE(machine.WaitForKey(2));
    EXPECT_GE(machine.Time().Now() - start, 2'000'000);
    machine.Keys().Press("k");
    EXPECT_TRUE(machine.WaitForKey(7));
    EXPECT_EQ(machine.InKey(), "k");
}

TEST_F(MachineTest, TimerEventRunsEveryIntervalWhileOn) {
    int ticks = 0;
    machine.SetTimerEvent(1, [&] { ++ticks; });
    machine.Delay(3);
    EXPECT_EQ(ticks, 0);
    machine.SetTimerTrap(TrapState::On);
    for (int i = 0; i < 30; ++i) {
        machine.Delay(0.1);
    }
    EXPECT_EQ(ticks, 3);
    machine.SetTimerTrap(TrapState::Off);
    machine.Delay(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(MachineTest, ForegroundTunesTakeTheirTimeAndBackgroundOnesDoNot) {
    std::vector<std::string> log;
    machine.SetEventLog([&](const std::string& line) { log.push_back(line); });
    const Micros start = machine.Time().Now();
    machine.PlayTune("T120L4C");
    EXPECT_EQ(machine.Time().Now() - start, 500'000);
    machine.PlayTune("MBC");
    EXPECT_EQ(machine.Time().Now() - start, 500'000);
    machine.Tone(400, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"tune T120L4C", "tune MBC", "tone 400 1"}));
    EXPECT_THROW(machine.PlayTune("X"), BasicError);
}

TEST_F(MachineTest, RandomRepeatsAfterTheSameSeed) {
    machine.Randomize(42);
    const double first = machine.Random();
    const double second = machine.Random();
    machine.Randomize(42);
    EXPECT_EQ(machine.Random(), first);
    EXPECT_EQ(machine.Random(), second);
    for (int i = 0; i < 1000; ++i) {
        const double r = machine.Random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST_F(MachineTest, TimeAndDateStrings) {
    Machine clocked(MakeVirtualClock({2026, 12, 31, 23, 59, 58}), DosPaths("."));
    EXPECT_EQ(clocked.TimeText(), "23:59:58");
    clocked.Delay(3);
    EXPECT_EQ(clocked.TimeText(), "00:00:01");
    EXPECT_EQ(clocked.DateText(), "01-01-2027");
}

} // namespace
} // namespace dxv

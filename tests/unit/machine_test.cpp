#include <gtest/gtest.h>

#include <deque>

#include "platform/error.h"
#include "platform/frontend/frontend.h"
#include "platform/machine.h"
#include "platform/sjis.h"
#include "../support/temp_folder.h"

namespace dxv {
namespace {

using namespace literals;

// Types one key at each keyboard read, as a person would (the keyboard buffer holds only a
// few).
struct KeyFeeder : Frontend {
    std::deque<std::string> keys;
    void OnInputRead(Machine& machine, bool) override {
        if (!keys.empty() && !machine.Keys().HasKey()) {
            machine.Keys().Press(keys.front());
            keys.pop_front();
        }
    }
    void WaitUntil(Machine& machine, Micros deadline) override {
        machine.Time().Advance(deadline - machine.Time().Now());
    }
};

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

// BS rubs out the character typed last wherever its echo landed: on the next row after a
// wrap, or a row higher after the window scrolled.
TEST_F(MachineTest, LineInputRubsOutAfterAWrapOrAScroll) {
    struct Case {
        const char* what;
        int row;
        int typed;     // characters typed after the 19-column prompt
        int rubbedOut; // BS pressed after them
        int lastRow;   // where the last character left stands
        int lastColumn;
    };
    const Case cases[] = {
        {"wrap, one BS", 10, 62, 1, 10, 80},
        {"wrap, two BS", 10, 62, 2, 10, 79},
        {"two wraps, back over both", 10, 150, 90, 10, 79},
        // The line end after RETURN scrolls once more from the bottom row.
        {"scrolled at the bottom", 25, 62, 1, 23, 80},
        {"scrolled, back to the first row", 25, 70, 61, 24, 28},
    };
    KeyFeeder feeder;
    machine.AttachFrontend(&feeder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.Text().ClearScreen();
        std::string typed;
        for (int i = 0; i < c.typed; ++i) {
            typed += static_cast<char>('a' + i % 26);
            feeder.keys.push_back(typed.substr(typed.size() - 1));
        }
        feeder.keys.insert(feeder.keys.end(), static_cast<std::size_t>(c.rubbedOut),
                           keys::kBackspace);
        feeder.keys.push_back(keys::kReturn);
        machine.Text().Locate(c.row, 1);
        const std::string prompt(19, '>');
        typed.resize(static_cast<std::size_t>(c.typed - c.rubbedOut));
        EXPECT_EQ(machine.LineInput(prompt), typed);
        EXPECT_EQ(machine.Text().CodeAt(c.lastRow, c.lastColumn), typed.back());
        // Nothing rubbed out is left on the screen after it.
        const int next = c.lastColumn == 80 ? 1 : c.lastColumn + 1;
        const int nextRow = c.lastColumn == 80 ? c.lastRow + 1 : c.lastRow;
        EXPECT_EQ(machine.Text().CodeAt(nextRow, next), ' ');
    }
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

// A wait runs the timer handler at every interval inside it, each counted from when it was
// due: one long wait or many short ones.
TEST_F(MachineTest, TimerKeepsItsIntervalThroughLongWaits) {
    struct Case {
        const char* what;
        int waits;
        double seconds;
        int ticks;
    };
    const Case cases[] = {
        {"one long wait", 1, 5, 5},
        {"fifty short waits", 50, 0.1, 5},
        {"waits that straddle the intervals", 4, 0.7, 2},
        {"a wait shorter than the interval", 1, 0.9, 0},
    };
    for (const Case& c : cases) {
        int ticks = 0;
        machine.SetTimerEvent(1, [&] { ++ticks; });
        machine.SetTimerTrap(TrapState::On);
        for (int i = 0; i < c.waits; ++i) {
            machine.Delay(c.seconds);
        }
        machine.SetTimerTrap(TrapState::Off);
        EXPECT_EQ(ticks, c.ticks) << c.what;
    }
}

// What an idle read may sleep until: only the machine's own changes bound it.
TEST_F(MachineTest, NextChangeIsTheTimerTheKeyWaitOrTheNextSecondWatched) {
    constexpr Micros kHour = 3'600 * kMicrosPerSecond;
    EXPECT_GE(machine.NextChange() - machine.Time().Now(), kHour);

    machine.Delay(0.25);
    machine.TimeText();
    EXPECT_EQ(machine.NextChange(), 1'002'000); // just past the next second
    machine.Delay(2);
    EXPECT_EQ(machine.NextChange(), 3'002'000); // read 2 s ago: still watched
    machine.Delay(0.5);
    EXPECT_GE(machine.NextChange() - machine.Time().Now(), kHour);

    machine.SetTimerEvent(1, [] {});
    machine.SetTimerTrap(TrapState::On);
    EXPECT_EQ(machine.NextChange(), machine.Time().Now() + kMicrosPerSecond);
    machine.SetTimerTrap(TrapState::Off);

    struct Recorder : KeyFeeder {
        std::vector<Micros> seen; // at the reads before the wait's end
        void OnInputRead(Machine& machine, bool idle) override {
            if (machine.NextChange() - machine.Time().Now() < kMicrosPerSecond * 3'600) {
                seen.push_back(machine.NextChange());
            }
            KeyFeeder::OnInputRead(machine, idle);
        }
    } recorder;
    machine.AttachFrontend(&recorder);
    const Micros end = machine.Time().Now() + 1'500'000;
    EXPECT_FALSE(machine.WaitForKey(1.5));
    EXPECT_EQ(machine.Time().Now(), end);
    ASSERT_GE(recorder.seen.size(), 2U);
    for (const Micros next : recorder.seen) {
        EXPECT_EQ(next, end);
    }
    machine.AttachFrontend(nullptr);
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

// Files still open at the end are written then. One that cannot be keeps what stood under its
// name, the others are written all the same, and the run fails instead of crashing.
TEST(MachineShutdownTest, AFileThatCannotBeWrittenAtTheEndFailsTheRun) {
    test::TempFolder folder;
    Machine machine{MakeVirtualClock({}), DosPaths(folder.Path())};
    machine.Files().Open(1, "LOST.TXT", FileMode::Output);
    machine.Files().Write(1, "new");
    machine.Files().Open(2, "KEPT.TXT", FileMode::Output);
    machine.Files().Write(2, "kept");
    folder.MakeFolder("LOST.TXT"); // a folder in its place cannot be replaced by a file
    folder.Write("LOST.TXT/OLD", "old");

    EXPECT_EQ(machine.Shutdown(0), 1);
    EXPECT_EQ(folder.Read("LOST.TXT/OLD"), "old");
    EXPECT_EQ(folder.Read("KEPT.TXT"), "kept");
}

} // namespace
} // namespace dxv

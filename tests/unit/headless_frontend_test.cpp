/*
 * Runs a machine on a headless script and checks when keys, waits, clicks and snaps take effect,
 * and with which status a run ends. Control stays with the test: it calls InKey or Delay, and
 * script events happen inside those calls. The end of a run arrives as a ProgramEnd exception
 * carrying the status, so the tests catch it or expect it. Snaps and screens go to a temporary
 * folder that each test has to itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/file_tree.h"
#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/error.h"
#include "platform/files/host_file.h"
#include "ui/windows.h"

namespace dxv {
namespace {

class HeadlessFrontendTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    // Only joins the name to the folder; nothing is created, so a test can still check that a file
    // does not exist.
    std::filesystem::path Out(const char* name) const {
        return std::filesystem::path(folder.Path()) / name;
    }
};

TEST_F(HeadlessFrontendTest, EventsComeOneAtATimeAtLeastATenthOfASecondApart) {
    test::HeadlessProgram run(folder.Path(), "text abc\n");
    Machine& machine = run.GetMachine();
    std::vector<Micros> times;
    while (times.size() < 3) {
        // An empty InKey means the next event is not due yet, so the loop polls until three keys
        // have come and notes the time of each.
        if (!machine.InKey().empty()) {
            times.push_back(machine.Time().Now());
            EXPECT_FALSE(machine.Keys().HasKey());
        }
    }
    EXPECT_GE(times[1] - times[0], 100'000);
    EXPECT_GE(times[2] - times[1], 100'000);
    EXPECT_THROW(machine.InKey(), ProgramEnd); // the script is used up
}

TEST_F(HeadlessFrontendTest, WaitHoldsTheNextEventBack) {
    test::HeadlessProgram run(folder.Path(), "key SPACE\nwait 5\nkey SPACE\n");
    Machine& machine = run.GetMachine();
    while (machine.InKey().empty()) {
    }
    // Taken right after the first key, so the difference below covers the scripted wait: 5 seconds
    // are 5'000'000 microseconds.
    const Micros first = machine.Time().Now();
    while (machine.InKey().empty()) {
    }
    EXPECT_GE(machine.Time().Now() - first, 5'000'000);
}

TEST_F(HeadlessFrontendTest, TimedSnapCatchesWhatAPauseShows) {
    const std::string script = "snap " + Out("during.txt").string() + " 1\n";
    test::HeadlessProgram run(folder.Path(), script);
    Machine& machine = run.GetMachine();
    machine.Text().Print("shown during the pause");
    // The snap is due at second 1, inside this pause of 2. The screen is cleared afterwards, so
    // the text can only be in the file if the snap was taken during the pause.
    machine.Delay(2);
    machine.Text().ClearScreen();
    EXPECT_NE(test::ReadFile(Out("during.txt")).find("shown during the pause"), std::string::npos);
}

TEST_F(HeadlessFrontendTest, UntimedSnapWaitsForTheNextInputRead) {
    const std::string script = "key SPACE\nsnap " + Out("after.txt").string() + "\n";
    test::HeadlessProgram run(folder.Path(), script);
    Machine& machine = run.GetMachine();
    while (machine.InKey().empty()) {
    }
    machine.Text().Print("drawn after the key");
    // Printing alone does not take the snap. The next InKey does, before it ends the run on the
    // used-up script.
    EXPECT_FALSE(std::filesystem::exists(Out("after.txt")));
    EXPECT_THROW(machine.InKey(), ProgramEnd);
    EXPECT_NE(test::ReadFile(Out("after.txt")).find("drawn after the key"), std::string::npos);
}

TEST_F(HeadlessFrontendTest, ARunThatNeverReadsTheScriptEndsAfter24Hours) {
    test::HeadlessProgram run(folder.Path(), "key SPACE\n");
    try {
        for (;;) {
            // No input is read here, so the key is never consumed; 24 passes of 3600 seconds make
            // the 24 hours.
            run.GetMachine().Delay(3600);
        }
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, HeadlessFrontend::kOverTimeStatus);
    }
}

// What the runner cannot honour ends the run with status 2: a screen it cannot write, found
// out before the run starts (and nothing left in its place), a snap it cannot write, and a
// screen that can no longer be written at the end.
TEST_F(HeadlessFrontendTest, UnwritableScreenOrSnapEndsWithStatusTwo) {
    const std::string missing = Out("missing").string();
    Machine machine(MakeRealClock(), DosPaths(folder.Path()));
    HeadlessOptions options;
    options.script.screenPath = missing + "/screen.txt";
    std::string error;
    EXPECT_EQ(HeadlessFrontend::Start(machine, options, error), nullptr);
    EXPECT_NE(error.find(options.script.screenPath), std::string::npos);
    options.script.screenPath = Out("screen.txt").string();
    ASSERT_NE(HeadlessFrontend::Start(machine, options, error), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Out("screen.txt")));

    test::HeadlessProgram snapRun(folder.Path(), "snap " + missing + "/snap.txt\n");
    try {
        snapRun.GetMachine().InKey();
        // Without this a call that returns normally would skip the catch block and the test would
        // pass.
        ADD_FAILURE() << "the run went on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 2);
    }

    // The folder exists while the run starts, so the early check of the screen path passes.
    // Removing it afterwards makes the write fail only at Shutdown, which turns status 0 into 2.
    // The remove also needs the folder to be empty.
    std::filesystem::create_directory(missing);
    options.script.screenPath = missing + "/screen.txt";
    test::HeadlessProgram screenRun(folder.Path(), "", options);
    std::filesystem::remove(missing);
    EXPECT_EQ(screenRun.GetMachine().Shutdown(0), 2);
}

// The input script is read under the game's whole-file bound: a script at the bound is taken,
// one byte more or a device that never ends is refused with a message that names the bound.
TEST_F(HeadlessFrontendTest, InputScriptPastTheReadBoundIsRefused) {
    const std::string script = Out("long.txt").string();
    {
        std::ofstream out(script, std::ios::binary);
        // One '#', the limit less 2 dashes and one newline add up to exactly the limit. The inner
        // scope closes the stream, so the whole file is written before Start reads it.
        out << '#' << std::string(kWholeFileLimit - 2, '-') << '\n';
    }
    Machine machine(MakeRealClock(), DosPaths(folder.Path()));
    HeadlessOptions options;
    std::string error;
    options.script.inputPath = script;
    EXPECT_NE(HeadlessFrontend::Start(machine, options, error), nullptr) << error;
    std::ofstream(script, std::ios::binary | std::ios::app) << '\n';
    for (const std::string& path : {script, std::string("/dev/zero")}) {
        error.clear();
        options.script.inputPath = path;
        ASSERT_EQ(HeadlessFrontend::Start(machine, options, error), nullptr) << path;
        EXPECT_NE(error.find(path + " is larger than 64 MiB"), std::string::npos) << error;
    }
}

// A click the program never reads does not hold the run once the script is used up.
TEST_F(HeadlessFrontendTest, AnUnreadClickAtTheEndDoesNotHoldTheRun) {
    HeadlessOptions options;
    options.mouse = true;
    test::HeadlessProgram run(folder.Path(), "mouse 10 10 left\n", options);
    Machine& machine = run.GetMachine();
    try {
        for (;;) {
            machine.InKey();
        }
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    // Far below the 24-hour limit, so it was the end of the script that stopped the run.
    EXPECT_LT(machine.Time().Now(), 10 * kMicrosPerSecond);
}

// DXV_CLOCK names a moment that exists.
TEST(HeadlessOptions, ClockStartMustBeARealDate) {
    LocalTime t;
    // 2000 is a leap year because 400 divides it; 1900, divisible by 100 but not by 400, is
    // refused below.
    EXPECT_TRUE(ParseLocalTime("2000-02-29T10:00:00", t));
    EXPECT_EQ(t.day, 29);
    for (const char* bad : {"2001-02-31T10:00:00", "2001-02-29T10:00:00", "1900-02-29T10:00:00",
                            "2001-04-31T00:00:00", "2001-13-01T00:00:00", "2001-01-01T24:00:00"}) {
        EXPECT_FALSE(ParseLocalTime(bad, t)) << bad;
    }
}

TEST_F(HeadlessFrontendTest, PngSnapIsThePicture) {
    const std::string script = "snap " + Out("screen.png").string() + "\n";
    test::HeadlessProgram run(folder.Path(), script);
    run.GetMachine().Graphics().BoxFill(0, 0, 639, 399, 4);
    EXPECT_THROW(run.GetMachine().InKey(), ProgramEnd);
    const std::string png = test::ReadFile(Out("screen.png"));
    // A PNG file starts with a byte that is not text, so the letters are at offsets 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

} // namespace
} // namespace dxv

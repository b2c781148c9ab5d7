#include <gtest/gtest.h>

#include <filesystem>

#include "../support/file_tree.h"
#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/error.h"
#include "ui/windows.h"

namespace dxv {
namespace {

class HeadlessFrontendTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::filesystem::path Out(const char* name) const {
        return std::filesystem::path(folder.Path()) / name;
    }
};

TEST_F(HeadlessFrontendTest, EventsComeOneAtATimeAtLeastATenthOfASecondApart) {
    test::HeadlessProgram run(folder.Path(), "text abc\n");
    Machine& machine = run.GetMachine();
    std::vector<Micros> times;
    while (times.size() < 3) {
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
    EXPECT_FALSE(std::filesystem::exists(Out("after.txt")));
    EXPECT_THROW(machine.InKey(), ProgramEnd);
    EXPECT_NE(test::ReadFile(Out("after.txt")).find("drawn after the key"), std::string::npos);
}

TEST_F(HeadlessFrontendTest, ARunThatNeverReadsTheScriptEndsAfter24Hours) {
    test::HeadlessProgram run(folder.Path(), "key SPACE\n");
    try {
        for (;;) {
            run.GetMachine().Delay(3600);
        }
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, HeadlessFrontend::kOverTimeStatus);
    }
}

TEST_F(HeadlessFrontendTest, PngSnapIsThePicture) {
    const std::string script = "snap " + Out("screen.png").string() + "\n";
    test::HeadlessProgram run(folder.Path(), script);
    run.GetMachine().Graphics().BoxFill(0, 0, 639, 399, 4);
    EXPECT_THROW(run.GetMachine().InKey(), ProgramEnd);
    const std::string png = test::ReadFile(Out("screen.png"));
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

} // namespace
} // namespace dxv

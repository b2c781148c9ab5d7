#include <gtest/gtest.h>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/text/text_dump.h"
#include "title/title_screen.h"

namespace dxv {
namespace {

class TitleScreenTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(TitleScreenTest, PatternsAreReverseCyanAndRowsAlternateTheirStart) {
    test::HeadlessProgram run(folder.Path(), "");
    run.GetMachine().Keys().Press(" ");
    ShowTitle(run.GetProgram());
    const TextPlane& text = run.GetMachine().Text();
    EXPECT_EQ(text.CodeAt(2, 1), '/');
    EXPECT_EQ(text.AttributeAt(2, 1), 11);
    EXPECT_EQ(text.CodeAt(3, 3), '/');
    EXPECT_EQ(text.CodeAt(4, 1), '/');
    // Row 24: thirteen patterns from column 1 to 73, then the short mark at column 78.
    EXPECT_EQ(text.CodeAt(24, 73), '/');
    EXPECT_EQ(text.CodeAt(24, 78), '/');
    EXPECT_EQ(text.CodeAt(24, 79), ' ');
    EXPECT_EQ(text.AttributeAt(24, 80), 11);
    // The prompt in reverse yellow; the title and credit in white.
    EXPECT_EQ(text.AttributeAt(20, 28), 14);
    EXPECT_EQ(text.AttributeAt(11, 21), 7);
    EXPECT_EQ(text.AttributeAt(14, 40), 7);
    const std::string screen = DumpText(text);
    EXPECT_NE(screen.find("Ver5.1"), std::string::npos);
    EXPECT_NE(screen.find("何かキーを押して下さい"), std::string::npos);
}

TEST_F(TitleScreenTest, AKeyPressedDuringTheAnimationEndsItAtTheWait) {
    test::HeadlessProgram run(folder.Path(), "");
    Machine& machine = run.GetMachine();
    machine.Keys().Press("x"); // waiting in the buffer before the animation starts
    const Micros before = machine.Time().Now();
    ShowTitle(run.GetProgram());
    EXPECT_FALSE(machine.Keys().HasKey());
    // About 300 patterns of 12.5 ms each ran first.
    EXPECT_GT(machine.Time().Now() - before, 3'500'000);
}

TEST_F(TitleScreenTest, ClickEndsItWithThePointerHiddenAfterAThirdOfASecond) {
    HeadlessOptions options;
    options.mouse = true;
    // When the title ends after the script's one event, taken at the same read in both runs.
    const auto endTime = [&](const std::string& script) {
        test::HeadlessProgram run(folder.Path(), script, options);
        Program& program = run.GetProgram();
        program.machine.Mouse().ShowPointer();
        program.mouse.PointerShown = -1;
        ShowTitle(program);
        if (script.starts_with("mouse")) {
            EXPECT_FALSE(program.machine.Mouse().PointerShown());
        }
        return program.machine.Time().Now();
    };
    const Micros afterKey = endTime("key RETURN\n");
    const Micros afterClick = endTime("mouse 10 10 right\n");
    // The key is seen one poll after the mouse read; the click pauses a third of a second.
    EXPECT_NEAR(static_cast<double>(afterClick - afterKey),
                static_cast<double>(kMicrosPerSecond / 3 - HeadlessFrontend::kPollStep), 1000);
}

TEST_F(TitleScreenTest, WithoutAMouseOnlyAKeyEndsIt) {
    test::HeadlessProgram run(folder.Path(), "mouse 10 10 left\nkey RETURN\n");
    ShowTitle(run.GetProgram());
    // The key, the event after the click, ended it; nothing ever read the click.
    EXPECT_TRUE(run.GetMachine().Mouse().ClickPending());
    EXPECT_FALSE(run.GetMachine().Keys().HasKey());
}

} // namespace
} // namespace dxv

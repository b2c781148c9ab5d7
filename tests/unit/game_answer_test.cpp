#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/file_tree.h"
#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "game/answer.h"
#include "game/choices.h"
#include "game/confirm_quit.h"
#include "game/countdown.h"
#include "game/question_screen.h"
#include "game/slot_machine.h"
#include "platform/speech/speech_sink.h"
#include "questions/question_file.h"

namespace dxv {
namespace {

class AnswerTest : public ::testing::Test {
protected:
    Program& program() { return run.GetProgram(); }
    Machine& machine() { return run.GetMachine(); }
    std::string ShownSeconds() {
        std::string shown;
        for (int column = 73; column <= 74; ++column) {
            shown += static_cast<char>(machine().Text().CodeAt(22, column));
        }
        return shown;
    }
    // One choice question, file order, the correct answer first.
    void AskOneQuestion() {
        QuestionSet& questions = program().questions;
        const std::vector<std::string> lines = {"*q", "right", "wrong", "?hint", "*"};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            questions.QuestionLines[i + 1] = lines[i];
        }
        questions.LineCount = static_cast<int>(lines.size());
        IndexQuestions(program());
        program().settings.QuizMode = 1;
        program().game.CurrentQuestion = 1;
        program().game.StageQuestionCount = 1;
        SetupChoices(program());
        PresentQuestion(program());
    }

    test::TempFolder folder;
    test::HeadlessProgram run{folder.Path(), ""};
};

// A voice that speaks until it is told it has finished.
class VoiceUntilDone final : public SpeechSink {
public:
    explicit VoiceUntilDone(bool& speaking) : speaking_(speaking) {}
    void Say(const std::string&, bool) override { speaking_ = true; }
    bool Speaking() override { return speaking_; }

private:
    bool& speaking_;
};

TEST_F(AnswerTest, WithAVoiceTheCountdownStartsWhenTheQuestionHasBeenSaid) {
    bool speaking = false;
    machine().Narration().SetVoiceStarter(
        [&](std::string&) { return std::make_unique<VoiceUntilDone>(speaking); });
    machine().Narration().SwitchVoice(true);
    GameState& game = program().game;
    machine().Narration().Say("q");
    for (int second = 0; second < 30; ++second) {
        TimerTick(program());
        machine().Time().Advance(kMicrosPerSecond);
    }
    EXPECT_EQ(game.TimeLeft, 11);
    EXPECT_EQ(game.TimerState, 0);
    speaking = false; // said to its end: the same countdown as without a voice
    TimerTick(program());
    TimerTick(program());
    machine().Time().Advance(kMicrosPerSecond);
    TimerTick(program());
    EXPECT_EQ(game.TimeLeft, 10);
}

TEST_F(AnswerTest, CountdownCountsTheSecondsThePollsMissed) {
    GameState& game = program().game;
    TimerTick(program()); // 11 seconds, nothing shown
    EXPECT_EQ(game.TimeLeft, 11);
    TimerTick(program()); // the sample
    EXPECT_EQ(ShownSeconds(), "  ");
    machine().Time().Advance(kMicrosPerSecond);
    TimerTick(program());
    TimerTick(program());
    EXPECT_EQ(game.TimeLeft, 10);
    EXPECT_EQ(ShownSeconds(), "10");

    // A stalled host: three seconds pass between two polls, and all three count.
    machine().Time().Advance(3 * kMicrosPerSecond);
    TimerTick(program());
    EXPECT_EQ(game.TimeLeft, 7);
    EXPECT_EQ(ShownSeconds(), " 7");

    // Polls within the same second rewrite nothing, so a waiting question stays idle.
    TimerTick(program());
    const std::uint64_t revision = machine().Text().Revision();
    TimerTick(program());
    TimerTick(program());
    EXPECT_EQ(machine().Text().Revision(), revision);

    // Over the minute's end and down to 0, never below.
    machine().Time().Advance(50 * kMicrosPerSecond);
    TimerTick(program());
    EXPECT_EQ(game.TimeLeft, 0);
    EXPECT_EQ(ShownSeconds(), " 0");
}

// From hh:59:58 three seconds on the clock reads 00:01: all three count, the minute's wrap
// included.
TEST(CountdownTest, CountsOnAcrossAMinutesEnd) {
    test::TempFolder folder;
    HeadlessOptions options;
    options.clockStart = {2026, 12, 20, 9, 59, 58};
    test::HeadlessProgram run(folder.Path(), "", options);
    Program& program = run.GetProgram();
    TimerTick(program); // the full time
    TimerTick(program); // the sample, at 58
    run.GetMachine().Time().Advance(3 * kMicrosPerSecond);
    TimerTick(program);
    EXPECT_EQ(program.game.TimeLeft, 8);
}

TEST_F(AnswerTest, TheHelpKeyIsOnlyTrappedWhileAChoiceWaits) {
    AskOneQuestion();
    EXPECT_EQ(machine().Keys().HelpTrap(), TrapState::Off);
    machine().Keys().Press("1");
    AnswerQuestion(program());
    EXPECT_EQ(machine().Keys().HelpTrap(), TrapState::Off);
    EXPECT_EQ(program().game.StageCorrect, 1);

    // RETURN passes: the trap is off again and nothing is counted.
    AskOneQuestion();
    machine().Keys().Press("\r");
    AnswerQuestion(program());
    EXPECT_EQ(machine().Keys().HelpTrap(), TrapState::Off);
    EXPECT_EQ(program().game.StageCorrect, 1);
}

// With the timer on but the answer hidden the countdown does not run: a right choice scores
// with the second the game loop set before the question.
TEST_F(AnswerTest, ARightChoiceWithTheAnswerHiddenIsWorth200AgainstTheTimer) {
    program().settings.TimerMode = 1;
    program().settings.ShowAnswer = 0;
    AskOneQuestion();
    program().game.TimerState = 0;
    program().game.TimeLeft = 1;
    machine().Keys().Press("1");
    AnswerQuestion(program());
    EXPECT_EQ(program().players.Score, 200);
}

// Each test runs a fresh program on its own script.
class ScriptedAnswerTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(ScriptedAnswerTest, ATimeOutWithoutChoicesPassesTheQuestion) {
    test::HeadlessProgram run(folder.Path(), "wait 12\nkey SPACE\n");
    Program& program = run.GetProgram();
    QuestionSet& questions = program.questions;
    questions.QuestionLines[1] = "*no choices";
    questions.QuestionLines[2] = "*";
    questions.LineCount = 2;
    IndexQuestions(program);
    program.settings.TimerMode = 1;
    program.settings.ShowAnswer = 1;
    program.settings.QuizMode = 1;
    program.game.CurrentQuestion = 1;
    program.game.StageQuestionCount = 1;
    SetupChoices(program);
    PresentQuestion(program);
    const Micros start = run.GetMachine().Time().Now();
    AnswerQuestion(program);
    EXPECT_EQ(program.game.StageCorrect, 0);
    EXPECT_EQ(program.players.Score, 0);
    // Out after the 11 seconds, without a second spent on showing a correct line.
    const Micros spent = run.GetMachine().Time().Now() - start;
    EXPECT_GE(spent, 10 * kMicrosPerSecond);
    EXPECT_LT(spent, 12 * kMicrosPerSecond);
}

TEST_F(ScriptedAnswerTest, TheQuitQuestionRestoresTheDefaultPaletteAndNoGoesOn) {
    test::HeadlessProgram run(folder.Path(), "text n\n");
    Machine& machine = run.GetMachine();
    machine.Colours().Set(13, 0x123);
    ConfirmQuit(run.GetProgram());
    EXPECT_EQ(machine.Colours().Entry(13), Palette::Default()[13]);
    EXPECT_EQ(run.GetProgram().shell.ReturnToMenu, 0);
    // The status panel is drawn again over the question.
    EXPECT_EQ(machine.Graphics().DotAt(320, 200), 15);
}

// The slot machine without its picture: the spin and the prize work, and the game sees no
// error.
TEST_F(ScriptedAnswerTest, TheSlotMachineSpinsWithoutAPicture) {
    test::HeadlessProgram run(folder.Path(), "key SPACE\ntext 1\ntext 2\ntext 3\n");
    run.GetProgram().game.ChoiceLimit = 1;
    SlotMachine(run.GetProgram());
    EXPECT_EQ(run.GetProgram().shell.ErrorFlag, 0);
    EXPECT_EQ(run.GetProgram().game.ChoiceLimit, 3);
    EXPECT_EQ(run.GetMachine().Graphics().DotAt(230, 130), 13);
}

// SLOT.GRA holding a block in colour 9 of the given size, with `spare` bytes behind it.
void WriteSlotPicture(const std::filesystem::path& folder, int width, int height, int spare) {
    GraphicsPlane plane;
    plane.BoxFill(0, 0, width - 1, height - 1, 9);
    std::vector<std::uint8_t> block = plane.StoreBlock(0, 0, width - 1, height - 1);
    block.resize(block.size() + static_cast<std::size_t>(spare), 0xFF);
    std::string file = {'\xFD',
                        0,
                        0,
                        0,
                        0,
                        static_cast<char>(block.size() & 0xFF),
                        static_cast<char>(block.size() >> 8)};
    file.append(block.begin(), block.end());
    test::WriteFile(folder / "SLOT.GRA", file);
}

// The picture is put at (199,100) at the size its block's header gives, held to the screen;
// bytes past the block change nothing. The dots looked at lie outside the reel windows.
TEST_F(ScriptedAnswerTest, TheSlotPictureIsDrawnAtItsOwnSize) {
    struct Case {
        const char* name;
        int width;
        int height;
        int spare;
        int insideX, insideY;   // a dot of the picture: colour 9
        int outsideX, outsideY; // the background beside it: colour 13
    };
    const Case cases[] = {
        {"the shipped size, bytes to spare", 215, 181, 5000, 205, 110, 198, 110},
        {"narrower and lower", 100, 50, 0, 298, 110, 299, 110},
        {"narrower and lower, its last row", 100, 50, 0, 205, 149, 205, 150},
        {"wider than the screen", 500, 40, 0, 639, 110, 205, 140},
        {"taller than the screen", 40, 400, 0, 205, 399, 239, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSlotPicture(folder.Path(), c.width, c.height, c.spare);
        test::HeadlessProgram run(folder.Path(), "key SPACE\ntext 1\ntext 2\ntext 3\n");
        SlotMachine(run.GetProgram());
        EXPECT_EQ(run.GetProgram().shell.ErrorFlag, 0);
        EXPECT_EQ(run.GetMachine().Graphics().DotAt(c.insideX, c.insideY), 9);
        EXPECT_EQ(run.GetMachine().Graphics().DotAt(c.outsideX, c.outsideY), 13);
    }
}

} // namespace
} // namespace dxv

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "game/answer.h"
#include "game/choices.h"
#include "game/countdown.h"
#include "game/question_screen.h"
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

} // namespace
} // namespace dxv

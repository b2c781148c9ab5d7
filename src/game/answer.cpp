/*
 * Takes the player's answer to the question on the screen, judges it, and shows the stage result
 * or the ranking when enough questions have been asked. AnswerQuestion finds the correct position,
 * then sends control down a typed path or a choice path; the choice path first waits for a usable
 * position and then judges it. Both paths talk through the game state: HintUsed doubles as the
 * mark of an answer that must not count, and TimeLeft feeds both the score and the spoken verdict.
 * Judging must therefore finish with these two before they are reset. A quit that sets
 * ReturnToMenu skips the end-of-question step.
 */
#include "game/answer.h"

#include <string>

#include "game/choices.h"
#include "game/confirm_quit.h"
#include "game/countdown.h"
#include "game/game_end.h"
#include "game/hint.h"
#include "game/music.h"
#include "game/stage_result.h"
#include "game/status_panel.h"
#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "players/front_end_toggle.h"
#include "program/program.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr std::string_view kCorrectTune = "mfT160L16O4MSF+DF+DF+D8t100mb";
constexpr std::string_view kWrongTune = "T200O3l32MSbb-aa-gg-fed-dd-t100";
constexpr int kRightColour = 2;
constexpr int kWrongColour = 5;
constexpr int kBlinks = 5;
constexpr int kTypedAnswerSeconds = 9;

// How the wait for a choice ended.
enum class Wait { Position, TimedOut, Pass, Quit };

// `position` has a meaning only for Position and TimedOut. After WaitForChoice it may still be 0
// or beyond the last choice; WaitForAnswer filters that out before it is used as an index.
struct Waited {
    Wait how;
    int position = 0;
};

bool StageMode(const Program& program) {
    return program.settings.QuizMode == 1;
}

// Running out of time reveals the right choice, so the clock runs only when the settings also
// allow answers to be shown.
bool CountdownRuns(const Program& program) {
    return program.settings.TimerMode == 1 && program.settings.ShowAnswer == 1;
}

// A correct answer counts unless the hint was seen or the time ran out.
void CountCorrectAnswer(Program& program) {
    // HintUsed has to be 0 or 1 here: 1 - 0 adds one correct answer, 1 - 1 adds none. The stars
    // are written after the sum so that they can show the new count.
    GameState& game = program.game;
    game.StageCorrect += 1 - game.HintUsed;
    if (game.HintUsed != 1 && StageMode(program)) {
        WriteCorrectStars(program);
    }
}

// The choice at `position` written again, its number included, in `colour`.
void WriteChoiceLine(Program& program, int position, int colour) {
    TextPlane& text = program.machine.Text();
    PrintAt(text, program.screen.ChoiceBoxRow + position, program.screen.ChoiceBoxColumn, colour,
            NumberText(position) + ChoiceLine(program, position));
}

// Gives 0 for anything but a single digit, the empty string included. No choice has position 0, so
// WaitForAnswer ignores such keys.
int DigitOf(const std::string& key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
}

// The waiting loop of a choice question: a left click on a choice row, a key, or the time
// running out.
Waited WaitForChoice(Program& program, bool mouse, int correct) {
    Machine& machine = program.machine;
    for (;;) {
        if (mouse) {
            int y = 0;
            int x = 0;
            int left = 0;
            int right = 0;
            ReadMouse(program, y, x, left, right);
            if (left != 0) {
                HidePointer(program);
                // Text rows count from 1 and are 16 dots high, so choice 1, printed on row
                // ChoiceBoxRow + 1, begins at dot ChoiceBoxRow * 16. With ChoiceBoxRow 10, a click
                // at y = 195 gives (195 - 160) / 16 + 1 = 3.
                return {Wait::Position, (y - program.screen.ChoiceBoxRow * 16) / 16 + 1};
            }
        }
        const std::string key = machine.InKey();
        if (key == keys::kReturn) {
            return {Wait::Pass};
        }
        if (key == keys::kEscape || key == "/") {
            return {Wait::Quit};
        }
        // The clock is looked at after RETURN and the quit keys but before the digits: a digit
        // read on the very pass in which time runs out is dropped.
        if (CountdownRuns(program)) {
            TimerTick(program);
            if (program.game.TimeLeft <= 0) {
                // The time-out is handed on as if the correct choice had been picked, and this
                // mark keeps JudgeChoice from counting or scoring it.
                program.game.HintUsed = 1;
                if (mouse) {
                    HidePointer(program);
                }
                return {Wait::TimedOut, correct};
            }
        }
        if (!key.empty()) {
            return {Wait::Position, DigitOf(key)};
        }
    }
}

// What the colours of a judged choice say: right, wrong or out of time, and then the right
// choice when the screen shows it.
void AnnounceVerdict(Program& program, bool right, int correct) {
    Narrator& narrator = program.machine.Narration();
    // A timed-out question arrives here as a right answer, so only TimeLeft tells the two apart.
    narrator.Say(!right ? "不正解"_sj : program.game.TimeLeft <= 0 ? "時間切れ"_sj : "正解"_sj);
    if (program.settings.ShowAnswer == 1 && (!right || program.game.TimeLeft <= 0)) {
        narrator.Say("正解は "_sj + std::to_string(correct) + " " + ChoiceLine(program, correct));
    }
}

void JudgeChoice(Program& program, int position, int correct) {
    GameState& game = program.game;
    AnnounceVerdict(program, game.ChoiceOrder[static_cast<std::size_t>(position)] == 1, correct);
    if (game.ChoiceOrder[static_cast<std::size_t>(position)] == 1) {
        WriteChoiceLine(program, position, kRightColour);
        PlayEffect(program, kCorrectTune);
        Delay(program, 1);
        // Taken before HintUsed is cleared below. AddScore also needs TimeLeft as it stood when
        // the answer came.
        const bool counted = game.HintUsed != 1;
        CountCorrectAnswer(program);
        if (counted) {
            AddScore(program);
        }
        game.HintUsed = 0;
    } else {
        WriteChoiceLine(program, position, kWrongColour);
        PlayEffect(program, kWrongTune);
        Delay(program, 1);
        game.TimeLeft = 0;
    }
    if (program.settings.ShowAnswer == 1) {
        // Black and the right colour alternate, five times 2/7 of a second, about 1.4 seconds in
        // all; the line ends in the right colour.
        for (int i = 0; i < kBlinks; ++i) {
            WriteChoiceLine(program, correct, 0);
            Delay(program, 1.0 / 7.0);
            WriteChoiceLine(program, correct, kRightColour);
            Delay(program, 1.0 / 7.0);
        }
    }
}

// Waits until the choice wait ends: a choice shown on the screen, a pass, a quit or the time
// running out; keys for no shown position are ignored.
Waited WaitForAnswer(Program& program, bool mouse, int correct) {
    for (;;) {
        const Waited waited = WaitForChoice(program, mouse, correct);
        if (waited.how == Wait::Pass || waited.how == Wait::Quit) {
            return waited;
        }
        if (waited.how == Wait::TimedOut && correct == 0) {
            return {Wait::Pass}; // no choice to show: the time-out passes the question
        }
        if (waited.position >= 1 && waited.position <= program.game.ChoiceCount) {
            return waited;
        }
    }
}

// A choice question. The HELP key's hint may show only while the choice waits.
void ChooseAnswer(Program& program, int correct) {
    Machine& machine = program.machine;
    const PresentationState& screen = program.screen;
    const bool mouse = MousePresent(program) != 0;
    if (mouse) {
        const int x = screen.ChoiceBoxColumn * 8;
        // Both ends of the range have the same x, so the pointer moves only up and down. With
        // ChoiceBoxRow 10 and four choices y runs from 160 to 208, which WaitForChoice turns into
        // positions 1 to 4.
        SetPointerRange(program, screen.ChoiceBoxRow * 16, x,
                        (screen.ChoiceBoxRow + program.game.ChoiceCount - 1) * 16, x);
        SetPointerPos(program, screen.ChoiceBoxRow * 16, x);
        ShowPointer(program);
    }
    machine.Keys().SetHelpTrap(TrapState::On);
    const Waited waited = WaitForAnswer(program, mouse, correct);
    machine.Keys().SetHelpTrap(TrapState::Off);
    switch (waited.how) {
    // A pass is neither judged nor scored, but AnswerQuestion still runs the end-of-question step
    // for it.
    case Wait::Pass:
        return;
    case Wait::Quit:
        if (mouse) {
            HidePointer(program);
        }
        ConfirmQuit(program);
        return;
    case Wait::Position:
    case Wait::TimedOut:
        machine.Keys().Discard();
        JudgeChoice(program, waited.position, correct);
        return;
    }
}

// For a typed question the choice lines are the accepted spellings. The match is exact, byte for
// byte, with no trimming or folding of case or width.
bool IsAcceptedAnswer(const Program& program, const std::string& answer) {
    for (int k = 1; k <= program.game.ChoiceCount; ++k) {
        if (answer == ChoiceLine(program, k)) {
            return true;
        }
    }
    return false;
}

void WaitForOneKey(Machine& machine) {
    while (machine.InKey().empty()) {
    }
}

// The hint asked for with "?" in a typed answer: shown until one key, then the prompt is
// cleared for the answer.
void ShowTypedHint(Program& program) {
    DrawHintBox(program);
    program.game.HintUsed = 1;
    WaitForOneKey(program.machine);
    EraseHintBox(program);
    TextPlane& text = program.machine.Text();
    PrintAt(text, program.screen.ChoiceBoxRow + 3, program.screen.ChoiceBoxColumn, 7,
            std::string(32, ' '));
}

// The typed answer's line, with the kana-kanji front end on unless the question asks not.
std::string ReadTypedAnswer(Program& program) {
    const PresentationState& screen = program.screen;
    TextPlane& text = program.machine.Text();
    // ToggleFrontEnd flips a state rather than setting it, so the call after the input must pair
    // with this one, and PlainTypedAnswer must not change in between.
    if (screen.PlainTypedAnswer == 0) {
        ToggleFrontEnd(program);
    }
    text.Locate(screen.ChoiceBoxRow + 3, screen.ChoiceBoxColumn);
    text.SetColour(7);
    const std::string answer = program.machine.LineInput("答は = "_sj);
    if (screen.PlainTypedAnswer == 0) {
        ToggleFrontEnd(program);
    }
    return answer;
}

void ShowCorrectTypedAnswer(Program& program, int correct) {
    const PresentationState& screen = program.screen;
    TextPlane& text = program.machine.Text();
    const std::string& line = ChoiceLine(program, correct);
    // Lines of up to 21 bytes sit under the input, longer ones start at the box's column.
    const int column = line.size() > 21 ? screen.ChoiceBoxColumn : screen.ChoiceBoxColumn + 5;
    PrintAt(text, screen.ChoiceBoxRow + 4, column, 3, "正解は "_sj + line);
    program.machine.Narration().SayChangedRows();
    PlayEffect(program, kWrongTune);
    // 0 waits for a key, 1 waits a second, and other values go straight on.
    if (program.settings.AnswerWait == 0) {
        WaitForOneKey(program.machine);
    } else if (program.settings.AnswerWait == 1) {
        Delay(program, 1);
    }
}

void TypeAnswer(Program& program, int correct) {
    GameState& game = program.game;
    std::string answer;
    for (;;) {
        answer = ReadTypedAnswer(program);
        const bool asksHint = answer == "?" || answer == "？"_sj;
        // When no hint is available, "?" leaves the loop and is judged like any other answer.
        if (!asksHint || !HintAvailable(program)) {
            break;
        }
        ShowTypedHint(program);
    }
    if (answer == "/" || answer == "／"_sj) {
        ConfirmQuit(program);
        return;
    }
    const bool accepted = IsAcceptedAnswer(program, answer);
    program.machine.Narration().Say(accepted ? "正解"_sj : "不正解"_sj);
    if (accepted) {
        PlayEffect(program, kCorrectTune);
        Delay(program, 1);
        // No countdown runs while typing, so a fixed time stands in for it and must be set before
        // AddScore: with the timer mode on, 9 * 100 + 100 = 1000 points.
        game.TimeLeft = kTypedAnswerSeconds;
        AddScore(program);
        game.HintUsed = 0;
    } else {
        game.HintUsed = 1;
        if (program.settings.ShowAnswer == 1 && correct != 0) {
            ShowCorrectTypedAnswer(program, correct);
        }
    }
    // The branches above have set HintUsed to 0 for an accepted answer and 1 for a refused one, so
    // this adds 1 or 0 whatever ShowTypedHint left there.
    CountCorrectAnswer(program);
    game.HintUsed = 0;
}

// StageQuestionCount is compared as it stands; nothing here advances it. A stage ends at exactly
// 10 questions, the other mode at ContinuousCount or more.
void EndOfQuestion(Program& program, bool mouse) {
    const GameState& game = program.game;
    if (StageMode(program)) {
        if (game.StageQuestionCount == 10) {
            if (mouse) {
                HidePointer(program);
            }
            ShowStageResult(program);
        }
    } else if (game.StageQuestionCount >= program.settings.ContinuousCount) {
        if (mouse) {
            HidePointer(program);
        }
        RecordAndShowRanking(program);
    }
    if (mouse) {
        HidePointer(program);
    }
}

} // namespace

// Call it before TimeLeft is changed for the next question: in timer mode 5 seconds left give 5 *
// 100 + 100 = 600 points, and 0 still gives 100. Without the timer the gain is a flat 300.
void AddScore(Program& program) {
    if (program.settings.TimerMode == 1) {
        program.players.Score += program.game.TimeLeft * 100 + 100;
    } else {
        program.players.Score += 300;
    }
    WriteScore(program);
}

void AnswerQuestion(Program& program) {
    const int correct = CorrectPosition(program);
    if (program.screen.TypedAnswerPos != 0) {
        TypeAnswer(program, correct);
    } else {
        ChooseAnswer(program, correct);
    }
    // After a confirmed quit neither the stage result nor the ranking may appear. If ReturnToMenu
    // is not 1, the question ends like a passed one.
    if (program.shell.ReturnToMenu == 1) {
        return;
    }
    EndOfQuestion(program, MousePresent(program) != 0);
}

} // namespace dxv

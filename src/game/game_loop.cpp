/*
 * Runs a game over the loaded question set. StartGame goes through the set in cycles, and
 * AskQuestion takes each question from the draw through choices and screen to the answer.
 * AskedList and AskedTotal hold the draws of the current cycle and are emptied between cycles.
 * AskQuestion ends the game by returning false, either because ReturnToMenu was set during the
 * answer or because file order has reached its last question.
 */
#include "game/game_loop.h"

#include "game/answer.h"
#include "game/choices.h"
#include "game/question_screen.h"
#include "game/status_panel.h"
#include "platform/sjis.h"
#include "players/ranking.h"
#include "program/program.h"
#include "questions/question_file.h"

namespace dxv {

using namespace literals;

namespace {

bool FileOrder(const Program& program) {
    return program.settings.QuestionOrder == 0;
}

// The counters of a new game; ChoiceLimit, won at the slot machine, carries over.
void ResetGame(Program& program) {
    GameState& game = program.game;
    game.StageCorrect = 0;
    game.HintUsed = 0;
    game.StageQuestionCount = 0;
    game.StageNumber = 1;
    game.PassMark = 6;
    game.AskedList.fill(0);
    game.AskedTotal = 0;
    program.players.Score = 0;
}

// A question not yet asked in this cycle, drawn at random.
int DrawQuestion(Program& program) {
    GameState& game = program.game;
    const int count = program.questions.QuestionCount;
    for (;;) {
        const int pick = static_cast<int>(program.machine.Random() * count) + 1;
        bool asked = false;
        // AskedTotal already counts the question being drawn, so the earlier picks are in slots 1
        // to AskedTotal - 1. On the third draw slots 1 and 2 are compared and the new pick goes
        // into slot 3. A cycle makes no more draws than there are questions, so a free number is
        // always left to find.
        for (int i = 1; i < game.AskedTotal && !asked; ++i) {
            asked = game.AskedList[static_cast<std::size_t>(i)] == pick;
        }
        if (!asked) {
            game.AskedList[static_cast<std::size_t>(game.AskedTotal)] = pick;
            return pick;
        }
    }
}

void PrepareQuestionArea(Program& program) {
    Machine& machine = program.machine;
    machine.Keys().Discard();
    // The window is narrowed so that ClearWindow spares the text rows outside 3 to 21, then opened
    // to the full screen again.
    machine.Text().SetWindow(3, 21);
    machine.Text().ClearWindow();
    machine.Text().SetWindow(1, TextPlane::kRows);
    machine.Colours().Reset();
}

// The picture area of the question before, erased for the next one.
void ErasePreviousPicture(Program& program) {
    if (program.screen.PictureShown == 0) {
        return;
    }
    program.machine.Graphics().BoxFill(415, 0, 639, 250, 15);
    const int header =
        program.questions.QuestionStart[static_cast<std::size_t>(program.game.CurrentQuestion)];
    const std::string& line = program.questions.QuestionLines[static_cast<std::size_t>(header)];
    if (!line.empty() && line.front() == '*') {
        ErasePreviousChoiceBox(program);
    }
    program.screen.PictureShown = 0;
}

// One question of the cycle, the r-th; false when the game has ended.
bool AskQuestion(Program& program, int r) {
    GameState& game = program.game;
    PrepareQuestionArea(program);
    // State 0 makes the first TimerTick load the full 11 seconds in place of the 1 set below.
    game.TimerState = 0;
    game.TimeLeft = 1;
    game.HintUsed = 0;
    game.ShownTimeLeft = -1;
    ++game.StageQuestionCount;
    // Must be raised before DrawQuestion, which stores its pick at this index.
    ++game.AskedTotal;
    const int pick = DrawQuestion(program);
    game.CurrentQuestion = FileOrder(program) ? r : pick;
    SetupChoices(program);
    ErasePreviousPicture(program);
    PresentQuestion(program);
    if (program.settings.QuizMode == 0) {
        game.StageNumber = 0;
    }
    WriteCounters(program);
    AnswerQuestion(program);
    // Tested before the end of the file, so quitting on the last question does not show the
    // ranking from here.
    if (program.shell.ReturnToMenu == 1) {
        return false;
    }
    if (FileOrder(program) && r == program.questions.QuestionCount) {
        ShowRanking(program);
        return false;
    }
    return true;
}

} // namespace

void StartGame(Program& program) {
    GameState& game = program.game;
    if (program.questions.QuestionCount <= 0) {
        ShowLoadFailure(program, "問題ﾃﾞｰﾀを読めませんでした"_sj, "もう一度選択して下さい"_sj);
        return;
    }
    ResetGame(program);
    program.machine.Clear(ClearMode::Plain);
    game.PassMark = 6;
    DrawStatusPanel(program);
    // Seeds the generator that both the question draw and the choice shuffle use.
    program.machine.Randomize(program.machine.LocalTimeOfDay().second);
    for (;;) {
        for (int r = 1; r <= program.questions.QuestionCount; ++r) {
            if (!AskQuestion(program, r)) {
                return;
            }
        }
        // Reached only in random order, as file order returns at its last question. With the list
        // still full, DrawQuestion would find every number asked and never return.
        game.AskedList.fill(0);
        game.AskedTotal = 0;
    }
}

} // namespace dxv

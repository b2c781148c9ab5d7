/*
 * Judges a finished stage and moves the game on. ShowStageResult compares the stage's correct
 * answers with the pass mark, and the verdict selects both the music and the text that rises
 * through the result box. Clearing a stage below 10 raises the stage number and empties the
 * stage's counters; a failure or a cleared stage 10 goes to the ranking. Except after stage 10,
 * the pass mark is then derived again before the status panel is drawn, because the panel's star
 * gauge depends on it.
 */
#include "game/stage_result.h"

#include <initializer_list>
#include <string_view>

#include "ending/ending.h"
#include "game/game_end.h"
#include "game/music.h"
#include "game/slot_machine.h"
#include "game/status_panel.h"
#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

// Indexes of SoundCommands.
constexpr std::size_t kStop = 0;
constexpr std::size_t kBgm = 1;
constexpr std::size_t kAllClear = 2;
constexpr std::size_t kStageClear = 3;
// The level numbers rise with the result: 1 goes with Hopeless, 2 with Poor and 3 with Close.
constexpr std::size_t kLevel1 = 4;
constexpr std::size_t kLevel2 = 5;
constexpr std::size_t kLevel3 = 6;

constexpr int kTitleColour = 6;
constexpr int kCommentColour = 5;
constexpr double kRiseStepSeconds = 1.0 / 3.0;
constexpr double kResultSeconds = 2;

void PlayVerdictMusic(Program& program, Verdict verdict) {
    const auto& commands = program.shell.SoundCommands;
    switch (verdict) {
    case Verdict::Cleared:
        PlayMusic(program, commands[kStageClear],
                  {"T110O2Mll32fa>cfafc<agb>dgbgd<bfa>cfafc<agb>dgbgd<b",
                   "g+>ce-g+>ce-g+>c<<<B->d+fb->d+fb->d<mst90eeeee8"});
        break;
    case Verdict::Close:
        PlayMusic(
            program, commands[kLevel3],
            {"t160o2mLG2F4E4A2G4F4", "t160o2mLB2A4G4>c2<B4A4", "T160O2Mll4GCD<b>c32<B32>C2."});
        break;
    case Verdict::Poor:
        PlayMusic(program, commands[kLevel2], {"T120O2MsA4G8.f16e8<A4A8>C16D16E8E8E8D8.C8.<B8A2"});
        break;
    case Verdict::Hopeless:
        PlayMusic(program, commands[kLevel1], {"T60O1MSE4E8.E16E4G8.f+16f+8.e16e8.d+16e2"});
        break;
    }
}

void PlayAllClearMusic(Program& program) {
    PlayMusic(program, program.shell.SoundCommands[kAllClear],
              {"T160 O2MLL8C<GEC>C<GEC>C<GEC>C<EGC>", "D<AF+D>D<AF+D>D<AF+D>D<F+AD>",
               "<BGD<B>BGD<B>BGD<B>BDG<B>", ">C<GEC>C<GEC>C<GEC>C<EGC>",
               "mscc<ggeeggeeccggeecceecc<gg>c1"});
}

// The title and comment lines of a verdict.
struct VerdictLines {
    std::string title;
    std::string comment;
};

// The stage number is used for the Cleared title only. Hopeless leaves the switch and takes the
// return at the end, which also gives every path a value.
VerdictLines LinesFor(Verdict verdict, int stage) {
    switch (verdict) {
    case Verdict::Cleared:
        return {NumberText(stage) + "ステージ・クリア"_sj,
                " ＼(^o^)／  ｵﾒﾃﾞﾄｳ･･･ﾂｷﾞﾓ ｶﾞﾝﾊﾞｯﾃﾈ!! "_sj};
    case Verdict::Close:
        return {"惜しい。もう少しだ。"_sj, "( ..? ) ｴｯ･･･?  ｻﾞﾝﾈﾝﾀﾞ--!!"_sj};
    case Verdict::Poor:
        return {"まだまだですね。"_sj, "( ;_; ) ｼｸ･･･ｼｸ･･･ﾂｷﾞｺｿ ｶﾞﾝﾊﾞﾙｿﾞ!! "_sj};
    case Verdict::Hopeless:
        break;
    }
    return {"情けない。全然ダメですね。"_sj, "( +_+; ) ドｯﾋｬｰ･･･ｺﾚﾊ ｱｶﾝ!!"_sj};
}

void DrawResultBox(Program& program) {
    Machine& machine = program.machine;
    GraphicsPlane& graphics = machine.Graphics();
    machine.Clear(ClearMode::Plain);
    graphics.ResetWindow();
    graphics.BoxFill(0, 0, 639, 399, 13);
    // Dots 160 to 240 are the text rows 11 to 15, the rows through which AnimateVerdict moves its
    // lines.
    graphics.BoxFill(164, 164, 484, 244, 8);
    graphics.BoxFill(160, 160, 480, 240, 0);
    graphics.Box(160, 160, 480, 240, 6);
    machine.Colours().Reset();
}

// The title and the comment rise through the box a row at a time; then the comment stays.
void AnimateVerdict(Program& program, const VerdictLines& lines) {
    TextPlane& text = program.machine.Text();
    program.machine.Narration().Say(lines.title);
    const std::string blanks(38, ' ');
    // The title goes from row 14 up to 11 with the comment one row below it. Both rows are blanked
    // after each step, since the next step covers only the upper one and the old comment would
    // remain underneath.
    for (int k = 4; k >= 1; --k) {
        PrintAt(text, 10 + k, 30, kTitleColour, lines.title);
        PrintAt(text, 11 + k, 22, kCommentColour, lines.comment);
        Delay(program, kRiseStepSeconds);
        PrintAt(text, 10 + k, 30, kCommentColour, blanks);
        PrintAt(text, 11 + k, 22, kCommentColour, blanks);
    }
    PrintAt(text, 13, 23, kTitleColour, lines.comment);
    program.machine.WaitForKey(kResultSeconds);
}

// Stage 10 needs no case here, because ShowStageResult returns for it before asking.
bool SlotMachineStage(int stage) {
    return stage == 2 || stage == 4 || stage == 6 || stage == 8;
}

} // namespace

// The bounds are tested in rising order, so each test needs only its upper end. A number below 1
// gets 6 and one above 10 gets 10.
int PassMarkFor(int stage) {
    if (stage <= 3) {
        return 6;
    }
    if (stage <= 6) {
        return 7;
    }
    if (stage <= 8) {
        return 8;
    }
    return stage == 9 ? 9 : 10;
}

// The order of the tests matters, as each one takes what the stricter ones left. With a pass mark
// of 7, 7 or more is Cleared, 6 is Close, 4 and 5 are Poor, and 3 or less is Hopeless.
Verdict JudgeStage(int correct, int passMark) {
    if (correct >= passMark) {
        return Verdict::Cleared;
    }
    if (correct >= passMark - 1) {
        return Verdict::Close;
    }
    return correct >= passMark - 3 ? Verdict::Poor : Verdict::Hopeless;
}

void ShowStageResult(Program& program) {
    GameState& game = program.game;
    DrawResultBox(program);
    const Verdict verdict = JudgeStage(game.StageCorrect, game.PassMark);
    const VerdictLines lines = LinesFor(verdict, game.StageNumber);
    PlayVerdictMusic(program, verdict);
    if (verdict == Verdict::Cleared) {
        if (game.StageNumber == 10) {
            PlayAllClearMusic(program);
            // The ranking stands outside the Trap, so recording the score is not part of what the
            // Trap guards. This path returns without drawing the panel again.
            program.Trap([&] { ShowEnding(program); });
            RecordAndShowRanking(program);
            return;
        }
        AnimateVerdict(program, lines);
        // Tested before the stage number rises: it is the stage just cleared that earns the spin.
        // The background music is stopped for the spin and started again once the counters are
        // reset.
        if (SlotMachineStage(game.StageNumber)) {
            PlayMusic(program, program.shell.SoundCommands[kStop], {});
            SlotMachine(program);
        }
        ++game.StageNumber;
        game.StageCorrect = 0;
        game.StageQuestionCount = 0;
        PlayMusic(program, program.shell.SoundCommands[kBgm], {});
    } else {
        AnimateVerdict(program, lines);
        RecordAndShowRanking(program);
    }
    // Uses the stage number as the branches above left it: clearing stage 3 makes it 4 and the
    // mark goes from 6 to 7. It has to come before DrawStatusPanel, which reads PassMark for the
    // gauge.
    game.PassMark = PassMarkFor(game.StageNumber);
    program.machine.Clear(ClearMode::Plain);
    DrawStatusPanel(program);
}

} // namespace dxv

/*
 * Runs the main menu as an endless loop: draw the screen, let the player pick from the shared
 * list, run the chosen flow, and start over. Flows report back through the flags in the shell
 * state, and a BasicError that escapes one is trapped here, so the loop goes on. Drawing is
 * limited to the list frame before each choice, and flows that need the whole screen lift that
 * limit themselves. Only the quit entry leaves the loop, by ending the program.
 */
#include "shell/main_menu.h"

#include "converter/question_file_converter.h"
#include "platform/sjis.h"
#include "players/player_flows.h"
#include "players/ranking.h"
#include "program/program.h"
#include "program/program_end.h"
#include "settings/settings_editor.h"
#include "shell/play_flow.h"
#include "ui/list_chooser.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kEntryCount = 8;

// The values are both the index of an entry's text in MenuItems and the list position that
// RunEntry switches on, so they start at 1 and the last must equal kEntryCount.
enum Entry {
    kChooseFile = 1,
    kSelectPlayer,
    kRegisterPlayer,
    kDeletePlayer,
    kShowScores,
    kSystemSettings,
    kConvertFiles,
    kQuit,
};

// The list is shared with the other choosers, so it is emptied first; otherwise their texts could
// remain in the slots this menu does not fill.
void FillEntries(MenuList& items) {
    items.fill(std::string());
    items[kChooseFile] = "１：ファイル選択"_sj;
    items[kSelectPlayer] = "２： Player選択  "_sj;
    items[kRegisterPlayer] = "３： Player登録　"_sj;
    items[kDeletePlayer] = "４： Player削除　"_sj;
    items[kShowScores] = "５： スコア閲覧　"_sj;
    items[kSystemSettings] = "６：システム設定"_sj;
    items[kConvertFiles] = "７：ファイル変換"_sj;
    items[kQuit] = "８：　終  　了　"_sj;
}

void DrawMenu(Program& program) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::Plain);
    DrawFramedWindow(program, 24, 26, 5, 6, 13, 5, 2, 7);
    ShowMessage(program, 5, 26, 7, "  ＤＸＶ　Ver5.1"_sj, 6, 26, 7, "    初期メニュー"_sj, 0, 0, 0,
                0);
    // Must be cleared on every pass: MainMenu skips the chosen entry while the flag is 1, so a
    // value left by the last flow would keep any entry from running.
    program.shell.ReturnToMenu = 0;
    text.Locate(1, 70);
    text.SetColour(6);
    text.Print("DXV Ver5.1");
    FillEntries(program.menu.MenuItems);
}

// The player flows draw inside the menu's list frame only, so the menu's title window stays
// behind their own list; the other entries lift the limit first.
void LimitDrawingToTheList(Program& program) {
    // Worked out, the limit runs from (207, 108) to (378, 247).
    program.machine.Graphics().SetWindow(27 * 8 - 9, 8 * 16 - 20, 27 * 8 + 162, 15 * 16 + 7);
}

void LiftDrawingLimit(Program& program) {
    program.machine.Graphics().ResetWindow();
}

// The drawing limit has to go first, since the farewell paints the full 640 by 400 screen.
[[noreturn]] void Quit(Program& program) {
    Machine& machine = program.machine;
    LiftDrawingLimit(program);
    ShowFarewell(program);
    machine.Text().SetWindow(1, TextPlane::kRows);
    machine.Clear(ClearMode::TextAndGraphics);
    EndProgram();
}

// The converter reports a file it could not open (or convert) through ErrorFlag; a value left
// by an earlier flow must not read as its failure.
void ConvertFiles(Program& program) {
    Machine& machine = program.machine;
    program.shell.ErrorFlag = 0;
    // Trapped here and not left to the trap in MainMenu, which would also end this function and
    // skip the message below.
    program.Trap([&] { ConvertQuestionFiles(program); });
    if (program.shell.ErrorFlag != 0) {
        machine.Text().Print("not found that's file");
        // A key that ends the wait is taken from the queue, so the menu does not read it as a
        // choice.
        if (machine.WaitForKey(1)) {
            machine.Keys().Take();
        }
        program.shell.ErrorFlag = 0;
    }
}

void RunEntry(Program& program, int entry) {
    switch (entry) {
    case kChooseFile:
        if (program.players.PlayerName.empty()) {
            ShowPlayerNotice(program, "ﾌﾟﾚｲﾔｰが選択されていません"_sj);
        } else {
            PlayQuizFile(program);
        }
        break;
    case kSelectPlayer:
        SelectPlayer(program);
        break;
    case kRegisterPlayer:
        RegisterPlayer(program);
        break;
    case kDeletePlayer:
        DeletePlayer(program);
        break;
    case kShowScores:
        LiftDrawingLimit(program);
        ShowRanking(program);
        break;
    case kSystemSettings:
        LiftDrawingLimit(program);
        program.machine.Clear(ClearMode::Plain);
        EditSettings(program);
        break;
    case kConvertFiles:
        LiftDrawingLimit(program);
        program.machine.Clear(ClearMode::Plain);
        ConvertFiles(program);
        break;
    case kQuit:
        // Needs no break: Quit does not return, so control cannot run on into the default case.
        Quit(program);
    default:
        break;
    }
}

} // namespace

void MainMenu(Program& program) {
    for (;;) {
        DrawMenu(program);
        LimitDrawingToTheList(program);
        const ListChoice choice =
            ChooseFromList(program, 27, 8, 15, program.menu.MenuItems, kEntryCount, 6, 9);
        // The choice is dropped and the menu drawn afresh, which also resets the flag.
        if (program.shell.ReturnToMenu == 1) {
            continue;
        }
        // A run-time error a flow did not catch ends that flow, not the program.
        program.Trap([&] { RunEntry(program, choice.position); });
    }
}

void ShowFarewell(Program& program) {
    Machine& machine = program.machine;
    GraphicsPlane& graphics = machine.Graphics();
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::TextWindow);
    graphics.BoxFill(0, 0, 639, 399, 13);
    graphics.BoxFill(164, 164, 484, 244, 15);
    graphics.BoxFill(160, 160, 480, 240, 0);
    graphics.Box(160, 160, 480, 240, 6);
    const auto printAt = [&](int row, int colour, const std::string& s) {
        text.Locate(row, 25);
        text.SetColour(colour);
        text.Print(s);
    };
    // Each pass prints one row higher, from rows 14 and 15 (i = 4) to rows 11 and 12 (i = 1). Both
    // rows are blanked after the pause, or the lower line would stay behind as a trail.
    for (int i = 4; i >= 1; --i) {
        printAt(10 + i, 6, "     また、遊んでネ！  "_sj);
        printAt(11 + i, 5, " ＼(^_^)／  ﾂｷﾞﾓ ｶﾞﾝﾊﾞｯﾃﾈ!! "_sj);
        Delay(program, 0.25);
        text.Locate(10 + i, 25);
        text.Print(std::string(34, ' '));
        text.Locate(11 + i, 25);
        text.Print(std::string(38, ' '));
    }
    printAt(13, 6, " ＼(^_^)／  ﾊﾞｲﾊﾞｲ･･･ﾏﾀﾈ!! "_sj);
    Delay(program, 1);
    // Printed straight over the line before it without blanking: both show 26 columns of text, so
    // nothing of the old line is left.
    printAt(13, 2, " ＼(^o^)／  ﾜｰｲ!! 　 ﾜｰｲ!!"_sj);
    Delay(program, 1);
}

} // namespace dxv

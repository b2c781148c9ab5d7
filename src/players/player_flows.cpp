#include "players/player_flows.h"

#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "players/front_end_toggle.h"
#include "players/score_file.h"
#include "players/yes_no_reply.h"
#include "program/program.h"
#include "ui/list_chooser.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

// Slots are numbered 1 to 5 and used as indices directly, while SlotLabels starts at 0.
constexpr int kSlots = 5;

// This test and the next look at one slot each, the first and the last, and so rely on names
// filling the slots from the front.
bool NoPlayerRegistered(const Program& program) {
    return program.players.PlayerSlots[1].empty();
}
bool AllSlotsTaken(const Program& program) {
    return !program.players.PlayerSlots[5].empty();
}

std::string& Slot(Program& program, int n) {
    return program.players.PlayerSlots[static_cast<std::size_t>(n)];
}

// The list of the five slots. Returns the chosen slot, whose name (empty for a free one) is
// now PlayerName, or 0 when the player cancelled.
int ChoosePlayerSlot(Program& program) {
    TextPlane& text = program.machine.Text();
    DrawFramedWindow(program, 27, 20, 4, 6, 13, 13, 13, 13);
    ShowMessage(program, 5, 27, 7, "ﾌﾟﾚｲﾔｰを選択して下さい"_sj, 6, 27, 7, "", 0, 0, 0, 0);
    text.Locate(1, 70);
    text.SetColour(6);
    text.Print("DXV Ver5.1");
    MenuList& items = program.menu.MenuItems;
    items.fill(std::string());
    for (int n = 1; n <= kSlots; ++n) {
        const std::string& name = Slot(program, n);
        items[static_cast<std::size_t>(n)] =
            program.shell.SlotLabels[static_cast<std::size_t>(n - 1)] +
            (name.empty() ? "" : "  " + name);
    }
    const ListChoice choice = ChooseFromList(program, 27, 8, 12, items, kSlots, 7, 9);
    // Leaves before PlayerName is set, so cancelling keeps the current player.
    if (program.shell.ReturnToMenu == 1 || choice.position == 0) {
        return 0;
    }
    program.players.PlayerName = Slot(program, choice.position);
    return choice.position;
}

// A name is one field of the score file: a comma would split it, and a line "*" would end
// the file and lose the players after it.
bool NameFits(const std::string& name) {
    return name.find(',') == std::string::npos && name != "*";
}

// Reads the new player's name at row 17, column 25 with the kana-kanji front end switched on;
// a name that does not fit is refused, every row the input used is blanked, and it is asked
// for again at the same place.
void InputName(Program& program, int n) {
    constexpr int kRow = 17;
    constexpr int kColumn = 25;
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    text.SetColour(7);
    ToggleFrontEnd(program);
    for (;;) {
        text.Locate(kRow, kColumn);
        const std::string name = machine.LineInput("Player名は "_sj, {.questionMark = true});
        if (NameFits(name)) {
            Slot(program, n) = name;
            break;
        }
        // The input ends on the row after the last one it wrote.
        const int lastRow = text.Row() - 1;
        machine.Beep();
        text.Locate(kRow, kColumn);
        text.Print(std::string(TextPlane::kColumns - kColumn + 1, ' '));
        for (int row = kRow + 1; row <= lastRow; ++row) {
            text.Locate(row, 1);
            text.Print(std::string(TextPlane::kColumns, ' '));
        }
    }
    ToggleFrontEnd(program);
}

// Escape and no reply both keep it waiting, so callers need only tell Yes from No.
Reply WaitForYesOrNo(Program& program, double clickPause) {
    for (;;) {
        const Reply reply = PollYesNo(program, clickPause);
        if (reply == Reply::Yes || reply == Reply::No) {
            return reply;
        }
    }
}

} // namespace

void ShowPlayerNotice(Program& program, const std::string& text) {
    ShowMessage(program, 17, 25, 7, text, 18, 25, 7, "", 19, 26, 22, 1);
}

void SelectPlayer(Program& program) {
    if (NoPlayerRegistered(program)) {
        ShowPlayerNotice(program, "ﾌﾟﾚｲﾔｰが登録されていません"_sj);
        return;
    }
    // The slot number is not needed: the choice is already in PlayerName.
    ChoosePlayerSlot(program);
}

void RegisterPlayer(Program& program) {
    for (;;) {
        const int n = ChoosePlayerSlot(program);
        if (n == 0) {
            return;
        }
        if (AllSlotsTaken(program)) {
            ShowMessage(program, 16, 28, 7, "新規登録するためには"_sj, 17, 24, 7,
                        "ﾌﾟﾚｲﾔｰを削除する必要があります"_sj, 19, 26, 22, 1);
            return;
        }
        // A taken slot is not overwritten; the list simply comes up again.
        if (!Slot(program, n).empty()) {
            continue;
        }
        ShowMessage(program, 15, 25, 7, "新規登録をしますか？ (Y/N)"_sj, 16, 25, 7, "", 0, 0, 0, 0);
        Reply reply = Reply::Nothing;
        while (reply == Reply::Nothing) {
            reply = PollYesNo(program, 0);
        }
        if (reply == Reply::No || reply == Reply::Escape) {
            return;
        }
        if (reply == Reply::Yes) {
            InputName(program, n);
            // Must follow InputName, which puts the name in the slot. The loop then shows the list
            // again for another player.
            SaveScoreFile(program);
        }
    }
}

void DeletePlayer(Program& program) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    for (;;) {
        if (NoPlayerRegistered(program)) {
            ShowPlayerNotice(program, "ﾌﾟﾚｲﾔｰが登録されていません"_sj);
            return;
        }
        machine.Clear(ClearMode::TextWindow);
        const int n = ChoosePlayerSlot(program);
        if (n == 0) {
            return;
        }
        if (MousePresent(program) != 0) {
            program.Trap([&] { SetPointerRange(program, 0, 0, 399, 639); });
        }
        text.Locate(17, 24);
        text.SetColour(6);
        // PlayerName was set by the list above, so it names the slot about to be cleared.
        text.Print(program.players.PlayerName + "を削除しますか (Y/N) "_sj);
        if (WaitForYesOrNo(program, 1.0 / 3.0) == Reply::No) {
            SaveScoreFile(program);
            return;
        }
        Slot(program, n).clear();
        text.Locate(17, 24);
        text.SetColour(6);
        text.Print("続けますか　(Y/N)                  "_sj);
        const Reply goOn = WaitForYesOrNo(program, 0);
        // Called before the answer is looked at, so the save happens whether or not the player
        // goes on.
        SaveScoreFile(program);
        if (goOn == Reply::No) {
            return;
        }
    }
}

} // namespace dxv

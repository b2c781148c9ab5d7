/*
 * Leads the player through two lists, first a data directory and then a question file in it, and
 * leaves the result in program.chosen. Both lists are built in the same MenuItems array, each
 * entry with a leading blank that is removed when it is chosen, so the directory is copied out
 * before the files overwrite it. The list chooser reports a cancel through ReturnToMenu, which
 * each step tests after its list. SelectDataFile repeats the two steps until a file is chosen, the
 * directory list is cancelled or a directory has no file.
 */
#include "questions/select_data_file.h"

#include <algorithm>

#include "gen/find_file.h"
#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "ui/list_chooser.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kScreenColour = 13;
constexpr int kHeadingColour = 6;
constexpr int kListColumn = 27;
constexpr int kListTop = 8;
constexpr int kLastDirRow = 17;  // ten directories in view
constexpr int kLastFileRow = 23; // sixteen files in view
constexpr int kShadowColour = 6;
constexpr int kBodyColour = 9;

void PaintScreen(Program& program) {
    program.machine.Graphics().BoxFill(0, 0, 639, 399, kScreenColour);
    program.machine.NoteActivity();
}

// A fresh text screen with the version at its top right.
void StartHeading(Program& program) {
    TextPlane& text = program.machine.Text();
    program.machine.Clear(ClearMode::TextWindow);
    text.Locate(1, 70);
    text.SetColour(kHeadingColour);
    text.Print("DXV Ver5.1", true);
}

// Drawing is kept to the list's frame while it is chosen from.
void LimitToList(Program& program, int lastRow) {
    // Character cells are 8 by 16 dots, so column 27 starts at x = 208 and row 8 at y = 112. The
    // window starts at 207 and 108, just outside them; for lastRow 17 it ends at y = 279, eight
    // dots below that row's last dot, 271.
    program.machine.Graphics().SetWindow(kListColumn * 8 - 9, kListTop * 16 - 20,
                                         kListColumn * 8 + 162, lastRow * 16 + 7);
}

// The name in an entry: the entry without its leading blank ("" for an empty entry).
std::string EntryName(const std::string& entry) {
    return entry.empty() ? std::string() : entry.substr(1);
}

// Hands the names matching `pattern` to `take`, from the first, until none is left or `take`
// returns false.
template <class Take> void ForEachMatch(Program& program, const std::string& pattern, Take take) {
    // The buffer, found and findState live across the calls and carry the search from one name to
    // the next; starting them anew is what makes each walk begin at the first match.
    FindBuffer buffer;
    int findState = 0;
    int found = 0;
    for (;;) {
        // Fresh on each pass, so a trapped error leaves it empty and ends the walk instead of
        // handing over the previous name again.
        std::string name;
        program.Trap([&] { name = FindFile(program, pattern, found, buffer, findState); });
        if (name.empty() || !take(name)) {
            return;
        }
    }
}

int CountFiles(Program& program, const std::string& pattern) {
    int fileCount = 0;
    ForEachMatch(program, pattern, [&](const std::string&) {
        ++fileCount;
        return true;
    });
    return fileCount;
}

// Fills the menu list with the first `count` names matching `pattern`, each after a blank.
void ListFiles(Program& program, const std::string& pattern, int count) {
    MenuList& items = program.menu.MenuItems;
    // Clears the directory entries too; any left over would show up as files.
    items.fill(std::string());
    int listed = 0;
    ForEachMatch(program, pattern, [&](const std::string& name) {
        // Tested before the slot is advanced, so a file that appeared after the count cannot push
        // the index past `count`. If files have gone since, the remaining entries stay empty.
        if (listed == count) {
            return false;
        }
        items[static_cast<std::size_t>(++listed)] = " " + name;
        return true;
    });
}

// The directory list; false when the player cancelled it.
bool ChooseDirectory(Program& program) {
    const SystemSettings& settings = program.settings;
    MenuList& items = program.menu.MenuItems;
    program.machine.Clear(ClearMode::TextWindow);
    PaintScreen(program);
    items.fill(std::string());
    for (int i = 1; i <= settings.DataDirCount; ++i) {
        items[static_cast<std::size_t>(i)] = " " + settings.DataDirs[static_cast<std::size_t>(i)];
    }
    StartHeading(program);
    ShowMessage(program, 5, 27, kHeadingColour, "ﾃﾞｨﾚｸﾄﾘを選択して下さい"_sj, 6, 27, kHeadingColour,
                "", 0, 0, 0, 0);
    // Three directories end at row 10 (8 - 1 + 3); from ten on the list stays at row 17.
    const int lastRow = std::min(kListTop - 1 + settings.DataDirCount, kLastDirRow);
    LimitToList(program, lastRow);
    const ListChoice choice = ChooseFromList(program, kListColumn, kListTop, lastRow, items,
                                             settings.DataDirCount, kShadowColour, kBodyColour);
    // Stored before the cancel is tested, so SelectedDir counts as a choice only when this
    // function returns true.
    program.chosen.SelectedDir = EntryName(choice.text);
    // The window is still set, so this covers the area of the list and not the whole screen;
    // resetting first would change that.
    PaintScreen(program);
    program.machine.Graphics().ResetWindow();
    return program.shell.ReturnToMenu != 1;
}

enum class FileStep { Chosen, NoFile, Cancelled };

// The file list of the chosen directory.
FileStep ChooseFile(Program& program) {
    ChosenFile& chosen = program.chosen;
    MenuList& items = program.menu.MenuItems;
    // Plain joining, here and for SelectedPath, so a directory entry has to end with its own path
    // separator: "A:\DATA\" gives "A:\DATA\*.DAT".
    const std::string searchPattern = chosen.SelectedDir + "*.DAT";
    const int fileCount = CountFiles(program, searchPattern);

    StartHeading(program);
    ShowMessage(program, 5, 25, kHeadingColour, "ﾌｧｲﾙを選択して下さい"_sj, 6, 25, 7,
                Str(fileCount) + " 個のファイルがあります"_sj, 0, 0, 0, 0);
    // Entry 0 is not used, so the list holds one file fewer than the array's size. The heading
    // above still shows the full count.
    const int offered = std::min(fileCount, static_cast<int>(items.size()) - 1);
    ListFiles(program, searchPattern, offered);
    // Tests the filled list, not fileCount, so files that vanished between the two searches are
    // noticed as well.
    if (items[1].empty()) {
        ShowMessage(program, 15, 25, 7, "ファイルがありません"_sj, 16, 25, 7, "", 17, 26, 22, 1);
        return FileStep::NoFile;
    }
    // Five files end at row 12 (8 - 1 + 5); forty end at row 23, with sixteen in view.
    const int lastRow = std::min(kListTop - 1 + fileCount, kLastFileRow);
    LimitToList(program, lastRow);
    const ListChoice choice = ChooseFromList(program, kListColumn, kListTop, lastRow, items,
                                             offered, kShadowColour, kBodyColour);
    if (program.shell.ReturnToMenu == 1) {
        return FileStep::Cancelled;
    }
    chosen.SelectedFileName = EntryName(choice.text);
    chosen.SelectedPath = chosen.SelectedDir + chosen.SelectedFileName;
    return FileStep::Chosen;
}

} // namespace

void SelectDataFile(Program& program) {
    for (;;) {
        if (!ChooseDirectory(program)) {
            return;
        }
        switch (ChooseFile(program)) {
        case FileStep::Chosen:
            // A trapped error of the search may still be in ErrorFlag, which the question loader
            // tests after it opens the file.
            program.shell.ErrorFlag = 0;
            program.machine.Graphics().ResetWindow();
            return;
        case FileStep::NoFile:
            program.shell.ReturnToMenu = 1;
            return;
        // Leaves the switch, not the loop, so the directory list comes up again. The drawing
        // window is still the file list's until ChooseDirectory sets its own.
        case FileStep::Cancelled:
            break;
        }
    }
}

} // namespace dxv

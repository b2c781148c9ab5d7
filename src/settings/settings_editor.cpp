#include "settings/settings_editor.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "platform/files/scoped_file.h"
#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "settings/data_dir_slots.h"
#include "settings/editor_colours.h"
#include "settings/settings_entry_box.h"
#include "settings/settings_file.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kLineCount = 10;
constexpr int kEndItem = 11;
// Counted in Shift-JIS bytes, where a half-width kana is one byte and a kanji two. The value
// therefore begins at byte 24, where LoadDataDirSlots also starts reading.
constexpr std::size_t kLabelBytes = 23;
constexpr int kMenuColumn = 14;

const std::string& SettingsFile() {
    static const std::string name = "QUIZ.INI";
    return name;
}

// One numeric setting's entry: its texts, field length and accepted range.
struct NumberItem {
    // The three texts are references, so whatever they are bound to must live as long as the table
    // in NumberItemFor, which is static.
    const std::string& question;
    const std::string& explanation;
    const std::string& thirdLine;
    int maxLength;
    int low;
    int high;
};

const NumberItem& NumberItemFor(int item) {
    // A named static object and not a temporary, because the entries keep references to it.
    static const std::string none;
    static const std::string& yesNo = "行うときは [1] 行わないときは [0] を入力して下さい"_sj;
    static const std::array<NumberItem, 7> items{{
        {"正解表示を行いますか？"_sj, yesNo, none, 1, 0, 1},
        {"タイマー・モードで行いますか？"_sj, yesNo, none, 1, 0, 1},
        {"クイズ・モードを選んで下さい"_sj,
         "ステージ・モードは [1] 連続モードは [0] を入力して下さい"_sj, none, 1, 0, 1},
        {"連続問題モードの時の連続出題数を入力して下さい"_sj, "２０から２００問までです"_sj, none,
         3, 20, 200},
        {"問題ごとのｼｽﾃﾑ変更を優先しますか？"_sj,
         "ｹﾞｰﾑ時に選択させる時は [1]　処理を優先させるときは[2]"_sj,
         "ｼｽﾃﾑを優先させる時は [0] を入力して下さい"_sj, 1, 0, 2},
        {"効果音を使いますか？"_sj, "使うときは [1] 行わないときは [0] を入力して下さい"_sj, none,
         1, 0, 1},
        {"ＢＧＭ演奏を行いますか？"_sj, yesNo, none, 1, 0, 1},
    }};
    // Items 4 to 10 map to entries 0 to 6, in the order of the file's lines; item 7 gives entry 3,
    // the count from 20 to 200 with three digits. The index is not checked, so other items must
    // not be passed.
    return items[static_cast<std::size_t>(item - 4)];
}

// Holds the edited copy of the file. Between Load and Save the directories live in dirs_, while
// lines_[1] and lines_[2] hold mere menu texts. Load must have returned true before Run is called.
class SettingsEditor {
public:
    explicit SettingsEditor(Program& program)
        : program_(program), machine_(program.machine), text_(machine_.Text()) {}

    // False when QUIZ.INI cannot be opened (the player has been told).
    bool Load();
    void Run();

private:
    void DrawBox(int left, int right);
    void DrawMenuBox() { DrawBox(64, 560); }
    int ChooseMenuItem();
    void PrintMenuItem(int item, int colour);

    void EditNumber(int item);
    void EditViewerCommand();
    void EditDirectoryGroup(int group);
    void DrawDirectoryScreen(int group);
    void PrintSlot(int group, int slot, int colour);
    bool MayLeaveGroup(int group) const;
    void EditSlot(int group);
    // The end item's answer; true when the editor is to be left.
    bool AskToEnd();
    void Save();

    std::string& Line(int line) { return lines_[static_cast<std::size_t>(line)]; }
    // A line's value: what follows its 23-byte label.
    std::string Value(int line) {
        // The min keeps substr from throwing on a line shorter than its label; such a line has the
        // value "".
        return Line(line).substr(std::min(kLabelBytes, Line(line).size()));
    }
    void SetValue(int line, const std::string& value) {
        // Keeps the line's own label bytes and replaces everything after them. A line shorter than
        // 23 bytes is not padded, so its value would start earlier.
        Line(line) = Line(line).substr(0, kLabelBytes) + value;
    }

    Program& program_;
    Machine& machine_;
    // Initialised from machine_, so it has to stay declared after it.
    TextPlane& text_;
    std::array<std::string, kEndItem + 1> lines_; // 1 … 10 the file's lines, 11 the end item
    DataDirSlots dirs_;
    // The item last chosen. ChooseMenuItem steps on before it draws, so 0 puts the first highlight
    // on item 1.
    int menuCursor_ = 0;
    // Shared by both directory groups and kept between visits. EditSlot can leave it at 6, which
    // EditDirectoryGroup turns into 1 before using it.
    int dirCursor_ = 1;
};

bool SettingsEditor::Load() {
    // Held by pointer so that the file outlives the try block: a failed open is reported here,
    // while errors of the later reads pass on to the caller.
    std::unique_ptr<ScopedFile> file;
    try {
        file = std::make_unique<ScopedFile>(machine_.Files(), SettingsFile(), FileMode::Input);
    } catch (const BasicError&) {
        machine_.Clear(ClearMode::TextWindow);
        text_.SetColour(editor_colour::kFrame);
        text_.Locate(12, 22);
        text_.Print("QUIZ.INIがありません"_sj);
        text_.Locate(13, 22);
        text_.Print("確認して下さい"_sj);
        Delay(program_, 1);
        return false;
    }
    // A short file ends the editor here: the read past its end travels as an error.
    for (int line = 1; line <= kLineCount; ++line) {
        Line(line) = SettingsItem(machine_.Files().ReadLine(file->Number()));
    }
    file->Close();
    // Must come before the next two assignments, which overwrite the directories in these lines
    // with a text for the menu.
    dirs_ = LoadDataDirSlots(lines_[1], lines_[2]);
    lines_[1] = "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1       =    別  項"_sj;
    lines_[2] = "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#2       =    別  項"_sj;
    // The label is rewritten and the value cut to its first byte. The new label is again 23 bytes
    // (4 for the half-width kana, 14 for seven full-width characters, 5 for the rest), so Value
    // and SetValue still split the line at the right place.
    lines_[8] = "ｼｽﾃﾑ変更処理の優先   = "_sj + Value(8).substr(0, 1);
    lines_[kEndItem] = "  終　　了  "_sj;
    return true;
}

void SettingsEditor::Run() {
    DrawMenuBox();
    for (;;) {
        const int item = ChooseMenuItem();
        if (item == kEndItem) {
            if (AskToEnd()) {
                return;
            }
        } else if (item <= 2) {
            EditDirectoryGroup(item);
            // The directory screen paints its own box over the menu's, so the menu box is drawn
            // again. The other items leave the graphics to stay as they are and need just the text
            // clear below.
            DrawMenuBox();
        } else if (item == 3) {
            EditViewerCommand();
        } else {
            EditNumber(item);
        }
        machine_.Clear(ClearMode::TextWindow);
    }
}

// Paints the screen and draws the form's box between the two x positions.
void SettingsEditor::DrawBox(int left, int right) {
    GraphicsPlane& graphics = machine_.Graphics();
    graphics.BoxFill(0, 0, 639, 399, editor_colour::kScreen);
    // The order matters: the shadow, four dots right and down, is partly covered by the box, and
    // the frame goes on last so that the fill does not hide it.
    graphics.BoxFill(left + 4, 52, right + 4, 292, editor_colour::kShadow);
    graphics.BoxFill(left, 48, right, 288, editor_colour::kBox);
    graphics.Box(left, 48, right, 288, editor_colour::kFrame);
    machine_.NoteActivity();
}

void SettingsEditor::PrintMenuItem(int item, int colour) {
    text_.SetColour(colour);
    text_.Locate(item + 6, kMenuColumn);
    text_.Print(Line(item));
    // The highlight colour marks the cursor's row, so the narration hears of that row and not of
    // the rows redrawn in the normal colour.
    if (colour == editor_colour::kHighlight) {
        machine_.Narration().SayCursorRow(item + 6);
    }
}

// Shows the menu with the highlight on the item after the last one chosen, and returns the
// item chosen with RETURN.
int SettingsEditor::ChooseMenuItem() {
    text_.SetColour(editor_colour::kFrame);
    text_.Locate(5, 13);
    text_.Print("現在のシステム設定は次のようになっています"_sj);
    for (int item = 1; item <= kEndItem; ++item) {
        text_.SetColour(editor_colour::kNormal);
        text_.Locate(item + 6, 10);
        text_.Print(Str(item));
        PrintMenuItem(item, editor_colour::kNormal);
    }
    // Steps to the next item and wraps: after item 3 the highlight is on 4, after item 11 on 1 (11
    // % 11 + 1).
    menuCursor_ = menuCursor_ % kEndItem + 1;
    // The highlight is drawn when it moves only, so waiting for a key draws nothing.
    PrintMenuItem(menuCursor_, editor_colour::kHighlight);
    for (;;) {
        const std::string key = machine_.InKey();
        if (key == keys::kReturn) {
            return menuCursor_;
        }
        if (key != keys::kDown && key != keys::kUp) {
            continue;
        }
        // The old row goes back to normal before the cursor moves; afterwards its number is lost
        // and two rows would stay highlighted.
        PrintMenuItem(menuCursor_, editor_colour::kNormal);
        if (key == keys::kDown) {
            menuCursor_ = menuCursor_ % kEndItem + 1;
        } else {
            menuCursor_ = menuCursor_ == 1 ? kEndItem : menuCursor_ - 1;
        }
        PrintMenuItem(menuCursor_, editor_colour::kHighlight);
    }
}

// Asks until the value is within the item's range; the loop has no other way out. For item 7, "15"
// is below 20 and is offered again for correction, while "200" is accepted.
void SettingsEditor::EditNumber(int item) {
    const NumberItem& number = NumberItemFor(item);
    const EntryQuestion question{number.question, number.explanation, number.thirdLine};
    std::string typed = Value(item);
    for (;;) {
        typed = AskValue(program_, question, typed, number.maxLength);
        SetValue(item, typed);
        // Judged as the reader takes the value: from its first bytes only.
        const double value = Val(typed.substr(0, static_cast<std::size_t>(number.maxLength)));
        if (value >= number.low && value <= number.high) {
            return;
        }
        // The entry box has a marker for an empty answer; it is cleared so that the next round
        // starts with an empty field and not with the marker as text.
        if (typed == EmptyEntry()) {
            typed.clear();
        }
    }
}

void SettingsEditor::EditViewerCommand() {
    const EntryQuestion question{
        "MAG画像を表示するﾌﾟﾛｸﾞﾗﾑのあるﾃﾞｨﾚｸﾄﾘを入力して下さい"_sj,
        "必ずﾄﾞﾗｲﾌﾞ名から入力して最後に[;]を入力して下さい"_sj,
        "ﾃｷｽﾄ表示をｸﾘｱする場合は、OPTION を必ずつけて下さい（例　A:\\MAGD -tq;）"_sj};
    std::string command = AskValue(program_, question, Value(3), 40);
    // Adds a missing end mark: "A:\MAGD -tq" becomes "A:\MAGD -tq;". Testing one byte is enough,
    // since ";" cannot be the second byte of a Shift-JIS character. back() needs a command that is
    // not empty.
    if (command.back() != ';') {
        command += ';';
    }
    SetValue(3, command);
}

void SettingsEditor::DrawDirectoryScreen(int group) {
    machine_.Clear(ClearMode::TextWindow);
    DrawBox(144, 480);
    text_.SetColour(editor_colour::kFrame);
    text_.Locate(5, 23);
    text_.Print("現在のデータ・ディレクトリ #"_sj + Str(group));
    text_.Locate(6, 23);
    text_.Print("の設定は次のようになっています"_sj);
    text_.Locate(15, 23);
    text_.Print(group == 1 ? "必ず一つは設定して下さい"_sj : "全部で１０個まで指定できます"_sj);
    for (int slot = 1; slot <= 5; ++slot) {
        PrintSlot(group, slot, editor_colour::kNormal);
    }
}

void SettingsEditor::PrintSlot(int group, int slot, int colour) {
    // Turns a row of the group into a slot of dirs_: group 2, row 3 is slot 8, printed on screen
    // row 10.
    const int number = (group - 1) * 5 + slot;
    text_.SetColour(colour);
    text_.Locate(slot + 7, 24);
    text_.Print(FormatUsing("##", {number}) + "  " + dirs_[static_cast<std::size_t>(number)]);
    if (colour == editor_colour::kHighlight) {
        machine_.Narration().SayCursorRow(slot + 7);
    }
}

// Group 1 needs its first slot; group 2, where that slot cannot be set, needs any directory.
bool SettingsEditor::MayLeaveGroup(int group) const {
    if (group == 1) {
        return !dirs_[1].empty();
    }
    return !JoinDataDirSlots(dirs_, 1, 10).empty();
}

// The outer loop draws the whole screen, the inner one handles keys until something has covered
// it. Moving the cursor repaints two rows; editing a slot or showing the warning asks for a full
// redraw. Escape is the way out, and MayLeaveGroup can refuse it.
void SettingsEditor::EditDirectoryGroup(int group) {
    for (;;) {
        DrawDirectoryScreen(group);
        if (dirCursor_ > 5) {
            dirCursor_ = 1;
        }
        PrintSlot(group, dirCursor_, editor_colour::kHighlight);
        for (bool redraw = false; !redraw;) {
            const std::string key = machine_.InKey();
            if (key == keys::kDown || key == keys::kUp) {
                PrintSlot(group, dirCursor_, editor_colour::kNormal);
                // Wraps within the group's five rows: down from 5 gives 1, up from 1 gives 5.
                dirCursor_ = key == keys::kDown ? dirCursor_ % 5 + 1
                                                : (dirCursor_ == 1 ? 5 : dirCursor_ - 1);
                PrintSlot(group, dirCursor_, editor_colour::kHighlight);
            } else if (key == keys::kReturn) {
                EditSlot(group);
                redraw = true;
            } else if (key == keys::kEscape) {
                if (MayLeaveGroup(group)) {
                    return;
                }
                text_.SetColour(editor_colour::kWarning);
                text_.Locate(20, 24);
                text_.Print("必ず一つはﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘが必要です"_sj);
                while (machine_.InKey().empty()) {
                }
                text_.SetColour(editor_colour::kNormal);
                redraw = true;
            }
        }
    }
}

void SettingsEditor::EditSlot(int group) {
    // Worked out before the cursor moves on, so the slot edited is the highlighted one. In group 2
    // with the cursor at 5 this is slot 10, and the cursor becomes 6.
    const std::size_t slot = static_cast<std::size_t>((group - 1) * 5 + dirCursor_);
    ++dirCursor_;
    const EntryQuestion question{"データのあるﾃﾞｨﾚｸﾄﾘを入力して下さい"_sj,
                                 "必ずﾄﾞﾗｲﾌﾞ名から入力して最後に[;]を入力して下さい。"_sj,
                                 "                                 （例　A:\\DATA\\;） "_sj};
    dirs_[slot] = NormaliseDataDir(AskValue(program_, question, dirs_[slot], 30));
    // Drops keys still waiting after the entry, which the directory list would otherwise take as
    // its own.
    machine_.Keys().Discard();
}

// Y is offered as the answer. N goes back to the menu, Y saves and leaves, and any other answer
// leaves without saving.
bool SettingsEditor::AskToEnd() {
    text_.SetColour(editor_colour::kQuestion);
    text_.Locate(21, 20);
    text_.Print("よろしいですか？ (Y/N) ---> "_sj);
    const std::string answer = AskEntry(program_, nullptr, "Y", 1);
    if (answer == "N" || answer == "n") {
        machine_.Clear(ClearMode::TextWindow);
        return false;
    }
    if (answer == "Y" || answer == "y") {
        machine_.Clear(ClearMode::TextWindow);
        Save();
    }
    return true;
}

// Writes the ten lines through a temporary file; when that fails the old file stays whole and
// the player is told.
void SettingsEditor::Save() {
    // Replaces the menu texts with the real lines. Empty slots vanish in the joining: with slots 1
    // and 6 filled, each line holds one directory, and the next Load puts them in slots 1 and 2.
    // The menu texts are not restored, as AskToEnd leaves the editor after saving.
    lines_[1] = DataDirLine(1, dirs_);
    lines_[2] = DataDirLine(2, dirs_);
    try {
        ScopedFile file(machine_.Files(), SettingsFile(), FileMode::Output);
        for (int line = 1; line <= kLineCount; ++line) {
            machine_.Files().WriteLine(file.Number(), Line(line));
        }
        // Closed inside the try, so that a BasicError raised by the close also reaches the message
        // below.
        file.Close();
    } catch (const BasicError&) {
        text_.Print("not found QUIZ.INI file");
        if (machine_.WaitForKey(1)) {
            // Takes the key that ended the wait, so that it does not act on the next screen.
            machine_.Keys().Take();
        }
    }
}

} // namespace

void EditSettings(Program& program) {
    SettingsEditor editor(program);
    if (editor.Load()) {
        editor.Run();
    }
}

} // namespace dxv

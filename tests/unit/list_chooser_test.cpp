/*
 * Plays scripted keys and mouse events into a headless program and checks what the list menu
 * returns and draws. A row of kCases gives the list size, the window rows and the script; the
 * parameterised test builds a program from it, calls ChooseFromList once and compares the choice,
 * the scroll offset and ReturnToMenu. Two further tests look at the drawn dots and text cells, and
 * at where the pointer stands after key presses. The temp folder is a fixture member because the
 * program is built on its path and must not outlive it.
 */
#include <gtest/gtest.h>

#include <string>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/text/text_dump.h"
#include "ui/list_chooser.h"

namespace dxv {
namespace {

// Fills entries from 1, so a position in the menu is also the index of its text; entry 0 stays
// unset. With count 3 the extra entry lands at index 4, where a loop running one step too far
// would pick it up.
MenuList Items(int count) {
    MenuList items;
    for (int i = 1; i <= count; ++i) {
        items[static_cast<std::size_t>(i)] = "item" + std::to_string(i);
    }
    // Past the count: never shown, never chosen.
    items[static_cast<std::size_t>(count + 1)] = "stale";
    return items;
}

// Position is the 1-based entry chosen and offset is how many entries are scrolled off above the
// window, so the cursor's row is position - offset. Rows 8 to 12 show 5 of 12 items: the offset
// can reach 12 - 5 = 7, which puts item 12 on row 5. A cancelled run expects empty text, 0, 0 and
// returnToMenu 1.
struct ChooserCase {
    // Becomes the suffix of the GoogleTest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int count;
    int top;
    int bottom;
    bool mouse;
    const char* script;
    const char* text;
    int position;
    int offset;
    int returnToMenu;
};

// A click is the script's last event but one: the run would end at the keyboard read that
// follows the mouse read in the same poll. The list sits at column 27 as the menus have it: the
// pointer is held at x = 224, and row k of a window starting at row 8 covers y = 112 + (k - 1) * 16
// to 127 + (k - 1) * 16.
const ChooserCase kCases[] = {
    {"ReturnChoosesTheFirstItem", 8, 8, 15, false, "key RETURN\n", "item1", 1, 0, 0},
    {"DownStopsOnTheLastItemOfAShortList", 3, 8, 15, false,
     "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey RETURN\n", "item3", 3, 0, 0},
    {"UpOnTheFirstItemStays", 3, 8, 15, false, "key UP\nkey RETURN\n", "item1", 1, 0, 0},
    {"DownScrollsALongListAndStopsOnItsLastItem", 12, 8, 12, false,
     "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
     "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey RETURN\n",
     "item12", 12, 7, 0},
    {"UpScrollsBackOneItemAPress", 12, 8, 12, false,
     "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
     "key DOWN\nkey UP\nkey UP\nkey UP\nkey UP\nkey UP\nkey UP\nkey RETURN\n",
     "item4", 4, 3, 0},
    {"EscCancels", 8, 8, 15, false, "key DOWN\nkey ESC\n", "", 0, 0, 1},
    {"OtherKeysDoNothing", 8, 8, 15, false, "key DOWN\ntext a\nkey LEFT\nkey RETURN\n", "item2", 2,
     0, 0},
    {"AnEmptyListChoosesAnEmptyEntry", 0, 8, 15, false, "key DOWN\nkey RETURN\n", "", 0, 0, 0},
    {"PointingMovesTheCursorAndALeftClickChoosesIt", 8, 8, 15, true,
     "mouse 300 150\nmouse 300 150 left\nkey SPACE\n", "item3", 3, 0, 0},
    {"AClickThatMovesThePointerChoosesTheUnderlinedItem", 8, 8, 15, true,
     "key DOWN\nmouse 300 150 left\nkey SPACE\n", "item2", 2, 0, 0},
    {"ARightClickCancels", 8, 8, 15, true, "mouse 300 112 right\nkey SPACE\n", "", 0, 0, 1},
    {"PointingBelowAShortListUnderlinesItsLastItem", 3, 8, 15, true, "mouse 300 230\nkey RETURN\n",
     "item3", 3, 0, 0},
    {"RestingOnTheLastRowScrollsToTheEnd", 12, 8, 12, true, "mouse 300 180\nwait 2\nkey RETURN\n",
     "item12", 12, 7, 0},
    {"RestingOnTheFirstRowScrollsBackToTheTop", 12, 8, 12, true,
     "mouse 300 180\nwait 2\nmouse 300 115\nwait 2\nkey RETURN\n", "item1", 1, 0, 0},
};

class ChooserTable : public ::testing::TestWithParam<ChooserCase> {
protected:
    test::TempFolder folder;
};

TEST_P(ChooserTable, ChoosesAndScrolls) {
    const ChooserCase& c = GetParam();
    HeadlessOptions options;
    options.mouse = c.mouse;
    test::HeadlessProgram run(folder.Path(), c.script, options);
    Program& program = run.GetProgram();
    const ListChoice choice =
        ChooseFromList(program, 27, c.top, c.bottom, Items(c.count), c.count, 6, 9);
    EXPECT_EQ(choice.text, c.text);
    EXPECT_EQ(choice.position, c.position);
    EXPECT_EQ(choice.offset, c.offset);
    EXPECT_EQ(program.shell.ReturnToMenu, c.returnToMenu);
    // A row drawn past the count would still be on the screen here, even if the right item was
    // returned.
    EXPECT_EQ(DumpText(run.GetMachine().Text()).find("stale"), std::string::npos);
    if (c.mouse) {
        // 27 * 8 + 8 = 224: the pointer's column is fixed whatever x the script gives, here 300.
        EXPECT_EQ(run.GetMachine().Mouse().X(), 27 * 8 + 8);
        EXPECT_FALSE(run.GetMachine().Mouse().PointerShown());
    }
}

INSTANTIATE_TEST_SUITE_P(ListChooser, ChooserTable, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

class ListChooserTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

// The shadow colour passed is 7, not the table's 6, because the cursor line is drawn in 6 and the
// two could not be told apart.
TEST_F(ListChooserTest, DrawsTheFrameRowsAndAOneDotCursorUnderTheRow) {
    test::HeadlessProgram run(folder.Path(), "key DOWN\nkey RETURN\n");
    MenuList items = Items(3);
    // The first 19 columns end on the blank before "nineteen", so the cut is visible as a whole
    // missing word.
    items[2] = "a name longer than nineteen columns";
    ChooseFromList(run.GetProgram(), 27, 8, 12, items, 3, 7, 9);
    const GraphicsPlane& graphics = run.GetMachine().Graphics();
    const TextPlane& text = run.GetMachine().Text();
    // Shadow, body and outline of a fixed width.
    EXPECT_EQ(graphics.DotAt(27 * 8 + 161, 12 * 16 + 5), 7);
    EXPECT_EQ(graphics.DotAt(27 * 8 + 150, 12 * 16 + 2), 9);
    EXPECT_EQ(graphics.DotAt(27 * 8 - 9, 8 * 16 - 20), 5);
    EXPECT_EQ(graphics.DotAt(27 * 8 + 159, 10 * 16), 5);
    // The cursor moved from under row 1 to under row 2; the old line is erased in the body.
    EXPECT_EQ(graphics.DotAt(27 * 8, 8 * 16), 9);
    // Both ends of the line are probed: it runs from x 216 to 216 + 152, and the dot after it must
    // still be body colour. Row 8 covers y 112 to 127, so its cursor line is at 8 * 16 = 128.
    EXPECT_EQ(graphics.DotAt(27 * 8 + 152, 8 * 16), 9);
    EXPECT_EQ(graphics.DotAt(27 * 8, 9 * 16), 6);
    EXPECT_EQ(graphics.DotAt(27 * 8 + 152, 9 * 16), 6);
    EXPECT_EQ(graphics.DotAt(27 * 8 + 153, 9 * 16), 9);
    // Rows: a leading blank, the item in 19 columns, a blank; white.
    EXPECT_EQ(text.CodeAt(8, 27), ' ');
    EXPECT_EQ(text.CodeAt(8, 28), 'i');
    EXPECT_EQ(text.AttributeAt(8, 28), 7);
    const std::string screen = DumpText(text);
    EXPECT_NE(screen.find(" a name longer than\n"), std::string::npos);
    EXPECT_EQ(screen.find("nineteen"), std::string::npos);
}

TEST_F(ListChooserTest, PointerAndCursorAgreeAfterTheKeysMoveTheCursor) {
    HeadlessOptions options;
    options.mouse = true;
    test::HeadlessProgram run(folder.Path(), "key DOWN\nkey DOWN\nkey RETURN\n", options);
    ChooseFromList(run.GetProgram(), 27, 8, 15, Items(8), 8, 6, 9);
    // Two presses of DOWN lead to row 3, whose top dot line is 112 + 2 * 16 = 144; the keys must
    // carry the pointer along with the cursor.
    EXPECT_EQ(run.GetMachine().Mouse().Y(), 112 + 2 * 16);
}

} // namespace
} // namespace dxv

// The terminal's frames: what each cell shows, and the bytes that bring a terminal from one
// frame to the next.
#include <gtest/gtest.h>

#include <string>

#include "platform/frontend/tty/tty_frame.h"
#include "platform/graphics/graphics_plane.h"
#include "platform/input/mouse_device.h"
#include "platform/sjis.h"
#include "platform/text/text_plane.h"

namespace dxv {
namespace {

using namespace dxv::literals;

struct Screen {
    TextPlane text;
    GraphicsPlane graphics;
    Palette palette;
    MouseDevice mouse{true};
    TtyFrameBuilder builder;

    TtyFrame Frame() { return builder.Build(text, graphics, palette, mouse); }
    Rgb PaletteColour(int index) const { return PaletteRgb(palette.Entry(index)); }
    void Print(int row, int column, int colour, const std::string& sjisText) {
        text.Locate(row, column);
        text.SetColour(colour);
        text.Print(sjisText);
    }
};

std::size_t Count(const std::string& haystack, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

TEST(TtyFrameCell, BackgroundIsTheColourOfMostOfTheCellsDots) {
    Screen screen;
    // Cell (1, 1): 9 of its 16 dot rows in colour 2, the rest in colour 5.
    screen.graphics.BoxFill(0, 0, 7, 15, 5);
    screen.graphics.BoxFill(0, 0, 7, 8, 2);
    // Cell (1, 2): an even split between colours 9 and 3 goes to the lower index.
    screen.graphics.BoxFill(8, 0, 15, 7, 9);
    screen.graphics.BoxFill(8, 8, 15, 15, 3);
    screen.Print(1, 1, 6, "A");

    const TtyFrame frame = screen.Frame();
    EXPECT_EQ(frame.At(1, 1).bg, screen.PaletteColour(2));
    EXPECT_EQ(frame.At(1, 1).fg, TextRgb(6));
    EXPECT_EQ(frame.At(1, 1).text, "A");
    EXPECT_EQ(frame.At(1, 2).bg, screen.PaletteColour(3));
    EXPECT_EQ(frame.At(1, 3).bg, screen.PaletteColour(0));
}

TEST(TtyFrameCell, AReverseCellIsFilledWithTheTextColourAndItsStrokesShowTheGraphics) {
    Screen screen;
    screen.graphics.BoxFill(0, 0, 639, 399, 4);
    screen.Print(2, 3, colour::kReverse | 2, "R");
    screen.Print(2, 4, colour::kBlink | 6, "B");

    const TtyFrame frame = screen.Frame();
    EXPECT_EQ(frame.At(2, 3).bg, TextRgb(2));
    EXPECT_EQ(frame.At(2, 3).fg, screen.PaletteColour(4));
    EXPECT_FALSE(frame.At(2, 3).blink);
    EXPECT_TRUE(frame.At(2, 4).blink);
    EXPECT_EQ(frame.At(2, 4).fg, TextRgb(6));
}

TEST(TtyFrameCell, ADoubleByteCharacterTakesTwoCellsWrittenOnce) {
    Screen screen;
    // Colour 1 under most of the 16 x 16 dots of both cells, though not of the first alone.
    screen.graphics.BoxFill(0, 0, 7, 15, 3);
    screen.graphics.BoxFill(8, 0, 15, 15, 1);
    screen.graphics.BoxFill(0, 0, 3, 15, 1);
    screen.Print(1, 1, 7, "漢x"_sj);

    const TtyFrame frame = screen.Frame();
    EXPECT_EQ(frame.At(1, 1).text, "漢");
    EXPECT_EQ(frame.At(1, 1).width, 2);
    EXPECT_EQ(frame.At(1, 1).bg, screen.PaletteColour(1));
    EXPECT_EQ(frame.At(1, 2).text, "");
    EXPECT_EQ(frame.At(1, 2).width, 0);
    EXPECT_EQ(frame.At(1, 3).text, "x");
}

TEST(TtyFrameCell, CodesShowAsTheTextDumpShowsThem) {
    Screen screen;
    screen.Print(1, 1, 7, std::string("\\~\xb1") + "　"_sj);
    screen.text.Locate(1, 10);
    screen.text.Print(std::string(1, '\x01'));

    const TtyFrame frame = screen.Frame();
    EXPECT_EQ(frame.At(1, 1).text, "\\");
    EXPECT_EQ(frame.At(1, 2).text, "~");
    EXPECT_EQ(frame.At(1, 3).text, "ｱ");
    EXPECT_EQ(frame.At(1, 4).text, "　");
    EXPECT_EQ(frame.At(1, 10).text, " ");
}

TEST(TtyFrameCell, TheMousePointerShowsAsABlockOnABlankCell) {
    Screen screen;
    screen.graphics.BoxFill(0, 0, 639, 399, 1);
    screen.mouse.ShowPointer();
    screen.mouse.MoveTo(5 * 8 + 3, 2 * 16 + 1); // row 3, column 6

    const TtyFrame frame = screen.Frame();
    // The default masks make the pointer colour 0 (black); a blank cell turns reverse.
    EXPECT_EQ(frame.At(3, 6).bg, TextRgb(0));
    EXPECT_EQ(frame.At(3, 6).fg, screen.PaletteColour(1));
    EXPECT_EQ(frame.At(3, 7).bg, screen.PaletteColour(1));

    screen.mouse.HidePointer();
    EXPECT_EQ(screen.Frame().At(3, 6).bg, screen.PaletteColour(1));
}

TEST(TtyFrameCell, TheCursorFollowsTheTextCursor) {
    Screen screen;
    EXPECT_FALSE(screen.Frame().cursor.visible);
    screen.text.Locate(4, 12);
    screen.text.SetCursorVisible(true);
    TtyFrame frame = screen.Frame();
    EXPECT_TRUE(frame.cursor.visible);
    EXPECT_EQ(frame.cursor.row, 4);
    EXPECT_EQ(frame.cursor.column, 12);
    EXPECT_FALSE(frame.cursor.block);
    screen.text.SetCursorShape(0, 15);
    EXPECT_TRUE(screen.Frame().cursor.block);
}

// The list chooser's frame at column 30, rows 8 to 15, on a body of colour 1, its items
// printed; `cursor` draws the one-dot cursor line under the first row.
struct ChooserScreen : Screen {
    static constexpr int kColumn = 30;
    static constexpr int kTop = 8;
    ChooserScreen() {
        graphics.BoxFill(0, 0, 639, 399, 13);
        graphics.BoxFill(kColumn * 8 - 9, kTop * 16 - 20, kColumn * 8 + 159, 15 * 16 + 3, 1);
        for (int row = kTop; row <= 15; ++row) {
            Print(row, kColumn, 7, " Item " + std::to_string(row) + "              ");
        }
    }
    void DrawCursor(int colour) {
        const int y = (kTop - 1) * 16 + 16;
        graphics.Line(kColumn * 8, y, kColumn * 8 + 152, y, colour);
    }
};

TEST(TtyFrameCell, TheChoosersCursorLineUnderlinesItsRowAndNothingElse) {
    ChooserScreen screen;
    const TtyFrame before = screen.Frame();
    screen.DrawCursor(6);
    const TtyFrame after = screen.Frame();
    for (int row = 1; row <= TextPlane::kRows; ++row) {
        for (int column = 1; column <= TextPlane::kColumns; ++column) {
            TtyCell expected = before.At(row, column);
            // The item's 19 columns, every dot of which the line runs under.
            if (row == ChooserScreen::kTop && column > ChooserScreen::kColumn &&
                column <= ChooserScreen::kColumn + 19) {
                expected.underline = screen.PaletteColour(6);
            }
            EXPECT_EQ(after.At(row, column), expected) << "row " << row << ", column " << column;
        }
    }
    // Erased in the body's colour, the line leaves nothing.
    screen.DrawCursor(1);
    EXPECT_EQ(screen.Frame(), before);
}

TEST(TtyFrameCell, AnAreaEdgeOrALineInTheCellsOwnColourIsNoUnderline) {
    Screen screen;
    screen.graphics.BoxFill(0, 0, 639, 399, 4);
    screen.graphics.BoxFill(0, 0, 79, 30, 2);    // an area ending a dot above row 3
    screen.graphics.BoxFill(0, 158, 79, 161, 5); // a band across a cell edge, 4 dots thick
    screen.graphics.Line(0, 192, 79, 192, 4);    // a line in the cells' own colour
    const TtyFrame frame = screen.Frame();
    for (int row = 1; row <= TextPlane::kRows; ++row) {
        for (int column = 1; column <= 10; ++column) {
            EXPECT_FALSE(frame.At(row, column).underline) << "row " << row;
        }
    }
}

TEST(TtyLayout, CentresTheScreenAndMapsCellsToDots) {
    const TtyLayout layout = CentredLayout(100, 30);
    EXPECT_EQ(layout.left, 10);
    EXPECT_EQ(layout.top, 2);
    EXPECT_EQ(CentredLayout(80, 25).left, 0);

    int x = 0;
    int y = 0;
    CellToDot(layout, 11, 3, x, y); // the screen's first cell
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 8);
    CellToDot(layout, 90, 27, x, y); // its last
    EXPECT_EQ(x, 79 * 8 + 4);
    EXPECT_EQ(y, 24 * 16 + 8);
    CellToDot(layout, 1, 30, x, y); // in the margin: held at the edge
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 399);
}

TEST(TtyColour, NearestOfThe256ColourCubeAndGreys) {
    EXPECT_EQ(NearestXterm256({0, 0, 0}), 16);
    EXPECT_EQ(NearestXterm256({255, 255, 255}), 231);
    EXPECT_EQ(NearestXterm256({255, 0, 0}), 196);
    EXPECT_EQ(NearestXterm256({0, 0, 170}), 19);
    EXPECT_EQ(NearestXterm256({119, 119, 119}), 243); // the palette's grey
    EXPECT_EQ(NearestXterm256({170, 170, 170}), 248);
}

class TtyFrameDiff : public ::testing::Test {
protected:
    Screen screen;
    const TtyLayout layout{10, 2};
};

TEST_F(TtyFrameDiff, AFirstFrameClearsAndWritesEverything) {
    screen.Print(1, 1, 7, "Hello");
    const std::string out = FrameDiff(nullptr, screen.Frame(), layout, ColourMode::TrueColour);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[?25l\x1b[2J", 0), 0u);
    EXPECT_NE(out.find("\x1b[3;11H"), std::string::npos);
    EXPECT_NE(out.find("Hello"), std::string::npos);
    EXPECT_NE(out.find("38;2;255;255;255"), std::string::npos);
}

TEST_F(TtyFrameDiff, AnUnchangedFrameWritesNothing) {
    screen.Print(5, 5, 2, "漢字"_sj);
    screen.text.SetCursorVisible(true);
    const TtyFrame frame = screen.Frame();
    EXPECT_EQ(FrameDiff(&frame, screen.Frame(), layout, ColourMode::Palette256), "");
}

TEST_F(TtyFrameDiff, OnlyTheChangedCellsAreWritten) {
    const TtyFrame before = screen.Frame();
    screen.Print(5, 10, 4, "AB");
    screen.Print(20, 1, 4, "C");
    const std::string out = FrameDiff(&before, screen.Frame(), layout, ColourMode::Palette256);
    // One move for the run "AB", one for "C"; one colour change for both.
    EXPECT_EQ(out, "\x1b[7;20H\x1b[0;38;5;196;48;5;16mAB\x1b[22;11HC");
}

TEST_F(TtyFrameDiff, BlinkingIsLeftToTheTerminal) {
    const TtyFrame before = screen.Frame();
    screen.Print(1, 1, colour::kBlink | 7, "A");
    screen.Print(1, 2, 7, "B");
    EXPECT_EQ(FrameDiff(&before, screen.Frame(), layout, ColourMode::Palette256),
              "\x1b[3;11H\x1b[0;5;38;5;231;48;5;16mA\x1b[25mB");
}

TEST_F(TtyFrameDiff, AnUnderlineHasItsColourWhereTheTerminalTakesIt) {
    ChooserScreen chooser;
    const TtyFrame before = chooser.Frame();
    chooser.DrawCursor(6);
    const TtyFrame after = chooser.Frame();
    const std::string plain = FrameDiff(&before, after, layout, ColourMode::TrueColour);
    EXPECT_EQ(Count(plain, "\x1b[0;38;2;255;255;255;48;2;0;0;255;4m"), 1u) << plain;
    EXPECT_EQ(Count(plain, "58;"), 0u);
    const std::string coloured =
        FrameDiff(&before, after, layout, ColourMode::TrueColour, UnderlineMode::Coloured);
    EXPECT_EQ(Count(coloured, ";4;58;2;255;255;0m"), 1u) << coloured;
    // Taken off again: the same cells written the same way, without the underline.
    std::string off = plain;
    off.replace(off.find(";4m"), 3, "m");
    EXPECT_EQ(FrameDiff(&after, before, layout, ColourMode::TrueColour), off);
}

TEST_F(TtyFrameDiff, ADoubleByteCharacterIsPlacedExplicitly) {
    const TtyFrame before = screen.Frame();
    screen.Print(1, 1, 7, "漢x"_sj);
    const std::string out = FrameDiff(&before, screen.Frame(), layout, ColourMode::Palette256);
    // A blank in its second half, then the character from its first, then an explicit move.
    EXPECT_EQ(out, "\x1b[3;12H\x1b[0;38;5;231;48;5;16m \x1b[3;11H漢\x1b[3;13Hx");
}

TEST_F(TtyFrameDiff, TheCursorIsMovedHiddenAndShownAsTheTextCursorIs) {
    screen.text.Locate(3, 4);
    const TtyFrame hidden = screen.Frame();
    screen.text.SetCursorVisible(true);
    const TtyFrame shown = screen.Frame();
    EXPECT_EQ(FrameDiff(&hidden, shown, layout, ColourMode::TrueColour),
              "\x1b[3 q\x1b[5;14H\x1b[?25h");
    EXPECT_EQ(FrameDiff(&shown, hidden, layout, ColourMode::TrueColour), "\x1b[?25l");

    // Cells written under a shown cursor: hidden while they are written, then shown again
    // where the text cursor went (here just after the character, so with no move).
    screen.Print(3, 4, 7, "z");
    std::string out = FrameDiff(&shown, screen.Frame(), layout, ColourMode::TrueColour);
    EXPECT_EQ(out.rfind("\x1b[?25l", 0), 0u);
    EXPECT_TRUE(out.ends_with("z\x1b[?25h"));
    const TtyFrame typed = screen.Frame();
    screen.Print(1, 1, 7, "y");
    screen.text.Locate(3, 5);
    out = FrameDiff(&typed, screen.Frame(), layout, ColourMode::TrueColour);
    EXPECT_EQ(Count(out, "y"), 1u);
    EXPECT_TRUE(out.ends_with("y\x1b[5;15H\x1b[?25h"));
}

} // namespace
} // namespace dxv

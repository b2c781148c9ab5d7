/*
 * Drives a fresh TextPlane in each test through Locate, Print, Tab and the window calls, then
 * reads back cells, cursor or whole rows. Rows and columns count from 1, and the second argument
 * of Print asks for a line end.
 */
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/text/text_dump.h"
#include "platform/text/text_plane.h"

namespace dxv {
namespace {

using namespace literals;

// Skips row - 1 line ends to find the row. Each of these must exist, because find's npos plus one
// wraps to 0 and would start again at the top.
std::string Row(const TextPlane& text, int row) {
    const std::string dump = DumpText(text);
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) {
        start = dump.find('\n', start) + 1;
    }
    return dump.substr(start, dump.find('\n', start) - start);
}

TEST(TextPlane, PrintsAtThePositionInTheCurrentColour) {
    TextPlane text;
    text.Locate(3, 5);
    text.SetColour(22);
    text.Print("ab");
    EXPECT_EQ(text.CodeAt(3, 5), 'a');
    EXPECT_EQ(text.AttributeAt(3, 6), 22);
    EXPECT_EQ(text.Column(), 7);
    text.Print("c", true);
    EXPECT_EQ(text.Row(), 4);
    EXPECT_EQ(text.Column(), 1);
}

// The second cell holds the negated code, so a reader can tell the two halves apart.
TEST(TextPlane, DoubleByteCharacterTakesTwoCellsAndReportsItsCodeTwice) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print("あ"_sj);
    EXPECT_EQ(text.CodeAt(1, 1), 0x82A0);
    EXPECT_EQ(text.CodeAt(1, 2), -0x82A0);
    EXPECT_EQ(text.Column(), 3);
}

TEST(TextPlane, DoubleByteCharacterAtTheLastColumnMovesToTheNextLine) {
    TextPlane text;
    text.Locate(1, 80);
    text.Print("あ"_sj);
    EXPECT_EQ(text.CodeAt(1, 80), ' ');
    EXPECT_EQ(text.CodeAt(2, 1), 0x82A0);
}

TEST(TextPlane, TextFillingTheLineEndsWithOneLineEndNotTwo) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print(std::string(80, 'x'), true);
    EXPECT_EQ(text.Row(), 2);
    text.Print("y");
    EXPECT_EQ(text.CodeAt(2, 1), 'y');
}

// The first character fills columns 1 and 2, so the x at column 2 leaves a blank at column 1 and
// the second character stays at 3.
TEST(TextPlane, OverwritingHalfADoubleByteCharacterBlanksTheOtherHalf) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print("あい"_sj);
    text.Locate(1, 2);
    text.Print("x");
    EXPECT_EQ(Row(text, 1), " xい");
}

// The letters land on rows 18, 19 and 20. The line end after "c" then scrolls the window once: "a"
// is lost, "b" and "c" move up a row, and row 20 is left empty.
TEST(TextPlane, LineEndAtTheWindowBottomScrollsOnlyTheWindow) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print("top");
    text.SetWindow(18, 20);
    text.Locate(18, 1);
    text.Print("a", true);
    text.Print("b", true);
    text.Print("c", true);
    EXPECT_EQ(Row(text, 1), "top");
    EXPECT_EQ(Row(text, 18), "b");
    EXPECT_EQ(Row(text, 19), "c");
    EXPECT_EQ(Row(text, 20), "");
    text.ClearWindow();
    EXPECT_EQ(Row(text, 18), "");
    EXPECT_EQ(Row(text, 1), "top");
    EXPECT_EQ(text.Row(), 18);
}

TEST(TextPlane, TabMovesOnWithinTheLineOrToTheNextLine) {
    TextPlane text;
    text.Locate(5, 3);
    text.Tab(10);
    EXPECT_EQ(text.Column(), 10);
    text.Tab(4);
    EXPECT_EQ(text.Row(), 6);
    EXPECT_EQ(text.Column(), 4);
}

TEST(TextDump, WritesKatakanaBackslashAndTildeAsCp932Does) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print("\\~"_sj + "ｱ"_sj + "漢"_sj + "  ");
    EXPECT_EQ(Row(text, 1), "\\~ｱ漢");
}

} // namespace
} // namespace dxv

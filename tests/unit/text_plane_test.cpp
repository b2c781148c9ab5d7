/*
 * Drives fresh TextPlane objects through cursor moves and prints, then reads the result back in
 * two ways: cell by cell through CodeAt and AttributeAt, or as a whole row cut from DumpText.
 * Positions are row then column, both counted from 1. Text beyond ASCII passes through the _sj
 * literal before printing, because the plane takes CP932 bytes, while Row gives UTF-8 to compare
 * with plain literals.
 */
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/text/text_dump.h"
#include "platform/text/text_plane.h"

namespace dxv {
namespace {

using namespace literals;

std::string Row(const TextPlane& text, int row) {
    const std::string dump = DumpText(text);
    std::size_t start = 0;
    // Row 1 takes no pass and row 3 skips two line ends. The dump must hold that many, since npos
    // + 1 wraps to 0 and the search would start over at the top.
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

TEST(TextPlane, DoubleByteCharacterTakesTwoCellsAndReportsItsCodeTwice) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print("あ"_sj);
    EXPECT_EQ(text.CodeAt(1, 1), 0x82A0);
    // The right half carries the negated code, so a reader of one cell can tell which half it is
    // on.
    EXPECT_EQ(text.CodeAt(1, 2), -0x82A0);
    EXPECT_EQ(text.Column(), 3);
}

// Lead bytes are 0x81-0x9F and 0xE0-0xFC, taken at their edges before a second byte of 0x5C
// (檗 is 9F 5C); a lead byte that ends the text is one cell, the byte after the text unread.
TEST(TextPlane, ALeadByteWithinItsRangesStartsADoubleByteCharacter) {
    struct Case {
        std::string_view printed;
        int firstCode;
        int secondCode; // 0: the cell after the character is left alone
    };
    const Case cases[] = {
        {"\x80\x5C", 0x80, 0x5C},
        {"\x81\x5C", 0x815C, -0x815C},
        {"\x9F\x5C", 0x9F5C, -0x9F5C},
        {"\xA0\x5C", 0xA0, 0x5C},
        {"\xDF\x5C", 0xDF, 0x5C},
        {"\xE0\x5C", 0xE05C, -0xE05C},
        {"\xFC\x5C", 0xFC5C, -0xFC5C},
        {"\xFD\x5C", 0xFD, 0x5C},
        {std::string_view("\x82\xA0", 1), 0x82, 0}, // a cut line: あ without its second byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstCode);
        TextPlane text;
        text.Locate(1, 1);
        text.Print(c.printed);
        EXPECT_EQ(text.CodeAt(1, 1), c.firstCode);
        if (c.secondCode != 0) {
            EXPECT_EQ(text.CodeAt(1, 2), c.secondCode);
        }
        // Two bytes fill two cells whether they make one character or two; only the lone lead byte
        // leaves the cursor on column 2.
        EXPECT_EQ(text.Column(), c.secondCode != 0 ? 3 : 2);
    }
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
    // The text fills columns 1 to 80, so the wrap and the requested line end fall together and
    // must move down one row, not two.
    text.Print(std::string(80, 'x'), true);
    EXPECT_EQ(text.Row(), 2);
    text.Print("y");
    EXPECT_EQ(text.CodeAt(2, 1), 'y');
}

TEST(TextPlane, OverwritingHalfADoubleByteCharacterBlanksTheOtherHalf) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print("あい"_sj);
    text.Locate(1, 2);
    text.Print("x");
    EXPECT_EQ(Row(text, 1), " xい");
}

TEST(TextPlane, LineEndAtTheWindowBottomScrollsOnlyTheWindow) {
    TextPlane text;
    text.Locate(1, 1);
    text.Print("top");
    text.SetWindow(18, 20);
    text.Locate(18, 1);
    text.Print("a", true);
    text.Print("b", true);
    // "c" lands on row 20, the window's bottom; its line end pushes "a" out, moves "b" and "c" up
    // to 18 and 19, and leaves 20 blank.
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
    // Column 4 lies behind column 10, so the cursor goes down a row.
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

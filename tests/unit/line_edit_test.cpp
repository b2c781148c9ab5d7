/*
 * Tests the one-line field editor by queueing all its keys first and then calling LineEdit, which
 * reads them until an exit key and returns the text. The fixture converts between the UTF-8 of the
 * test tables and the Shift-JIS the editor works in, where a field's length counts bytes and a
 * double-byte character takes two columns. Further tests look at the text plane for colours and
 * cursor shape, and at the conversion between half and full width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "gen/character_width.h"
#include "gen/line_edit.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"

namespace dxv {
namespace {

using namespace literals;

// The keys must end with an exit key: the script behind the fixture is empty, so a read with no
// key waiting ends the run instead of returning.
struct EditCase {
    const char* name;
    std::string initial; // UTF-8
    int maxLength;
    std::vector<std::string> keys; // UTF-8 characters or key codes; an exit key ends them
    std::string result;            // UTF-8
};

std::string Sj(const std::string& utf8) {
    return sjis::FromUtf8(utf8);
}

class LineEditTest : public ::testing::Test {
protected:
    // Runs LineEdit at row 3, column 10 with the keys waiting in the buffer.
    std::string Edit(const std::string& initial, int maxLength,
                     const std::vector<std::string>& keys, int inputMode = 0) {
        for (const std::string& key : keys) {
            // Key codes take the same path as characters, so the tables depend on Sj leaving codes
            // such as kReturn and kLeft unchanged.
            run.GetMachine().Keys().Press(Sj(key));
        }
        // LineEdit opens its field at the text cursor, so the position has to be set before every
        // call.
        run.GetMachine().Text().Locate(3, 10);
        return sjis::ToUtf8(LineEdit(run.GetProgram(), Sj(initial), maxLength, exitKey, inputMode));
    }

    // The folder is declared before the run because the run's initializer uses its path; members
    // are built in this order and destroyed in reverse.
    test::TempFolder folder;
    test::HeadlessProgram run{folder.Path(), ""};
    std::string exitKey;
};

const std::string kRet = keys::kReturn;
const std::string kLeft = keys::kLeft;
const std::string kRight = keys::kRight;
const std::string kEnd = keys::kEnd;
const std::string kHome = keys::kHome;
const std::string kDel = keys::kDelete;
const std::string kBs = keys::kBackspace;
const std::string kIns = keys::kInsert;

TEST_F(LineEditTest, EditsOverWholeCharacters) {
    // Insertion works on whole characters and then cuts the field to its length. With "ab表" in 4
    // bytes, End lands on 表 and x makes "abx表", 5 bytes; the cut leaves half of 表, which turns
    // into a blank and is trimmed, giving "abx". Overwrite swaps one character for one, whatever
    // their widths: 表 over the a of "abc" gives "表bc", a byte longer, while x over 表 gives a byte
    // less.
    const std::vector<EditCase> cases = {
        {"untouched field returns its text without trailing blanks", "ab  ", 6, {kRet}, "ab"},
        {"a field of blanks returns empty", "   ", 4, {kRet}, ""},
        {"initial text cut to the field", "abcdef", 4, {kRet}, "abcd"},
        {"a double-byte character cut in half becomes a blank", "ab表", 3, {kRet}, "ab"},
        {"right steps over a double-byte character", "表示a", 6, {kRight, "x", kRet}, "表x示a"},
        {"left onto a second half goes on to the first",
         "表示a",
         6,
         {kEnd, kLeft, kLeft, "x", kRet},
         "表x示a"},
        {"end goes behind the last non-blank byte", "表a", 6, {kEnd, "x", kRet}, "表ax"},
        {"end on a full field goes onto its last character", "ab表", 4, {kEnd, "x", kRet}, "abx"},
        {"home goes to the start", "abc", 5, {kEnd, kHome, "x", kRet}, "xabc"},
        {"del removes the cursor character", "表示a", 6, {kDel, kRet}, "示a"},
        {"del at the end of the text changes nothing", "ab", 4, {kEnd, kDel, kRet}, "ab"},
        {"del on a full field's last character", "abc", 3, {kEnd, kDel, kRet}, "ab"},
        {"bs removes the character before the cursor", "a表b", 6, {kEnd, kBs, kBs, kRet}, "a"},
        {"bs on the first character removes it", "表示", 6, {kBs, kRet}, "示"},
        {"bs on a full field's last character removes the one before",
         "abc",
         3,
         {kEnd, kBs, kRet},
         "ac"},
        {"overwrite puts a single byte over a double-byte character",
         "表示",
         6,
         {kIns, "x", kRet},
         "x示"},
        {"overwrite puts a double-byte character over a single byte",
         "abc",
         6,
         {kIns, "表", kRet},
         "表bc"},
        {"insert pushes a double-byte character out of the field", "ab表", 4, {"x", kRet}, "xab"},
        {"insert pushes text past the end off", "abcd", 4, {"表", kRet}, "表ab"},
        {"typing into a full one-byte field leaves the typed character", "1", 1, {"0", kRet}, "0"},
        {"a second key into a one-byte field replaces the first", "1", 1, {"0", "5", kRet}, "5"},
        {"typing into a full field's last character", "abc", 3, {kEnd, "x", kRet}, "abx"},
        {"tab, F-keys, other special keys and control codes are ignored",
         "ab",
         4,
         {"\t", keys::Function(1), std::string{'\0', 99}, "\x01", "\x7f", "c", kRet},
         "cab"},
        {"half-width katakana is one byte", "", 4, {"ｱ", "ｲ", kRet}, "ｱｲ"},
    };
    // All cases share one machine and keyboard buffer, so a case that left keys unread would feed
    // them to the next.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Edit(c.initial, c.maxLength, c.keys), c.result);
        EXPECT_EQ(exitKey, kRet);
    }
}

TEST_F(LineEditTest, EachExitKeyEndsTheEditingAndIsReported) {
    for (const std::string& key :
         {keys::kReturn, keys::kEscape, keys::kUp, keys::kDown, keys::kPageUp, keys::kPageDown}) {
        // The 7 goes in before the 5, giving "75". The 9 comes after the exit key and must not
        // reach the text.
        EXPECT_EQ(Edit("5", 3, {"7", key, "9", kRet}), "75");
        EXPECT_EQ(exitKey, key);
        // Drops the 9 and the Return left behind; otherwise the next pass would start by typing
        // the 9.
        run.GetMachine().Keys().Discard();
    }
}

TEST_F(LineEditTest, ShowsTheFieldInColourThreeAndLeavesItInColourSeven) {
    TextPlane& text = run.GetMachine().Text();
    // The character is typed before Insert switches the mode, so it is inserted and pushes "ab"
    // two columns to the right.
    run.GetMachine().Keys().Press(Sj("表"));
    run.GetMachine().Keys().Press(kIns);
    run.GetMachine().Keys().Press(kRet);
    text.Locate(3, 10);
    LineEdit(run.GetProgram(), "ab", 5, exitKey, 0);
    EXPECT_EQ(text.AttributeAt(3, 10), 7);
    // Column 14 is the fifth and last of the field and holds a blank, as the text 表ab fills only
    // columns 10 to 13. The colour must be restored over the whole field, not just under the text.
    EXPECT_EQ(text.AttributeAt(3, 14), 7);
    EXPECT_FALSE(text.CursorVisible());
    EXPECT_EQ(text.CodeAt(3, 10), 0x955C); // 表
    EXPECT_EQ(text.CodeAt(3, 12), 'a');
    // Overwrite was on when it ended: the full block.
    EXPECT_EQ(text.CursorFirstLine(), 0);
    EXPECT_EQ(text.CursorLastLine(), 15);
}

TEST_F(LineEditTest, EveryCallStartsInInsertWithTheLowBarInColourThree) {
    // Leaves the first call in overwrite mode, so the second one shows whether the mode carries
    // over.
    run.GetMachine().Keys().Press(kIns);
    run.GetMachine().Keys().Press(kRet);
    run.GetMachine().Text().Locate(3, 10);
    LineEdit(run.GetProgram(), "ab", 5, exitKey, 0);
    // The next call shows its field and cursor before it reads a key; the script is empty, so
    // the run ends at that read and leaves the field as it was being edited.
    run.GetMachine().Text().Locate(5, 10);
    EXPECT_THROW(LineEdit(run.GetProgram(), "cd", 5, exitKey, 0), ProgramEnd);
    const TextPlane& text = run.GetMachine().Text();
    EXPECT_EQ(text.AttributeAt(5, 10), 3);
    EXPECT_TRUE(text.CursorVisible());
    EXPECT_EQ(text.CursorFirstLine(), 13);
    EXPECT_EQ(text.CursorLastLine(), 15);
}

TEST_F(LineEditTest, AFieldPastColumnEightyIsIllegal) {
    run.GetMachine().Text().Locate(3, 71);
    try {
        // Ten columns from 71 would end at 80 and are refused, while from 70 they end at 79 and
        // are accepted. No key is waiting here, so the error must come before the first read,
        // which would otherwise throw ProgramEnd.
        LineEdit(run.GetProgram(), "", 10, exitKey, 0);
        FAIL() << "no error";
    } catch (const BasicError& error) {
        EXPECT_EQ(error.code(), err::kIllegalFunctionCall);
    }
    run.GetMachine().Keys().Press(kRet);
    run.GetMachine().Text().Locate(3, 70);
    EXPECT_EQ(LineEdit(run.GetProgram(), "x", 10, exitKey, 0), "x");
}

TEST_F(LineEditTest, ModeOneTakesFullWidthWithTheFrontEndOff) {
    // Switched on first, so that finding it off afterwards proves the mode did it.
    run.GetMachine().Keys().SetFrontEnd(true);
    EXPECT_EQ(Edit("", 10, {"a", "1", "ｱ", "表", kRet}, 1), "ａ１ア表");
    EXPECT_FALSE(run.GetMachine().Keys().FrontEnd());
}

TEST_F(LineEditTest, ModeMinusOneTakesHalfWidthWithTheFrontEndOn) {
    // The full-width letter and katakana are narrowed, but 表 has no half-width form and is dropped
    // rather than stored.
    EXPECT_EQ(Edit("", 10, {"ａ", "ア", "表", "b", kRet}, -1), "aｱb");
    EXPECT_TRUE(run.GetMachine().Keys().FrontEnd());
}

TEST(CharacterWidthTest, PairsEachSingleByteWithItsFullWidthForm) {
    struct Pair {
        const char* half;
        const char* full;
    };
    // Each pair is checked in both directions. The backslash and the tilde pair with ￥ and ￣
    // because the Japanese single-byte set shows a yen sign and an overline at those two codes.
    for (const Pair& pair : {Pair{" ", "　"}, Pair{"A", "Ａ"}, Pair{"z", "ｚ"}, Pair{"~", "￣"},
                             Pair{"\\", "￥"}, Pair{"ｦ", "ヲ"}, Pair{"ﾝ", "ン"}, Pair{"ﾟ", "゜"}}) {
        SCOPED_TRACE(pair.half);
        EXPECT_EQ(ToFullWidth(sjis::FromUtf8(pair.half)), sjis::FromUtf8(pair.full));
        EXPECT_EQ(ToHalfWidth(sjis::FromUtf8(pair.full)), sjis::FromUtf8(pair.half));
    }
    // A character with no partner comes back unchanged, here a lone byte 0x80 and a kanji.
    EXPECT_EQ(ToFullWidth("\x80"), "\x80");
    EXPECT_EQ(ToHalfWidth("表"_sj), "表"_sj);
}

} // namespace
} // namespace dxv

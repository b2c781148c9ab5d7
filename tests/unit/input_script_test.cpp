/*
 * Checks how script text becomes a list of ScriptLine records, and that a malformed line is
 * refused with its number. Parsing needs no machine or clock, so each test passes a string
 * straight to ParseInputScript and looks at the fields that the line's kind fills in.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/frontend/script/input_script.h"
#include "platform/input/keyboard.h"
#include "platform/sjis.h"

namespace dxv {
namespace {

using namespace literals;
using Kind = ScriptLine::Kind;

TEST(InputScript, ReadsEveryKindOfLine) {
    const std::vector<ScriptLine> lines = ParseInputScript("# a comment\n"
                                                           "\n"
                                                           "key RETURN\n"
                                                           "key f10\r\n"
                                                           "key HELP\n"
                                                           "text aあ\n"
                                                           "mouse 12 34 both\n"
                                                           "mouse 1 2\n"
                                                           "wait 1.5\n"
                                                           "snap out/a.txt\n"
                                                           "snap b.PNG 0.25\n");
    // Eleven lines go in and ten records come out: the comment and the blank line give none, and
    // "text aあ" gives two, one for each character. The indexes below follow from that.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].key, keys::kReturn);
    // Key names are matched in either case, and the carriage return of a CRLF line end is not part
    // of the name.
    EXPECT_EQ(lines[1].key, keys::Function(10));
    EXPECT_EQ(lines[2].kind, Kind::Help);
    EXPECT_EQ(lines[3].key, "a");
    EXPECT_EQ(lines[4].key, "あ"_sj);
    EXPECT_EQ(lines[5].kind, Kind::Mouse);
    EXPECT_EQ(lines[5].x, 12);
    EXPECT_EQ(lines[5].y, 34);
    EXPECT_TRUE(lines[5].left && lines[5].right);
    EXPECT_FALSE(lines[6].left || lines[6].right);
    // Seconds are stored as whole microseconds: 1.5 becomes 1,500,000, and the snap delay of 0.25
    // below becomes 250,000.
    EXPECT_EQ(lines[7].seconds, 1'500'000);
    EXPECT_FALSE(lines[8].timed);
    EXPECT_EQ(lines[8].path, "out/a.txt");
    EXPECT_TRUE(lines[9].timed);
    EXPECT_EQ(lines[9].seconds, 250'000);
}

TEST(InputScript, TextKeepsItsBlanksAsKeys) {
    const std::vector<ScriptLine> lines = ParseInputScript("text a b\n");
    // Only the first blank separates the command from its text; the second one is a key of its
    // own, giving "a", " " and "b".
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].key, " ");
}

TEST(InputScript, NamesTheLineOfAMistake) {
    // "nan" and "inf" are listed because common number parsers accept them, though neither is a
    // usable time. The last entry is the euro sign, a valid UTF-8 character with no Shift-JIS code
    // to send as a key.
    for (const char* bad :
         {"key NOPE", "key", "mouse 1", "mouse a b", "mouse 1 2 middle", "wait", "wait -1",
          "wait x", "wait nan", "wait inf", "snap", "snap a.bmp", "snap a.txt x", "snap a.txt nan",
          "press RETURN", "text \xE2\x82\xAC"}) {
        const std::string script = std::string("key RETURN\n") + bad + "\n";
        try {
            ParseInputScript(script);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << bad;
        }
    }
}

} // namespace
} // namespace dxv

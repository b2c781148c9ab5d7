/*
 * Checks how data directory entries are brought to one stored form and how two labelled settings
 * lines are spread over ten numbered slots. NormaliseDataDir works on a single entry as typed,
 * while LoadDataDirSlots takes lines whose entries end in ";". Text is kept in Shift JIS, where a
 * kanji's second byte can equal a backslash, so the tests convert from and to UTF-8 around the
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"
#include "settings/data_dir_slots.h"

namespace dxv {
namespace {

using namespace literals;

// Half-width kana take one byte each in Shift JIS, so the label is 23 bytes long with its final
// blank, and the substr(0, 22) used below cuts off just that blank.
const std::string kLabel1 = "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1       = "_sj;
const std::string kLabel2 = "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#2       = "_sj;

TEST(NormaliseDataDirTest, GivesEachEntryItsStoredForm) {
    struct Case {
        const char* entered; // UTF-8
        const char* stored;
    };
    // A stored entry ends in a separator and ";", and neither is doubled if already typed. When
    // the second character isn't a colon, one is put after the first, so A\DATA becomes A:\DATA\;
    // but plain DATA becomes D:ATA\;. An entry starting with "/" is a host path: it gets no drive
    // colon and ends in "/;". An empty entry and the word dummy are stored as nothing.
    const std::vector<Case> cases = {
        {"A:\\DATA", "A:\\DATA\\;"},
        {"A\\DATA", "A:\\DATA\\;"},
        {"A:\\DATA;", "A:\\DATA\\;"},
        {"A:\\DATA\\;", "A:\\DATA\\;"},
        {"DATA", "D:ATA\\;"},
        {"C:\\Q", "C:\\Q\\;"},
        {"A:\\DATA\\", "A:\\DATA\\;"},
        {"", ""},
        {"dummy", ""},
        {"A:", "A:\\;"},
        {";", "\\;"},
        // 表 ends in the byte 0x5C, which is not a "\".
        {"A:\\表", "A:\\表\\;"},
        {"A:\\表;", "A:\\表\\;"},
        {"/home/me/quiz", "/home/me/quiz/;"},
        {"/home/me/quiz/", "/home/me/quiz/;"},
        {"/home/me/quiz;", "/home/me/quiz/;"},
        {"/home/me/quiz/;", "/home/me/quiz/;"},
        {"/", "/;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(sjis::ToUtf8(NormaliseDataDir(sjis::FromUtf8(c.entered))), c.stored);
    }
}

TEST(LoadDataDirSlotsTest, KeepsEachDirectorysPlaceUnlessThatLosesOne) {
    struct Case {
        const char* name;
        std::string line1;
        std::string line2;
        std::vector<std::string> slots; // 1 … 10
    };
    const std::vector<Case> cases = {
        {"two and one",
         kLabel1 + "A:\\D\\;B:\\Q\\;",
         kLabel2 + "C:\\Q\\;",
         {"A:\\D\\;", "B:\\Q\\;", "C:\\Q\\;", "", "", "", "", "", "", ""}},
        {"an empty line 1 leaves slot 1 empty",
         kLabel1,
         kLabel2 + "C:\\Q\\;",
         {"", "C:\\Q\\;", "", "", "", "", "", "", "", ""}},
        {"an empty entry leaves its slot empty",
         kLabel1 + "A:\\X\\;;",
         kLabel2 + "C:\\Q\\;",
         {"A:\\X\\;", "", "C:\\Q\\;", "", "", "", "", "", "", ""}},
        {"an empty line 1 and five on line 2",
         kLabel1,
         kLabel2 + "1;2;3;4;5;",
         {"", "1;", "2;", "3;", "4;", "5;", "", "", "", ""}},
        {"an empty line 1 and six on line 2 keep all six",
         kLabel1,
         kLabel2 + "1;2;3;4;5;6;",
         {"1;", "2;", "3;", "4;", "5;", "6;", "", "", "", ""}},
        {"an empty line 1 and ten on line 2 keep all ten",
         kLabel1,
         kLabel2 + "1;2;3;4;5;6;7;8;9;10;",
         {"1;", "2;", "3;", "4;", "5;", "6;", "7;", "8;", "9;", "10;"}},
        {"label without its blank",
         kLabel1.substr(0, 22),
         kLabel2.substr(0, 22),
         {"", "", "", "", "", "", "", "", "", ""}},
        {"a last directory without its separator",
         kLabel1 + "A:\\D\\;B:\\Q\\",
         kLabel2,
         {"A:\\D\\;", "B:\\Q\\;", "", "", "", "", "", "", "", ""}},
        {"two separators at the end",
         kLabel1 + "A:\\X\\;;",
         kLabel2,
         {"A:\\X\\;", "", "", "", "", "", "", "", "", ""}},
        {"six on a line keep all six",
         kLabel1 + "1;2;3;4;5;6;",
         kLabel2 + "7;",
         {"1;", "2;", "3;", "4;", "5;", "6;", "7;", "", "", ""}},
        {"eleven keep ten",
         kLabel1 + "1;2;3;4;5;6;7;8;",
         kLabel2 + "9;10;11;",
         {"1;", "2;", "3;", "4;", "5;", "6;", "7;", "8;", "9;", "10;"}},
        {"five and five",
         kLabel1 + "1;2;3;4;5;",
         kLabel2 + "6;7;8;9;10;",
         {"1;", "2;", "3;", "4;", "5;", "6;", "7;", "8;", "9;", "10;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataDirSlots slots = LoadDataDirSlots(c.line1, c.line2);
        // Slots are numbered from 1, so element 0 is left out of the comparison.
        EXPECT_EQ(std::vector<std::string>(slots.begin() + 1, slots.end()), c.slots);
    }
}

} // namespace
} // namespace dxv

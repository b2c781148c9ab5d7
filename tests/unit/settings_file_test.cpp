/*
 * Checks how ReadSettings turns the ten lines of QUIZ.INI into the program's settings, and how
 * SettingValue turns a text into a number. Values are found by their column, not by their label,
 * so the files built here carry dots for labels. The table covers files that can be read, down to
 * ones with lines missing; a separate test covers the absent file, which sends the program back to
 * the menu.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/text/text_dump.h"

namespace dxv {
namespace {

// A line of QUIZ.INI: a 23-byte label, then the value from column 24.
std::string Line(const std::string& value) {
    return std::string(21, '.') + "= " + value;
}

std::string File(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        text += Line(value) + "\r\n";
    }
    return text;
}

// One text of QUIZ.INI and the settings it must give. The directories are listed from slot 1 on;
// slots past the end of the list must be empty.
struct ReadCase {
    const char* what;
    std::string file;
    std::vector<std::string> dataDirs;
    std::string viewer;
    // ShowAnswer, TimerMode, QuizMode, ContinuousCount, ChangePriority, SoundEffects, Bgm
    std::vector<int> numbers;
};

// The last three columns matter for the count: "1E99" is cut to columns 24-26, "1E9", and so gives
// 1000000000, while "5x" gives 5. The one-digit settings take column 24 alone, so "12" gives 1 and
// "x" gives 0.
const std::vector<ReadCase> kReadCases = {
    {"the shipped layout",
     File({"A:\\DATA\\;B:\\QUIZ\\;", "C:\\Q\\;", "A:\\MAGD -tq;", "1", "0", "1", "100", "1", "1",
           "0"}),
     {"A:\\DATA\\", "B:\\QUIZ\\", "C:\\Q\\"},
     "A:\\MAGD -tq",
     {1, 0, 1, 100, 1, 1, 0}},
    {"eleven directories keep the first ten; a line 2 of its label alone gives none",
     File({"D1\\;D2\\;D3\\;D4\\;D5\\;D6\\;", "D7\\;D8\\;D9\\;D10\\;D11\\;", "V;", "0", "0", "0",
           "050", "2", "0", "1"}),
     {"D1\\", "D2\\", "D3\\", "D4\\", "D5\\", "D6\\", "D7\\", "D8\\", "D9\\", "D10\\"},
     "V",
     {0, 0, 0, 50, 2, 0, 1}},
    {"a missing final separator, two at the end, only column 24 or 24-26 counts",
     File({"A:\\X\\;;", "E:\\LAST", "CMD", "12", "9", "x", "5x", "1", "0", "0"}),
     {"A:\\X\\", "E:\\LAST"},
     "CMD",
     {1, 9, 0, 5, 1, 0, 0}},
    {"a short file reads its missing lines as empty",
     File({"A:\\D\\;", "", "V;", "1", "1", "1", "abc", "1", "1"}),
     {"A:\\D\\"},
     "V",
     {1, 1, 1, 0, 1, 1, 0}},
    {"a comma ends its own line only; a ';' at column 24 does not end the command",
     File({"A:\\D\\,B:\\E\\;", "", ";MAG,-tq;", "1", "0", "1", "1E99", "1", "1", "1"}),
     {"A:\\D\\"},
     ";MAG",
     {1, 0, 1, 1000000000, 1, 1, 1}},
    {"lines of the label alone, without the final blank",
     std::string(21, '.') + "=\r\n" + std::string(21, '.') + "=\r\n",
     {},
     "",
     {0, 0, 0, 0, 0, 0, 0}},
};

class ReadSettingsTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(ReadSettingsTest, TakesEachLineAsTheFileHoldsIt) {
    for (const ReadCase& c : kReadCases) {
        folder.Write("QUIZ.INI", c.file);
        test::HeadlessProgram run(folder.Path(), "");
        Program& program = run.GetProgram();
        // Values no case expects: they show that a missing line still sets its number to 0 and
        // that unused directory slots are emptied.
        program.settings.Bgm = 7;
        program.settings.DataDirs[10] = "stale";
        ReadSettings(program);
        const SystemSettings& s = program.settings;
        EXPECT_EQ(program.shell.ReturnToMenu, 0) << c.what;
        EXPECT_EQ(program.shell.ErrorFlag, 0) << c.what;
        ASSERT_EQ(s.DataDirCount, static_cast<int>(c.dataDirs.size())) << c.what;
        for (std::size_t i = 1; i <= 10; ++i) {
            EXPECT_EQ(s.DataDirs[i], i <= c.dataDirs.size() ? c.dataDirs[i - 1] : "") << c.what;
        }
        EXPECT_EQ(s.MagViewerCommand, c.viewer) << c.what;
        // The order here must match that of the numbers in ReadCase, as the two lists are compared
        // by position.
        EXPECT_EQ((std::vector<int>{s.ShowAnswer, s.TimerMode, s.QuizMode, s.ContinuousCount,
                                    s.ChangePriority, s.SoundEffects, s.Bgm}),
                  c.numbers)
            << c.what;
        // No line of the file holds this value; it is 1 after every read.
        EXPECT_EQ(s.AnswerWait, 1) << c.what;
    }
}

TEST_F(ReadSettingsTest, AMissingFileIsShownForASecondAndSendsBackToTheMenu) {
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();
    Machine& machine = run.GetMachine();
    // The failed read resets the directory count but leaves the other settings alone, so both
    // start with values that would show a change.
    program.settings.ShowAnswer = 1;
    program.settings.DataDirCount = 3;
    // A key already waiting must neither shorten the pause nor be used up by it.
    machine.Keys().Press("x");
    const Micros before = machine.Time().Now();
    ReadSettings(program);
    EXPECT_EQ(machine.Time().Now() - before, kMicrosPerSecond);
    EXPECT_EQ(program.shell.ReturnToMenu, 1);
    EXPECT_EQ(program.shell.ErrorFlag, 0);
    EXPECT_EQ(program.settings.DataDirCount, 0);
    EXPECT_EQ(program.settings.ShowAnswer, 1);
    EXPECT_TRUE(machine.Keys().HasKey()); // no key wait
    const std::string screen = DumpText(machine.Text());
    EXPECT_NE(screen.find("                     QUIZ.INIがありません\n"
                          "                     確認して下さい\n"),
              std::string::npos);
}

// Blanks are skipped even between digits, so " 1 2" is 12; a fraction is rounded, 2.5 to 3; an
// empty text is 0; and a value too large for an int stops at the nearest limit instead of
// overflowing.
TEST(SettingValueTest, IsAWholeNumberInsideTheRangeOfAnInt) {
    EXPECT_EQ(SettingValue("050"), 50);
    EXPECT_EQ(SettingValue(" 1 2"), 12);
    EXPECT_EQ(SettingValue("2.5"), 3);
    EXPECT_EQ(SettingValue(""), 0);
    EXPECT_EQ(SettingValue("1E99"), std::numeric_limits<int>::max());
    EXPECT_EQ(SettingValue("-1E99"), std::numeric_limits<int>::min());
}

} // namespace
} // namespace dxv

/*
 * Tests the top-five ranking and the reading and saving of QUIZ.SCR. Each test starts a headless
 * program on a temporary folder, fills the player tables directly or from a file, calls
 * RecordScore, LoadScoreFile or SaveScoreFile, and compares the tables, the folder and the text
 * screen. The file holds ten lines: five ranking rows of name, score and date, then five player
 * slots; both tables are used from index 1. A load that fails on an existing file affects the next
 * save, which must first keep that file under a backup name, so the order of load and save
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"
#include "players/score_file.h"

namespace dxv {
namespace {

using namespace literals;

// Ends every line in CR LF but converts no text, so the strings must already be the bytes wanted
// in the file; the cases here keep to ASCII.
std::string Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// Fixes the clock, because RecordScore stamps the new row with the date. This day must come out
// month first, as "12-20-2026".
HeadlessOptions OnDay() {
    HeadlessOptions options;
    options.clockStart = {2026, 12, 20, 10, 0, 0};
    return options;
}

struct RecordCase {
    // Also becomes the test's name in GoogleTest, so it must be unique and free of blanks and
    // punctuation.
    const char* name;
    double score;
    std::vector<std::string> wantedScores; // ScoreText of rows 1 … 5 afterwards
    int enteredRow;                        // 0: not entered
};

// The table starts as 900, 700, 500, 300, 100 in each case. A score of 600 passes over 900 and
// 700, takes row 3, pushes 500 and 300 down and drops 100. Equal scores put the newer one higher,
// so 500 also takes row 3.
const RecordCase kRecordCases[] = {
    {"GoesInAboveTheFirstLowerRowAndTheRestMoveDown",
     600,
     {" 900", " 700", " 600", " 500", " 300"},
     3},
    {"ATieGoesAboveTheOlderRow", 500, {" 900", " 700", " 500", " 500", " 300"}, 3},
    {"ATieWithTheBestGoesFirst", 900, {" 900", " 900", " 700", " 500", " 300"}, 1},
    {"AScoreBelowAllIsNotEntered", 50, {" 900", " 700", " 500", " 300", " 100"}, 0},
    {"AScoreEqualToTheLastTakesItsPlace", 100, {" 900", " 700", " 500", " 300", " 100"}, 5},
};

class RecordScoreTable : public ::testing::TestWithParam<RecordCase> {
protected:
    test::TempFolder folder;
};

TEST_P(RecordScoreTable, KeepsATrueTopFive) {
    const RecordCase& c = GetParam();
    test::HeadlessProgram run(folder.Path(), "", OnDay());
    PlayerTables& players = run.GetProgram().players;
    const char* scores[] = {" 900", " 700", " 500", " 300", " 100"};
    for (std::size_t i = 1; i <= 5; ++i) {
        // The row names number the old entries, which shows where each one went. Scores alone
        // could not: a new 100 replacing the old 100 leaves the five score texts unchanged.
        players.Ranking[i] = {"old" + std::to_string(i), scores[i - 1], "01-01-2026"};
    }
    players.PlayerName = "Taro";
    players.Score = c.score;
    RecordScore(run.GetProgram());
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(players.Ranking[i].ScoreText, c.wantedScores[i - 1]) << "row " << i;
    }
    if (c.enteredRow != 0) {
        const RankingRow& entered = players.Ranking[static_cast<std::size_t>(c.enteredRow)];
        EXPECT_EQ(entered.Name, "Taro");
        EXPECT_EQ(entered.Date, "12-20-2026");
    }
    // The old rows keep their order below the new one; the fifth fell off.
    EXPECT_EQ(players.Ranking[c.enteredRow == 1 ? 2 : 1].Name, "old1");
    // An entry in rows 1 to 4 pushes old4 into the last place; an entry in row 5 replaces old5
    // directly.
    EXPECT_EQ(players.Ranking[5].Name, c.enteredRow == 0   ? "old5"
                                       : c.enteredRow == 5 ? "Taro"
                                                           : "old4");
}

INSTANTIATE_TEST_SUITE_P(ScoreFile, RecordScoreTable, ::testing::ValuesIn(kRecordCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The saved lines may differ from those read, since saving writes a fixed form: ten lines, both
// commas in every ranking row, and the used slots moved together.
struct RoundTripCase {
    const char* name;
    std::vector<std::string> fileLines;
    std::vector<RankingRow> wantedRows; // rows 1 … 5 as read
    std::vector<std::string> wantedSlots;
    std::vector<std::string> savedLines;
};

const RoundTripCase kRoundTripCases[] = {
    {"BlankRowsAndAMissingDate",
     {"Ann, 900,12-01-2026", "", ",junk,", "Bob, 300", "  (NULL)   ,   ,12-20-2026", "P1", "", "P3",
      "", ""},
     {{"Ann", " 900", "12-01-2026"},
      {},
      {},
      {"Bob", " 300", ""},
      {"  (NULL)   ", "   ", "12-20-2026"}},
     {"P1", "", "P3", "", ""},
     {"Ann, 900,12-01-2026", ",,", ",,", "Bob, 300,", "  (NULL)   ,   ,12-20-2026", "P1", "P3", "",
      "", ""}},
    {"AStarLineEndsReading",
     {"A, 1,d", "B, 2,d", "C, 3,d", "*", "E, 5,d", "P1", "P2", "", "", ""},
     {{"A", " 1", "d"}, {"B", " 2", "d"}, {"C", " 3", "d"}, {"*", "", ""}, {}},
     {"", "", "", "", ""},
     {"A, 1,d", "B, 2,d", "C, 3,d", "*,,", ",,", "", "", "", "", ""}},
    {"LinesAfterTheTenthAreIgnored",
     {"A, 1,d", "B, 2,d", "C, 3,d", "D, 4,d", "E, 5,d", "P1", "P2", "P3", "P4", "P5", "P6",
      "F, 6,d"},
     {{"A", " 1", "d"}, {"B", " 2", "d"}, {"C", " 3", "d"}, {"D", " 4", "d"}, {"E", " 5", "d"}},
     {"P1", "P2", "P3", "P4", "P5"},
     {"A, 1,d", "B, 2,d", "C, 3,d", "D, 4,d", "E, 5,d", "P1", "P2", "P3", "P4", "P5"}},
    {"AShortFileReadsAsEmptyLines",
     {"A, 1,d", "B, 2,d"},
     {{"A", " 1", "d"}, {"B", " 2", "d"}, {}, {}, {}},
     {"", "", "", "", ""},
     {"A, 1,d", "B, 2,d", ",,", ",,", ",,", "", "", "", "", ""}},
};

class ScoreFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    test::TempFolder folder;
};

TEST_P(ScoreFileRoundTrip, ReadsAndSavesTheFile) {
    const RoundTripCase& c = GetParam();
    folder.Write("QUIZ.SCR", Lines(c.fileLines));
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();
    LoadScoreFile(program);
    EXPECT_EQ(program.shell.ErrorFlag, 0);
    for (std::size_t i = 1; i <= 5; ++i) {
        const RankingRow& row = program.players.Ranking[i];
        EXPECT_EQ(row.Name, c.wantedRows[i - 1].Name) << "row " << i;
        EXPECT_EQ(row.ScoreText, c.wantedRows[i - 1].ScoreText) << "row " << i;
        EXPECT_EQ(row.Date, c.wantedRows[i - 1].Date) << "row " << i;
        // Checked before saving, because the save closes the gaps between slots.
        EXPECT_EQ(program.players.PlayerSlots[i], c.wantedSlots[i - 1]) << "slot " << i;
    }
    SaveScoreFile(program);
    EXPECT_EQ(folder.Read("QUIZ.SCR"), Lines(c.savedLines));
}

INSTANTIATE_TEST_SUITE_P(ScoreFile, ScoreFileRoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& param) { return std::string(param.param.name); });

class ScoreFileTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(ScoreFileTest, AnExistingFileIsReadWithoutAQuestionAfterAMouseReadWithoutAMouse) {
    folder.Write("QUIZ.SCR", Lines({"A, 1,d", "", "", "", "", "Taro"}));
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();
    // Stands for a value left by an earlier step. The load must judge its own result, not this
    // one, and leave the flag at 0.
    program.shell.ErrorFlag = 68;
    LoadScoreFile(program);
    EXPECT_EQ(program.shell.ErrorFlag, 0);
    EXPECT_EQ(program.players.PlayerSlots[1], "Taro");
    // The file's name on the screen would mean that a question or an error message about it had
    // been shown.
    EXPECT_EQ(DumpText(run.GetMachine().Text()).find("QUIZ.SCR"), std::string::npos);
}

TEST_F(ScoreFileTest, AFailedSaveKeepsTheOldFileSaysSoAndClearsErrorFlag) {
    // A folder in the file's place cannot be replaced by a file.
    folder.MakeFolder("QUIZ.SCR");
    folder.Write("QUIZ.SCR/OLD.TXT", "old");
    // The scripted key answers the message about the failed save, which waits for a key press.
    test::HeadlessProgram run(folder.Path(), "key SPACE\n");
    Program& program = run.GetProgram();
    program.players.PlayerSlots[1] = "Taro";
    SaveScoreFile(program);
    EXPECT_EQ(program.shell.ErrorFlag, 0);
    EXPECT_EQ(folder.Read("QUIZ.SCR/OLD.TXT"), "old");
    // The folder must hold nothing else, so a failed save may not leave a half-written file
    // behind. No backup is expected either, as no load found the file unreadable.
    EXPECT_EQ(folder.Names(), std::vector<std::string>({"QUIZ.SCR"}));
    const std::string screen = DumpText(run.GetMachine().Text());
    EXPECT_NE(screen.find("QUIZ.SCRﾌｧｲﾙに書き込めません"), std::string::npos);
    EXPECT_NE(screen.find("何かキーを押して下さい"), std::string::npos);
}

TEST_F(ScoreFileTest, AnUnreadableFileGoesToTheFirstFreeBackupNameBeforeTheFirstSave) {
    folder.MakeFolder("QUIZ.SCR");
    folder.Write("QUIZ.SCR/OLD.TXT", "unreadable");
    folder.Write("QUIZ.BAK", "an older backup");
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();
    LoadScoreFile(program);
    // The failed read is not left in the error flag; it shows only at the next save.
    EXPECT_EQ(program.shell.ErrorFlag, 0);
    EXPECT_TRUE(folder.Has("QUIZ.SCR/OLD.TXT")); // nothing changes until a save
    program.players.PlayerSlots[1] = "Taro";
    SaveScoreFile(program);
    EXPECT_EQ(folder.Read("QUIZ.BAK"), "an older backup");
    // QUIZ.BAK is already taken and must not be overwritten, so the old contents go to the next
    // name, QUIZ.B01.
    EXPECT_EQ(folder.Read("QUIZ.B01/OLD.TXT"), "unreadable");
    EXPECT_EQ(folder.Read("QUIZ.SCR"),
              Lines({",,", ",,", ",,", ",,", ",,", "Taro", "", "", "", ""}));
    // Only the first save moves a file aside.
    SaveScoreFile(program);
    EXPECT_FALSE(folder.Has("QUIZ.B02"));
}

// The backup names run QUIZ.BAK, QUIZ.B01 … QUIZ.B99, the eleventh QUIZ.B10; with every one
// taken the save is refused and the unreadable file stays as it was.
TEST_F(ScoreFileTest, AnUnreadableFileTakesTheNextFreeOfAHundredBackupNames) {
    struct Case {
        int taken; // QUIZ.BAK, then QUIZ.B01 on
        const char* backup;
    };
    // Ten taken names are QUIZ.BAK and B01 to B09, which leaves B10 as the next. With 99 only B99
    // is free, and with 100 none is, shown by the empty backup name.
    for (const Case& c : {Case{10, "QUIZ.B10"}, Case{99, "QUIZ.B99"}, Case{100, ""}}) {
        SCOPED_TRACE(c.taken);
        // Each case needs its own folder, or the backups of one would count as taken in the next.
        test::TempFolder here;
        here.MakeFolder("QUIZ.SCR");
        here.Write("QUIZ.SCR/OLD.TXT", "unreadable");
        for (int n = 0; n < c.taken; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "QUIZ.B%02d", n);
            here.Write(n == 0 ? "QUIZ.BAK" : name, "older");
        }
        test::HeadlessProgram run(here.Path(), "key SPACE\n");
        Program& program = run.GetProgram();
        LoadScoreFile(program);
        program.players.PlayerSlots[1] = "Taro";
        SaveScoreFile(program);
        // After a successful save there are the taken names, the new backup and the new QUIZ.SCR,
        // so 10 taken give 12 entries. A refused save leaves just the taken names and the old
        // QUIZ.SCR, 101 entries.
        EXPECT_EQ(here.Names().size(), static_cast<std::size_t>(c.taken) + (*c.backup ? 2 : 1));
        if (*c.backup != '\0') {
            EXPECT_EQ(here.Read(std::string(c.backup) + "/OLD.TXT"), "unreadable");
            EXPECT_EQ(here.Read("QUIZ.SCR"),
                      Lines({",,", ",,", ",,", ",,", ",,", "Taro", "", "", "", ""}));
        } else {
            EXPECT_EQ(here.Read("QUIZ.SCR/OLD.TXT"), "unreadable");
            EXPECT_NE(DumpText(run.GetMachine().Text()).find("QUIZ.SCRﾌｧｲﾙに書き込めません"),
                      std::string::npos);
        }
    }
}

// A file past what a whole-file read takes cannot be read; its backup is a second name made
// before the save (the kill sweep checks that QUIZ.SCR is there at every moment).
TEST_F(ScoreFileTest, AnUnreadableFileKeepsItsNameUntilTheNewOneReplacesIt) {
    folder.Write("QUIZ.SCR", "");
    // Grows the empty file to one byte over 64 MiB, 67,108,865 bytes, without writing that much
    // data from the test.
    std::filesystem::resize_file(folder / "QUIZ.SCR", (std::uintmax_t{64} << 20) + 1);
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();
    LoadScoreFile(program);
    // The save below makes a backup only because of this flag, so the test stops here if the load
    // did not set it.
    ASSERT_TRUE(program.scoreFile.KeepUnreadableFile);
    program.players.PlayerSlots[1] = "Taro";
    SaveScoreFile(program);
    EXPECT_EQ(program.shell.ErrorFlag, 0);
    EXPECT_EQ(std::filesystem::file_size(folder / "QUIZ.BAK"), (std::uintmax_t{64} << 20) + 1);
    EXPECT_EQ(folder.Read("QUIZ.SCR"),
              Lines({",,", ",,", ",,", ",,", ",,", "Taro", "", "", "", ""}));
}

TEST_F(ScoreFileTest, SavingCompactsTheSlotsInTheirOrder) {
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();
    // Index 0 is not a slot and stays empty. B moves from 2 to 1, D from 4 to 2 and E from 5 to 3.
    // The save changes the table in memory as well as the file, so a slot number remembered from
    // before a save may point to another player.
    program.players.PlayerSlots = {"", "", "B", "", "D", "E"};
    SaveScoreFile(program);
    EXPECT_EQ(program.players.PlayerSlots, (std::array<std::string, 6>{"", "B", "D", "E", "", ""}));
}

} // namespace
} // namespace dxv

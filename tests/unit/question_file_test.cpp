/*
 * Tests how a question file gets from bytes to an indexed table of questions, and what its
 * settings line changes on the way. ReadQuestionText splits and converts the bytes,
 * LoadQuestionFile stores the lines and may apply the settings line, and IndexQuestions then finds
 * where the blocks start. The fixture's Load runs the last two in that order and skips the
 * indexing when the loading asks for the menu. Slot 0 of the line table is for the settings line,
 * so questions start at slot 1.
 */
#include "questions/question_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"
#include "questions/question_text.h"

namespace dxv {
namespace {

struct LineCase {
    // For M the number starts after the character that follows the letter: M=150 gives 150, M150
    // gives 50 and a bare M gives 0. A number too large for an int becomes the largest int, and
    // the letters work in either case.
    const char* line;
    // AnswerWait, ShowAnswer, TimerMode, QuizMode, ContinuousCount, QuestionOrder, ChoiceShuffle
    std::vector<int> values;
};

// Every setting starts at 9, so an item that is not applied shows.
const LineCase kLineCases[] = {
    {"#K=1;A=1;T=0;Q=1;M=120;R=0;S=1;", {1, 1, 0, 1, 120, 0, 1}},
    {"#k=0;a=1", {0, 1, 9, 9, 9, 9, 9}},
    {"#M=150", {9, 9, 9, 9, 150, 9, 9}},
    {"#M150", {9, 9, 9, 9, 50, 9, 9}},
    {"#M=050;m=1E99", {9, 9, 9, 9, std::numeric_limits<int>::max(), 9, 9}},
    // The last character counts, so T=10 is 0; a value that is no number reads as 0.
    {"#T=10;Q=x;R=", {9, 9, 0, 0, 9, 0, 9}},
    {"#K=1;K=0;s=2;S=3", {0, 9, 9, 9, 9, 9, 3}},
    {"#X=1;?K=0;;K=2", {9, 9, 9, 9, 9, 9, 9}},
    {"#M", {9, 9, 9, 9, 0, 9, 9}},
    {"#", {9, 9, 9, 9, 9, 9, 9}},
    {"#;", {9, 9, 9, 9, 9, 9, 9}},
    // Items after the tenth are ignored.
    {"#K=1;A=1;T=1;Q=1;M=1;R=1;S=1;X;X;X;K=5", {1, 1, 1, 1, 1, 1, 1}},
};

TEST(ApplySettingsLineTest, AppliesItemsByTheirFirstByteFromLeftToRight) {
    for (const LineCase& c : kLineCases) {
        SystemSettings s;
        s.AnswerWait = s.ShowAnswer = s.TimerMode = s.QuizMode = s.ContinuousCount =
            s.QuestionOrder = s.ChoiceShuffle = 9;
        ApplySettingsLine(s, c.line);
        // The order here has to match the order of LineCase::values.
        EXPECT_EQ((std::vector<int>{s.AnswerWait, s.ShowAnswer, s.TimerMode, s.QuizMode,
                                    s.ContinuousCount, s.QuestionOrder, s.ChoiceShuffle}),
                  c.values)
            << c.line;
    }
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// A block of one header and `answers` answer lines.
std::vector<std::string> Block(int answers) {
    // Makes `answers` + 1 lines, so a block with four answers moves the next start on by five.
    std::vector<std::string> lines{"*Q"};
    for (int a = 1; a <= answers; ++a) {
        lines.push_back("answer " + std::to_string(a));
    }
    return lines;
}

class QuestionFileTest : public ::testing::Test {
protected:
    // Loads `file` as Q.DAT with `script` as the player's input, then indexes it.
    Program& Load(const std::string& file, int changePriority = 0, const std::string& script = "") {
        folder.Write("Q.DAT", file);
        // The previous program is destroyed here, so a reference returned by an earlier Load must
        // not be used after the next one.
        run = std::make_unique<test::HeadlessProgram>(folder.Path(), script);
        Program& program = run->GetProgram();
        program.settings.ChangePriority = changePriority;
        // Values that show what a load writes: it sets the three settings below to 1 and leaves
        // ShowAnswer alone unless the settings line is applied.
        program.settings.ShowAnswer = 9;
        program.settings.AnswerWait = program.settings.QuestionOrder =
            program.settings.ChoiceShuffle = 7;
        LoadQuestionFile(program, "Q.DAT");
        if (program.shell.ReturnToMenu == 0) {
            IndexQuestions(program);
        }
        return program;
    }

    test::TempFolder folder;
    std::unique_ptr<test::HeadlessProgram> run;
};

// The lines that begin with *, / and @ start the blocks, at 1, 5 and 8. The end line at 10 is
// counted in LineCount and closes the third block, so block n runs from QuestionStart[n] to just
// before QuestionStart[n + 1]. Nothing after the end line is stored.
TEST_F(QuestionFileTest, ReadsLinesWholeUpToTheEndLineAndIndexesTheBlocks) {
    const Program& program =
        Load(Lines({"*First, with a comma", "  right", "wrong", "?hint", "/Second", "a", "pic.mag",
                    "@Third@@", "x", "*", "*never read", "y"}));
    const QuestionSet& q = program.questions;
    EXPECT_EQ(program.shell.ReturnToMenu, 0);
    EXPECT_EQ(q.QuestionLines[1], "*First, with a comma");
    EXPECT_EQ(q.QuestionLines[2], "  right");
    EXPECT_EQ(q.LineCount, 10);
    EXPECT_EQ(q.QuestionLines[11], "");
    EXPECT_EQ(q.QuestionCount, 3);
    EXPECT_EQ((std::vector<int>(q.QuestionStart.begin() + 1, q.QuestionStart.begin() + 5)),
              (std::vector<int>{1, 5, 8, 10}));
    EXPECT_EQ(program.settings.AnswerWait, 1);
    EXPECT_EQ(program.settings.QuestionOrder, 1);
    EXPECT_EQ(program.settings.ChoiceShuffle, 1);
}

// A block counts once the next header or the end line closes it, so three headers without an end
// line give 2.
TEST_F(QuestionFileTest, CountsBlocksAsTheEndLineCloses) {
    struct Case {
        std::vector<std::string> lines;
        int questionCount;
    };
    const Case cases[] = {
        {{"*a", "1", "*b", "2", "*c", "3", "*"}, 3},
        {{"*a", "1", "*b", "2", "*c", "3"}, 2}, // no end line: the last block is lost
        {{"no", "block", "start"}, 0},
        {{"#K=0", "*"}, 0},
        {{"*"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(Lines(c.lines)).questions.QuestionCount, c.questionCount) << c.lines[0];
    }
}

TEST_F(QuestionFileTest, StopsAtTheEndOfItsTables) {
    // With the settings line at index 0, an index into `lines` is also the slot in QuestionLines;
    // the comparison of the last slot relies on this.
    std::vector<std::string> lines{"#R=0"};
    for (int b = 0; b < 400; ++b) {
        // The first block takes slots 1 to 13 and the others five each, so block 2 starts at 14
        // and the 300th start is 14 + 298 * 5 = 1504. That start closes block 299, the last one
        // counted.
        const std::vector<std::string> block = Block(b == 0 ? 12 : 4);
        lines.insert(lines.end(), block.begin(), block.end());
    }
    lines.emplace_back("*");
    const Program& program = Load(Lines(lines), 2);
    const QuestionSet& q = program.questions;
    EXPECT_EQ(q.LineCount, QuestionSet::kMaxLineIndex);
    EXPECT_EQ(q.QuestionLines[QuestionSet::kMaxLineIndex], lines[QuestionSet::kMaxLineIndex]);
    EXPECT_EQ(q.QuestionCount, 299);
    // A block longer than ten answers is kept whole.
    EXPECT_EQ(q.QuestionStart[1], 1);
    EXPECT_EQ(q.QuestionStart[2], 14);
    EXPECT_EQ(q.QuestionStart[300], 14 + 298 * 5);
    EXPECT_EQ(program.settings.QuestionOrder, 0);
}

TEST_F(QuestionFileTest, UsesTheSettingsLineAsChangePrioritySays) {
    // ChangePriority 2 applies the settings line without asking, 1 asks the player, and 0, 3 and
    // -1 leave it unused. At the question RETURN alone means yes, RIGHT moves to no and LEFT back
    // to yes.
    struct Case {
        int changePriority;
        const char* script;
        int answerWait; // K=0 in the file, 1 after every load
        int showAnswer; // A=1 in the file, 9 before
    };
    const Case cases[] = {
        {0, "", 1, 9},
        {2, "", 0, 1},
        {3, "", 1, 9},
        {-1, "", 1, 9},
        {1, "key RETURN\n", 0, 1},
        {1, "key RIGHT\nkey RETURN\n", 1, 9},
        {1, "key RIGHT\nkey LEFT\nkey RETURN\n", 0, 1},
    };
    for (const Case& c : cases) {
        const Program& program =
            Load(Lines({"#K=0;A=1", "*Q", "a", "*"}), c.changePriority, c.script);
        const std::string what = std::to_string(c.changePriority) + " " + c.script;
        // The line is kept in slot 0 even when it is not applied.
        EXPECT_EQ(program.questions.QuestionLines[0], "#K=0;A=1") << what;
        EXPECT_EQ(program.questions.QuestionLines[1], "*Q") << what;
        EXPECT_EQ(program.questions.QuestionCount, 1) << what;
        EXPECT_EQ(program.settings.AnswerWait, c.answerWait) << what;
        EXPECT_EQ(program.settings.ShowAnswer, c.showAnswer) << what;
    }
}

TEST_F(QuestionFileTest, AFileWithoutASettingsLineAsksNothing) {
    // ChangePriority 1 would ask if there were a settings line, and the empty script has no key to
    // answer with.
    const Program& program = Load(Lines({"*Q", "a", "*"}), 1);
    EXPECT_EQ(program.questions.QuestionLines[1], "*Q");
    EXPECT_EQ(DumpText(run->GetMachine().Text()).find("設定を変更しますか"), std::string::npos);
}

TEST_F(QuestionFileTest, AFailedLoadShowsItsBoxesAndTakesAKeyForEach) {
    struct Case {
        const char* what;
        bool folderOfThatName;
        std::string content;
        const char* lastBox;
    };
    const Case cases[] = {
        {"empty file", false, "", "問題ﾃﾞｰﾀを読めませんでした"},
        {"folder", true, "", "問題ﾃﾞｰﾀを読めませんでした"},
    };
    for (const Case& c : cases) {
        // The keys have to be waiting in the machine before the load starts, so each case builds
        // its own program instead of calling Load. It also needs its own folder, as Q.DAT is a
        // file in one case and a folder in the other.
        test::TempFolder here;
        if (c.folderOfThatName) {
            here.MakeFolder("Q.DAT");
        } else {
            here.Write("Q.DAT", c.content);
        }
        test::HeadlessProgram load(here.Path(), "");
        Program& program = load.GetProgram();
        Machine& machine = load.GetMachine();
        // One key for each box; a key left over would show that a box did not take its own.
        const int boxes = c.folderOfThatName ? 2 : 1;
        // Presses one key more than there are boxes, so exactly one must remain: two would mean a
        // box that took none, and an empty buffer a box too many.
        for (int k = 0; k <= boxes; ++k) {
            machine.Keys().Press("k");
        }
        LoadQuestionFile(program, "Q.DAT");
        EXPECT_EQ(program.shell.ReturnToMenu, 1) << c.what;
        EXPECT_EQ(program.shell.ErrorFlag, 0) << c.what;
        EXPECT_EQ(machine.Keys().Take(), "k") << c.what;
        EXPECT_FALSE(machine.Keys().HasKey()) << c.what;
        EXPECT_NE(DumpText(machine.Text()).find(c.lastBox), std::string::npos) << c.what;
        // The colour has to change between columns 159 and 160, so a box drawn one dot aside
        // fails.
        EXPECT_EQ(machine.Graphics().DotAt(160, 160), 0) << c.what;
        EXPECT_EQ(machine.Graphics().DotAt(159, 160), 13) << c.what;
        EXPECT_EQ(machine.Files().FreeFile(), 1) << c.what;
    }
}

} // namespace
} // namespace dxv

namespace dxv {
namespace {

TEST(ReadQuestionTextTest, ConvertsUtf8FilesLineByLineAndKeepsShiftJis) {
    // LF and CR LF both end a line, and the last one adds no empty line. replacedLines counts from
    // 1. Plain ASCII reads the same either way and is reported as not converted from UTF-8.
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines; // as Shift-JIS, written here in UTF-8
        bool fromUtf8;
        std::vector<int> replacedLines;
    };
    const std::string sjisQuestion = sjis::FromUtf8("*山は？");
    const Case cases[] = {
        {"UTF-8, LF, a byte order mark",
         "\xEF\xBB\xBF*山は？\n富士山\n*\n",
         {"*山は？", "富士山", "*"},
         true,
         {}},
        {"UTF-8, CR LF", "*山は？\r\n富士山\r\n", {"*山は？", "富士山"}, true, {}},
        {"no Shift-JIS form", "*é?\n😀と〜\nok\n", {"*〓?", "〓と〜", "ok"}, true, {1, 2}},
        {"Shift-JIS", sjisQuestion + "\r\n*\r\n", {"*山は？", "*"}, false, {}},
        {"ASCII only", "*Q\r\na\r\n", {"*Q", "a"}, false, {}},
        {"0x1A ends the text", "*Q\r\n\x1A\xFF\xFE", {"*Q"}, false, {}},
    };
    for (const Case& c : cases) {
        const QuestionText text = ReadQuestionText(c.content);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) {
            expected.push_back(sjis::FromUtf8(line));
        }
        EXPECT_EQ(text.lines, expected) << c.what;
        EXPECT_EQ(text.fromUtf8, c.fromUtf8) << c.what;
        EXPECT_EQ(text.replacedLines, c.replacedLines) << c.what;
    }
}

TEST_F(QuestionFileTest, AUtf8FileLoadsAsItsShiftJisFormAndNamesALineItCouldNotConvert) {
    Program& clean = Load("#R=0\n*山は？\n富士山\n*\n", 2);
    EXPECT_EQ(clean.questions.QuestionLines[1], sjis::FromUtf8("*山は？"));
    EXPECT_EQ(clean.questions.QuestionLines[2], sjis::FromUtf8("富士山"));
    EXPECT_EQ(clean.questions.QuestionCount, 1);
    EXPECT_EQ(clean.settings.QuestionOrder, 0);

    // One box for the file however many lines lost a character, and a key ends it.
    Program& program = Load("*山は？\n富士山😀\n*海は？\n😀\n*\n", 0, "text k\n");
    EXPECT_EQ(program.questions.QuestionLines[2], sjis::FromUtf8("富士山〓"));
    EXPECT_EQ(program.questions.QuestionCount, 2);
    EXPECT_EQ(program.shell.ReturnToMenu, 0);
    const std::string screen = DumpText(run->GetMachine().Text());
    EXPECT_NE(screen.find("Shift-JISにない文字を〓にしました"), std::string::npos) << screen;
    EXPECT_NE(screen.find("2行目ほか  何かキーを押して下さい"), std::string::npos) << screen;
    EXPECT_FALSE(run->GetMachine().Keys().HasKey());
}

} // namespace
} // namespace dxv

/*
 * Checks the conversion of comma-separated question files, QT1 to QT8, into DAT files. The naming
 * rule and the grouping into questions are tested as plain functions first. The other tests run
 * the whole dialogue on a headless machine, with a script giving the answers in the order they are
 * asked, then look at the folder, the screen and the error that ended the run. Source files must
 * be in place before the run starts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../support/file_tree.h"
#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "converter/question_file_converter.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"

namespace dxv {
namespace {

using namespace literals;

// The results are those of adding an underline and keeping the first six characters. Characters
// are counted, not bytes: a kanji takes two bytes in Shift-JIS but counts once.
TEST(OutputStemTest, KeepsFiveCharactersWithAnUnderlineAndCutsLongerOnesToSix) {
    struct Case {
        const char* base; // UTF-8
        const char* stem;
    };
    for (const Case& c :
         {Case{"QUIZ", "QUIZ_"}, Case{"ABCDE", "ABCDE_"}, Case{"ABCDEF", "ABCDEF"},
          Case{"ABCDEFGH", "ABCDEF"}, Case{"歴史", "歴史_"}, Case{"日本の歴史問題", "日本の歴史問"},
          Case{"AB日本語CD", "AB日本語C"}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(sjis::ToUtf8(OutputStem(sjis::FromUtf8(c.base))), c.stem);
    }
}

// Empty items and those starting with a slash go before the sixes are counted. In the second case
// the lost choice pulls Q2 in as the sixth item, so f opens the next question. The closing * is
// there even when no question is.
TEST(QuestionFileLinesTest, GroupsQuestionsOfSixAfterTheHeader) {
    struct Case {
        const char* name;
        std::vector<std::string> items;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"two questions",
         {"head", "er", "Q1", "a", "b", "c", "d", "e", "Q2", "f", "g", "h", "i", "j"},
         {"*Q1", "a", "b", "c", "d", "e", "*Q2", "f", "g", "h", "i", "j", "*"}},
        {"an empty choice shifts the grouping",
         {"h", "h", "Q1", "a", "", "c", "d", "e", "Q2", "f"},
         {"*Q1", "a", "c", "d", "e", "Q2", "*f", "*"}},
        {"items starting with a slash are dropped",
         {"h", "h", "/note", "Q1", "a", "/x", "b"},
         {"*Q1", "a", "b", "*"}},
        {"fewer than three items", {"h", "h"}, {"*"}},
        {"no items at all", {}, {"*"}},
        {"choices starting with a marker get a blank",
         {"h", "h", "*Q", "*", "@a", "?b", "c", "d"},
         {"**Q", " *", " @a", " ?b", "c", "d", "*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuestionFileLines(c.items), c.lines);
    }
}

// The converter run on a script, as the main menu starts it.
class ConverterTest : public ::testing::Test {
protected:
    // Runs it; returns the error that ended it (0 when it returned).
    int Convert(const std::string& script) {
        // Each call starts a new machine on the same folder, so files from an earlier call remain.
        // The machine is kept in a member so that Screen can read it after the run.
        run = std::make_unique<test::HeadlessProgram>(folder.Path(), script);
        try {
            ConvertQuestionFiles(run->GetProgram());
        } catch (const BasicError& error) {
            code = error.code();
        }
        // The text window must be back at the full 25 rows whether the converter returned or ended
        // in an error.
        EXPECT_EQ(run->GetMachine().Text().WindowTop(), 1);
        EXPECT_EQ(run->GetMachine().Text().WindowBottom(), 25);
        return code;
    }
    // Needs a Convert call first, since there is no machine before it.
    std::string Screen() { return DumpText(run->GetMachine().Text()); }

    // Declared before the machine that works in it, and so removed after it.
    test::TempFolder folder;
    std::unique_ptr<test::HeadlessProgram> run;
    int code = 0;
};

// The first line supplies the two header items that are skipped; each later line is a question and
// its five choices.
const std::string kQt = "GOTAKU,1\r\nQ1,right,w1,w2,w3,w4\r\nQ2,r,x,y,z,v\r\n";
const std::string kDat =
    "*Q1\r\nright\r\nw1\r\nw2\r\nw3\r\nw4\r\n*Q2\r\nr\r\nx\r\ny\r\nz\r\nv\r\n*\r\n";

// The missing QT4 ends the run with an error, but the three files already written stay.
TEST_F(ConverterTest, ConvertsTheFilesThereAndStopsAtTheFirstMissingOne) {
    for (const char* name : {"QUIZ.QT1", "QUIZ.QT2", "QUIZ.QT3"}) {
        folder.Write(name, kQt);
    }
    EXPECT_EQ(
        Convert("key RETURN\ntext y\nkey RETURN\ntext QUIZ\nkey RETURN\ntext Y\nkey RETURN\n"),
        err::kFileNotFound);
    EXPECT_EQ(folder.Read("QUIZ_Q1.DAT"), kDat);
    EXPECT_EQ(folder.Read("QUIZ_Q3.DAT"), kDat);
    EXPECT_FALSE(folder.Has("QUIZ_Q4.DAT"));
    const std::string screen = Screen();
    EXPECT_NE(screen.find("FileName = QUIZ.QT3\nQUIZ_Q3.DAT"), std::string::npos);
    EXPECT_EQ(screen.find("QUIZ.QT4"), std::string::npos);
}

TEST_F(ConverterTest, ConvertsAllEightOfADoubleByteBaseName) {
    for (int digit = 1; digit <= 8; ++digit) {
        // The source name is given in Shift-JIS bytes, unlike the UTF-8 name the result is read
        // under.
        folder.Write(sjis::FromUtf8("日本の歴史問題.QT") + std::to_string(digit), kQt);
    }
    EXPECT_EQ(Convert("text y\nkey RETURN\ntext 日本の歴史問題\nkey RETURN\ntext y\nkey RETURN\n"),
              0);
    // A new file with a Japanese name is made under its UTF-8 host name.
    EXPECT_EQ(folder.Read("日本の歴史問Q8.DAT"), kDat);
}

// The first question has only four choices, so the extra item from its comma fills the six and Q2
// still opens a question. The blank after the comma is dropped. The error comes from the absent
// COMMA.QT2.
TEST_F(ConverterTest, ACommaInsideAQuestionSplitsItAndShiftsTheGrouping) {
    folder.Write("COMMA.QT1", "h,h\r\nQ1 part, two,a,b,c,d\r\nQ2,f\r\n");
    EXPECT_EQ(Convert("text y\nkey RETURN\ntext COMMA\nkey RETURN\ntext y\nkey RETURN\n"),
              err::kFileNotFound);
    EXPECT_EQ(folder.Read("COMMA_Q1.DAT"),
              "*Q1 part\r\ntwo\r\na\r\nb\r\nc\r\nd\r\n*Q2\r\nf\r\n*\r\n");
}

TEST_F(ConverterTest, AFileOverTheItemLimitStopsItAndKeepsEarlierOutputs) {
    folder.Write("BIG.QT1", kQt);
    std::string big = "h,h\r\n";
    // With the two header items this makes 1202, one more than is accepted.
    for (int i = 0; i < 1200; ++i) {
        big += "x\r\n";
    }
    folder.Write("BIG.QT2", big);
    EXPECT_EQ(Convert("text y\nkey RETURN\ntext BIG\nkey RETURN\ntext y\nkey RETURN\n"),
              err::kSubscriptOutOfRange);
    EXPECT_EQ(folder.Read("BIG_Q1.DAT"), kDat);
    EXPECT_FALSE(folder.Has("BIG_Q2.DAT"));
    // The two sources and BIG_Q1.DAT.
    EXPECT_EQ(folder.Names().size(), 3U); // no temporary file left behind
}

// Two header items and 1199 more make 1201, the most that is accepted. The file-not-found error
// shows that the run got past this file and went looking for FULL.QT2.
TEST_F(ConverterTest, AFileAtTheItemLimitIsConverted) {
    std::string full = "h,h\r\n";
    for (int i = 0; i < 1199; ++i) {
        full += "x\r\n";
    }
    folder.Write("FULL.QT1", full);
    EXPECT_EQ(Convert("text y\nkey RETURN\ntext FULL\nkey RETURN\ntext y\nkey RETURN\n"),
              err::kFileNotFound);
    EXPECT_TRUE(folder.Has("FULL_Q1.DAT"));
}

TEST_F(ConverterTest, NoFirstOrAnythingButYesAtTheConfirmationReturnsWithoutConverting) {
    folder.Write("QUIZ.QT1", kQt);
    EXPECT_EQ(Convert("text N\nkey RETURN\n"), 0);
    EXPECT_EQ(
        Convert("text x\nkey RETURN\ntext QUIZ\nkey RETURN\nkey RETURN\ntext x\nkey RETURN\n"), 0);
    // Covers both runs, as they share the folder.
    EXPECT_FALSE(folder.Has("QUIZ_Q1.DAT"));
}

// A base name that names a folder or a drive would read an exported file there and write the
// converted one beside it (its stem the first six characters of the whole name): each is
// refused, and the next answer is taken as the base name.
TEST(ConverterPlacesTest, ABaseNameNamingAFolderOrADriveIsRefused) {
    // The converter works in a folder inside this one, so anything written beside its own folder
    // is seen too.
    test::TempFolder outer;
    const std::string work = outer / "work";
    const std::map<std::string, std::string> before = {
        {"outside/QZ.QT1", kQt}, {"QZ.QT1", kQt}, {"work/DIR/QZ.QT1", kQt}};
    for (const auto& [name, bytes] : before) {
        outer.Write(name, bytes);
    }
    // (A host path is refused the same way; it is left out here, as a converter that took it
    // would write beside the system's temporary folder.)
    for (const char* baseName : {"../outside/QZ", "A:\\..\\QZ", "DIR\\QZ", "A:QZ", "DIR/QZ"}) {
        SCOPED_TRACE(baseName);
        // The y after the refused name becomes the new base name and n declines it. Had the name
        // been accepted, the same y would have confirmed it and started the conversion.
        test::HeadlessProgram run(work, std::string("text y\nkey RETURN\ntext ") + baseName +
                                            "\nkey RETURN\ntext y\nkey RETURN\n"
                                            "text n\nkey RETURN\n");
        EXPECT_NO_THROW(ConvertQuestionFiles(run.GetProgram()));
        // Compares names and contents, so an overwritten file shows as well as a new one.
        std::map<std::string, std::string> after = test::ReadTree(outer.Path());
        after.erase("work.input"); // the script, beside the folder
        EXPECT_EQ(after, before);
        const std::string screen = DumpText(run.GetMachine().Text());
        // Shows that y was taken as the base name.
        EXPECT_NE(screen.find("yを変換します。"), std::string::npos);
    }
}

TEST_F(ConverterTest, AnEmptyBaseNameIsAskedAgain) {
    folder.Write("QUIZ.QT1", kQt);
    // The snapshot is taken after the empty answer and before QUIZ is typed, so it shows the
    // prompt waiting again.
    EXPECT_EQ(Convert("text y\nkey RETURN\nkey RETURN\nsnap " + (folder / "again.txt") +
                      "\ntext QUIZ\nkey RETURN\ntext n\nkey RETURN\n"),
              0);
    EXPECT_NE(folder.Read("again.txt").find("拡張子はいりません  -->"), std::string::npos);
    EXPECT_NE(Screen().find("QUIZを変換します。"), std::string::npos);
}

} // namespace
} // namespace dxv

/*
 * Tests the question-file checker, the spelling suggestions, the CSV conversion and the
 * command-line tools dxv-check and dxv-csv. The in-process tests pass raw bytes to ReadFile and
 * hand the resulting File to CheckFile or ToCsv. Their cases are written as UTF-8 lines and mostly
 * go through ShiftJisFile first, since question files are Shift-JIS. The tool tests start the
 * programs as child processes in a temporary folder and compare exit status, captured output and
 * the files left behind. Findings are matched by line, severity and a few words of text, so
 * rewording a message can break a test here.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/child_process.h"
#include "../support/file_tree.h"
#include "../support/temp_folder.h"
#include "platform/graphics/graphics_plane.h"
#include "platform/sjis.h"
#include "quiz/quiz_check.h"
#include "quiz/quiz_csv.h"
#include "quiz/quiz_file.h"
#include "quiz/spellings.h"

namespace dxv::quiz {
namespace {

namespace fs = std::filesystem;

const fs::path kBundled = fs::path(DXV_TEST_SOURCE_DIR) / ".." / "data" / "DATA";

// UTF-8 lines as a Shift-JIS question file with CR LF.
std::string ShiftJisFile(const std::vector<std::string>& lines) {
    // The last line gets its CR LF too, so a list ending in "*" gives bytes ending in "*\r\n", and
    // the n-th string is line n of the file.
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += sjis::FromUtf8(line) + "\r\n";
    }
    return bytes;
}

// Takes the files directly in the folder whose extension is ".DAT" in capitals. The order is
// whatever the directory gives, so callers must not depend on it.
std::vector<fs::path> BundledQuizzes() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kBundled)) {
        if (entry.path().extension() == ".DAT") {
            files.push_back(entry.path());
        }
    }
    return files;
}

TEST(BundledQuizzesTest, GiveNoFindingAndComeBackFromCsvByteForByte) {
    const std::vector<fs::path> files = BundledQuizzes();
    // Without this lower bound an empty folder would let the loop below pass with nothing tested.
    ASSERT_GE(files.size(), 3u);
    for (const fs::path& path : files) {
        const std::string bytes = test::ReadFile(path);
        const File file = ReadFile(bytes);
        // The severity is not looked at: even a Note about a missing spelling fails the test for a
        // bundled file.
        for (const Finding& f : CheckFile(file, {kBundled.string(), path.string()})) {
            ADD_FAILURE() << FormatFinding(path.filename().string(), f);
        }
        // The way runs from File to CSV text, back to lines and then to bytes. Comparing the
        // joined bytes also covers line ends and empty lines, which a comparison of parsed blocks
        // could miss.
        const CsvLines back = FromCsv(ToCsv(file));
        EXPECT_TRUE(back.errors.empty()) << path;
        EXPECT_EQ(JoinLines(back.lines), bytes) << path;
    }
}

TEST(BundledQuizzesTest, GeneralKnowledgeFillsTenStagesWithoutRepeating) {
    const File file = ReadFile(test::ReadFile(kBundled / "GENERAL.DAT"));
    EXPECT_GE(file.blocks.size(), 120u);
}

// One quiz and the finding it must give, with lines counted from 1. The name in `what` also steers
// the test: a name starting with "UTF-8" leaves the bytes unconverted, and "eleven answers"
// expects two findings, so renaming those rows changes what is tested.
struct CheckCase {
    const char* what;
    std::vector<std::string> lines; // UTF-8, written as Shift-JIS
    int line;
    Severity severity;
    const char* words; // part of the finding's text
};

// Counts repeats, not bytes: sixteen "あ" are 48 bytes in UTF-8 but 32 in Shift-JIS, just over the
// 30 bytes allowed for a choice.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

std::vector<std::string> Many(const std::string& header, int blocks, int answers) {
    std::vector<std::string> lines;
    for (int b = 0; b < blocks; ++b) {
        lines.push_back(header);
        for (int a = 0; a < answers; ++a) {
            lines.push_back("a" + std::to_string(a));
        }
    }
    return lines;
}

// The first list is taken by value, so the caller's list stays as it was and a temporary from Many
// can be extended directly.
std::vector<std::string> Plus(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST(CheckFileTest, FindsEachFaultAtTheLineMeant) {
    const CheckCase cases[] = {
        {"no end", {"*Q", "a"}, 2, Severity::Error, "no final"},
        {"text after the end", {"*Q", "a", "*", "", "more"}, 5, Severity::Error, "after the final"},
        {"too many lines", Plus(Many("*Q", 1, 1801), {"*"}), 1802, Severity::Error, "1,801"},
        {"too many questions", Plus(Many("*Q", 300, 1), {"*"}), 599, Severity::Error, "299"},
        {"eleven answers", Plus(Many("*Q", 1, 11), {"*"}), 12, Severity::Error, "ten answer"},
        {"eleven settings items",
         {"#K=1;A=1;T=1;Q=1;M=1;R=1;S=1;K=1;A=1;T=1;Q=1", "*Q", "a", "*"},
         1,
         Severity::Error,
         "ten settings"},
        {"no question", {"#R=0", "*"}, 2, Severity::Error, "no question"},
        {"no answers", {"*Q", "*R", "a", "*"}, 1, Severity::Error, "without answers"},
        {"no picture line", {"/Q", "*"}, 1, Severity::Error, "without a picture"},
        {"missing picture", {"/Q", "a", "NONE.MAG", "*"}, 3, Severity::Error, "no picture"},
        {"not a MAG", {"/Q", "a", "TEXT.MAG", "*"}, 3, Severity::Error, "no MAG"},
        {"200 lines", {"/Q", "a", "LOW.MAG", "*"}, 3, Severity::Error, "200-line"},
        {"blank in the name", {"/Q", "a", "A B.MAG", "*"}, 3, Severity::Error, "blank"},
        {"unknown key", {"#K=1;X=1", "*Q", "a", "*"}, 1, Severity::Error, "unknown"},
        {"not a number", {"#K=x", "*Q", "a", "*"}, 1, Severity::Error, "not a number"},
        {"M without =", {"#M150", "*Q", "a", "*"}, 1, Severity::Error, "M=NUMBER"},
        {"UTF-8 without a Shift-JIS form", {"*Q", "a😀", "*"}, 2, Severity::Error, "no Shift-JIS"},
        {"four rows", {"*" + Repeat("x", 217), "a", "*"}, 1, Severity::Warning, "three rows"},
        {"three picture rows",
         {"/" + Repeat("x", 139), "a", "GOOD.MAG", "*"},
         1,
         Severity::Warning,
         "46 bytes"},
        {"long choice", {"*Q", Repeat("あ", 16), "*"}, 2, Severity::Warning, "30 bytes"},
        {"long hint", {"*Q", "a", "?" + Repeat("x", 73), "*"}, 3, Severity::Warning, "72 bytes"},
        {"hint never shown", Plus(Many("*Q", 1, 6), {"?h", "*"}), 8, Severity::Warning, "six"},
        {"tenth choice", Plus(Many("*Q", 1, 10), {"*"}), 11, Severity::Warning, "tenth"},
        {"empty choice", {"*Q", "a", "", "*"}, 3, Severity::Warning, "empty choice"},
        {"empty answer", {"*Q@@", "", "*"}, 2, Severity::Warning, "empty answer"},
        {"trailing blank", {"*Q@@*", "山 ", "*"}, 2, Severity::Warning, "blank"},
        {"fourth spelling", {"*Q@@", "一", "二", "三", "四", "*"}, 5, Severity::Warning, "third"},
        {"typed with a picture", {"/Q@@", "山", "GOOD.MAG", "*"}, 1, Severity::Warning, "prompt"},
        {"picture over the boxes", {"/Q", "a", "WIDE.MAG", "*"}, 3, Severity::Warning, "outside"},
        {"colours hiding the question",
         {"/Q", "a", "PALE.MAG", "*"},
         3,
         Severity::Warning,
         "hard to read while it shows: the question; the typed-answer prompt ("},
        {"missing spellings", {"*Q@@", "りんご", "*"}, 2, Severity::Note, "リンゴ"},
    };
    test::TempFolder folder;
    folder.Write("TEXT.MAG", "not a picture");
    // A MAG file opens with its signature and a comment that ends at the byte 0x1A; the 32-byte
    // header and the palette follow. No pixel data is added here, so the checker has to judge
    // these pictures by header and palette alone.
    const std::string magHead = std::string("MAKI02  ") + std::string(24, ' ') + "\x1A";
    // The pictures have the screen's colours, or one entry changed.
    const auto mag = [&](int mode, int left, int right, int bottom, int entry = 0, int colour = 0) {
        std::array<std::uint16_t, 16> colours = Palette::Default();
        colours[static_cast<std::size_t>(entry)] = static_cast<std::uint16_t>(colour);
        std::string palette;
        for (const std::uint16_t value : colours) {
            // Each colour holds red, green and blue in four bits apiece, from the high end down,
            // while the file wants green first and a whole byte for each. Multiplying by 0x11
            // repeats the digit: 0xE becomes 0xEE, so 0xEEE is written as three bytes of 0xEE.
            for (const int shift : {4, 8, 0}) { // green, red, blue
                palette += static_cast<char>((value >> shift & 15) * 0x11);
            }
        }
        // Starts all zero, so the top edge in bytes 6 and 7 stays at 0. The other edges are stored
        // low byte first: 639 is 0x027F and goes in as 7F 02.
        std::string header(32, '\0');
        header[3] = static_cast<char>(mode);
        header[4] = static_cast<char>(left & 0xFF);
        header[5] = static_cast<char>(left >> 8);
        header[8] = static_cast<char>(right & 0xFF);
        header[9] = static_cast<char>(right >> 8);
        header[10] = static_cast<char>(bottom & 0xFF);
        header[11] = static_cast<char>(bottom >> 8);
        return magHead + header + palette;
    };
    // LOW.MAG sets the mode byte that marks a 200-line picture. GOOD.MAG covers columns 416 to 639
    // and must give no finding of its own, as other rows use it while expecting one finding about
    // something else. WIDE.MAG fills the whole 640 × 400 screen.
    folder.Write("LOW.MAG", mag(0x01, 416, 639, 200));
    folder.Write("GOOD.MAG", mag(0, 416, 639, 250));
    folder.Write("WIDE.MAG", mag(0, 0, 639, 399));
    folder.Write("PALE.MAG", mag(0, 424, 639, 250, 8, 0xEEE)); // the question box near white
    // No file is written under this name; CheckFile gets the contents separately. The .DAT ending
    // matters, because a name such as quiz.txt brings a finding of its own and would upset the
    // counts below.
    const std::string path = (fs::path(folder.Path()) / "Q.DAT").string();
    for (const CheckCase& c : cases) {
        // The emoji has no Shift-JIS form, so ShiftJisFile cannot carry it. That row is passed as
        // UTF-8 to reach the finding about it.
        const bool utf8 = std::string(c.what).starts_with("UTF-8");
        std::string bytes;
        for (const std::string& line : c.lines) {
            bytes += line + "\r\n";
        }
        const File file = ReadFile(utf8 ? bytes : ShiftJisFile(c.lines));
        const std::vector<Finding> findings = CheckFile(file, {folder.Path(), path});
        // One finding each; eleven answers also have the tenth's warning.
        std::string all;
        for (const Finding& f : findings) {
            all += std::to_string(f.line) + " " + f.text + "; ";
        }
        EXPECT_EQ(findings.size(), std::string(c.what) == "eleven answers" ? 2u : 1u)
            << c.what << ": " << all;
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.text.find(c.words) != std::string::npos;
        });
        // Must stop here on a miss, because the lines below dereference the iterator. It ends the
        // whole test, so the remaining rows are not run after such a failure.
        ASSERT_NE(found, findings.end())
            << c.what << ": " << (findings.empty() ? "nothing" : findings[0].text);
        EXPECT_EQ(found->line, c.line) << c.what;
        EXPECT_EQ(found->severity, c.severity) << c.what;
    }
}

TEST(CheckFileTest, FindsBytesThatAreNotShiftJisAndANameTheListLeavesOut) {
    // 0xED40 is one of the codes CP932 has twice for a character: valid all the same.
    const File file = ReadFile("*Q\xED\x40\r\n\x81\x20\r\n*\r\n");
    const std::vector<Finding> findings = CheckFile(file, {".", "quiz.txt"});
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_NE(findings[0].text.find("file list"), std::string::npos);
    EXPECT_EQ(findings[1].line, 2);
    EXPECT_NE(findings[1].text.find("not Shift-JIS"), std::string::npos);
    EXPECT_EQ(FormatFinding("q.DAT", findings[1]), "q.DAT:2: error: " + findings[1].text);
}

TEST(MissingSpellingsTest, OffersTheFormsAPlayerIsLikelyToType) {
    struct Case {
        std::vector<std::string> answers;
        std::vector<std::string> missing;
    };
    // The order of the missing forms counts, as whole vectors are compared: the other full-width
    // kana come before half-width katakana, except that a half-width answer gets katakana and then
    // hiragana. Half-width writing puts the voicing mark in a code of its own, so the five
    // characters of ガラパゴス become eight. Kanji get no suggestion.
    const Case cases[] = {
        {{"さくら"}, {"サクラ", "ｻｸﾗ"}},
        {{"ガラパゴス"}, {"がらぱごす", "ｶﾞﾗﾊﾟｺﾞｽ"}},
        {{"ｶﾞﾗｽ"}, {"ガラス", "がらす"}},
        {{"ヴァイオリン"}, {"ｳﾞｧｲｵﾘﾝ"}}, // no hiragana form of ヴ in Shift-JIS
        {{"H2O"}, {"Ｈ２Ｏ"}},
        {{"１２"}, {"12"}},
        {{"さくら", "サクラ", "ｻｸﾗ"}, {}},
        {{"富士山"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> answers;
        std::vector<std::string> expected;
        for (const std::string& a : c.answers) {
            answers.push_back(sjis::FromUtf8(a));
        }
        for (const std::string& m : c.missing) {
            expected.push_back(sjis::FromUtf8(m));
        }
        EXPECT_EQ(MissingSpellings(answers), expected) << c.answers[0];
    }
}

TEST(CsvTest, ReadsUtf8AndShiftJisCellsQuotedOrNot) {
    const std::string row = "*,\"問題, \"\"引用\"\"\",@@,答え,,別\r\n";
    // The same content comes once as UTF-8 with a byte order mark and once as Shift-JIS without
    // one. The settings row ends in CR LF in the first and in a bare LF in the second, so both
    // line ends are covered.
    for (const std::string& csv : {"\xEF\xBB\xBF#R=0\r\n" + row, sjis::FromUtf8("#R=0\n" + row)}) {
        const CsvLines lines = FromCsv(csv);
        EXPECT_TRUE(lines.errors.empty());
        EXPECT_EQ(JoinLines(lines.lines),
                  ShiftJisFile({"#R=0", "*問題, \"引用\"@@", "答え", "", "別", "*"}));
        // Gives the CSV row each line came from. The question, its answers, the empty cell between
        // them and the closing "*" all belong to row 2, which lets a finding on any of them name
        // that row.
        EXPECT_EQ(lines.rows, (std::vector<int>{1, 2, 2, 2, 2, 2}));
    }
    const CsvLines bad = FromCsv(",\r\nx,Q\r\n*,\"open\r\n");
    EXPECT_EQ(bad.errors.size(), 2u);
}

// The command-line tools: output, exit status and what they write.
class QuizToolsTest : public ::testing::Test {
protected:
    // Runs one tool to its end and returns its exit status. args[0] is the tool's file name, so
    // args must not be empty; the others are passed on unchanged. Bare file names work because the
    // child is given the test's folder. The output goes through stdout.txt in that same folder,
    // which is emptied on each run, so `output` holds the latest run alone.
    int Run(const std::vector<std::string>& args, std::string& output) {
        const fs::path out = fs::path(folder.Path()) / "stdout.txt";
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> argv{(fs::path(DXV_TEST_TOOLS_DIR) / args[0]).string()};
        argv.insert(argv.end(), args.begin() + 1, args.end());
        const pid_t pid = test::StartChild(
            argv, test::InEnglish(test::InheritedEnvironment("DXV_")), {folder.Path(), fd, true});
        ::close(fd);
        // The child has to finish before the file is read, or the output could be cut short.
        const int status = test::WaitChild(pid);
        output = test::ReadFile(out);
        return status;
    }
    test::TempFolder folder;
};

TEST_F(QuizToolsTest, CheckerExitsByWhatItFound) {
    folder.Write("OK.DAT", ShiftJisFile({"*Q", "a", "*"}));
    folder.Write("BAD.DAT", ShiftJisFile({"*Q", "a"}));
    std::string output;
    EXPECT_EQ(Run({"dxv-check", "OK.DAT"}, output), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(Run({"dxv-check", "OK.DAT", "BAD.DAT"}, output), 1);
    EXPECT_EQ(output, "BAD.DAT:2: error: no final \"*\" line: the last block is not counted\n");
    // A file that cannot be opened outranks one with errors: the status is 2 although BAD.DAT
    // alone would give 1.
    EXPECT_EQ(Run({"dxv-check", "BAD.DAT", "NONE.DAT"}, output), 2);
}

TEST_F(QuizToolsTest, AddSpellingsWritesThemAfterTheGivenOnesUpToTheThird) {
    folder.Write("IN.DAT", ShiftJisFile({"#R=0", "*花は？@@", "さくら", "?春", "*数@@*", "12", "*",
                                         "after"}));
    std::string output;
    // The line after the final "*" is an error, so the tool exits with 1 and must not create the
    // output file.
    EXPECT_EQ(Run({"dxv-check", "--add-spellings", "-o", "OUT.DAT", "IN.DAT"}, output), 1);
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / "OUT.DAT"));
    folder.Write("IN.DAT",
                 ShiftJisFile({"#R=0", "*花は？@@", "さくら", "?春", "*数@@*", "12", "*"}));
    EXPECT_EQ(Run({"dxv-check", "--add-spellings", "-o", "OUT.DAT", "IN.DAT"}, output), 0);
    // さくら gains two forms and so reaches three answers, while 12 gains only １２. The hint must stay
    // behind the added answers of its block.
    EXPECT_EQ(test::ReadFile(fs::path(folder.Path()) / "OUT.DAT"),
              ShiftJisFile({"#R=0", "*花は？@@", "さくら", "サクラ", "ｻｸﾗ", "?春", "*数@@*", "12",
                            "１２", "*"}));
    // The written file must satisfy the checker completely, with no note left about missing
    // spellings.
    EXPECT_EQ(Run({"dxv-check", "OUT.DAT"}, output), 0);
    EXPECT_EQ(output, "");
}

TEST_F(QuizToolsTest, CsvGoesBothWaysAndRefusesWhatTheCheckerRejects) {
    // The comma in the first question forces quoting in the CSV, so the round trip also tests that
    // the quotes are added and taken off again.
    const std::string quiz = ShiftJisFile({"#Q=0;M=020", "*問題, その一", "正解", "誤り", "?ヒント",
                                           "*入力@@*", "H2O", "Ｈ２Ｏ", "*"});
    folder.Write("IN.DAT", quiz);
    std::string output;
    EXPECT_EQ(Run({"dxv-csv", "IN.DAT", "q.csv"}, output), 0);
    EXPECT_EQ(Run({"dxv-csv", "q.csv", "BACK.DAT"}, output), 0);
    EXPECT_EQ(test::ReadFile(fs::path(folder.Path()) / "BACK.DAT"), quiz);

    // A CSV finding is named by its row.
    folder.Write("bad.csv", "\r\n*,Q\r\n*,R,,a\r\n");
    // The empty first row still counts, so the block without answers is reported at row 2. The
    // empty cell in row 3 is no error, as an answer follows it.
    EXPECT_EQ(Run({"dxv-csv", "bad.csv", "BAD.DAT"}, output), 1);
    EXPECT_EQ(output, "bad.csv:2: error: a block without answers\n");
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / "BAD.DAT"));
    EXPECT_EQ(Run({"dxv-csv", "none.csv", "X.DAT"}, output), 2);

    // 0xED40 reads back from UTF-8 as its twin 0xFA5C: refused, not changed on the way.
    folder.Write("TWIN.DAT", "*Q\r\n\xED\x40\r\n*\r\n");
    EXPECT_EQ(Run({"dxv-csv", "TWIN.DAT", "twin.csv"}, output), 1);
    // rfind with position 0 asks whether the output starts with this text, which leaves the
    // wording of the message open.
    EXPECT_EQ(output.rfind("TWIN.DAT:2: error: ", 0), 0u) << output;
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / "twin.csv"));
}

// A picture not yet beside the file converted is a warning, and the file is written both ways;
// the checker still holds it an error, since the game would show nothing.
TEST_F(QuizToolsTest, CsvWritesAFileWhosePictureIsNotThereYet) {
    const std::string quiz = ShiftJisFile({"/山は？", "富士山", "阿蘇山", "FUJI.MAG", "*"});
    folder.Write("PIC.DAT", quiz);
    std::string output;
    EXPECT_EQ(Run({"dxv-csv", "PIC.DAT", "pic.csv"}, output), 0);
    EXPECT_EQ(output, "PIC.DAT:4: warning: no picture \"FUJI.MAG\" in the file's folder\n");
    fs::create_directory(fs::path(folder.Path()) / "out");
    EXPECT_EQ(Run({"dxv-csv", "pic.csv", "out/BACK.DAT"}, output), 0);
    EXPECT_EQ(output, "pic.csv:2: warning: no picture \"FUJI.MAG\" in the file's folder\n");
    EXPECT_EQ(test::ReadFile(fs::path(folder.Path()) / "out" / "BACK.DAT"), quiz);
    EXPECT_EQ(Run({"dxv-check", "PIC.DAT"}, output), 1);
    EXPECT_EQ(output, "PIC.DAT:4: error: no picture \"FUJI.MAG\" in the file's folder\n");
}

} // namespace
} // namespace dxv::quiz

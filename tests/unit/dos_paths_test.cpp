#include "platform/files/dos_paths.h"

#include <gtest/gtest.h>

#include <cctype>

#include "../support/temp_folder.h"
#include "platform/error.h"

namespace dxv {
namespace {

class DosPathsTest : public ::testing::Test {
protected:
    DosPathsTest() {
        root_.Write("Quiz.Ini", "");
        root_.Write("Data/Quiz01.dat", "");
        root_.Write("Drive B/File.TXT", "");
        root_.Write("\x95\x5C.DAT", ""); // a kanji whose second byte is 0x5C
        root_.Write("\x83\x61.dat", ""); // second byte in the letter range
        for (const char* twin : {"twins/quiz.dat", "twins/Quiz.dat", "twins/qUIZ.dat"}) {
            root_.Write(twin, "");
        }
        paths_.MapDrive('b', root_ / "Drive B");
    }

    std::string Expected(std::string_view relative) const {
        return relative.empty() ? root_.Path() : root_ / relative;
    }

    test::TempFolder root_;
    DosPaths paths_{root_.Path()};
};

TEST_F(DosPathsTest, MapsDosNames) {
    struct Case {
        std::string dosName;
        std::string expected; // relative to the current folder
    };
    const Case cases[] = {
        {"QUIZ.INI", "Quiz.Ini"},
        {"A:\\DATA\\QUIZ01.DAT", "Data/Quiz01.dat"},
        {"a:/data/quiz01.DAT", "Data/Quiz01.dat"},
        {"A:DATA\\Quiz01.dat", "Data/Quiz01.dat"},
        {"A:QUIZ.INI", "Quiz.Ini"},
        {"A:\\", ""},
        {"\\DATA\\QUIZ01.DAT", "Data/Quiz01.dat"},
        {"DATA\\\\QUIZ01.DAT", "Data/Quiz01.dat"},
        {"B:\\FILE.TXT", "Drive B/File.TXT"},
        {"b:file.txt", "Drive B/File.TXT"},
        // A name that does not exist keeps its spelling, so the file can be created.
        {"A:\\DATA\\NEW.DAT", "Data/NEW.DAT"},
        {"NEW\\SUB\\X.DAT", "NEW/SUB/X.DAT"},
        // DOS drops a trailing blank: the lock utility's temporary file is "TEMPLE.DAT ".
        {"TEMPLE.DAT ", "TEMPLE.DAT"},
        // Names that differ only in case, none spelled as asked: the byte-wise first.
        {"TWINS\\QUIZ.DAT", "twins/Quiz.dat"},
        {"DATA \\QUIZ01.DAT  ", "Data/Quiz01.dat"},
        // The second byte of a double-byte character is neither a separator nor a letter.
        {"\x95\x5C.dat", "\x95\x5C.DAT"},
        {"\x83\x61.DAT", "\x83\x61.dat"},
        // ... and a new name is spelled in UTF-8 on the host.
        {"\x83\x41.DAT", "\xE3\x82\xA2.DAT"},
        // ".." climbs, but never above the drive's root; "." stays.
        {"DATA\\..\\QUIZ.INI", "Quiz.Ini"},
        {"A:\\..", ""},
        {"..\\QUIZ.INI", "Quiz.Ini"},
        {"A:\\DATA\\..\\..\\..\\..\\DATA\\.\\QUIZ01.DAT", "Data/Quiz01.dat"},
        {"\\..\\..\\NEW.DAT", "NEW.DAT"},
        {"B:..\\..\\FILE.TXT", "Drive B/File.TXT"},
        {"NEW\\..\\..\\X.DAT", "X.DAT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths_.ToHost(c.dosName), Expected(c.expected)) << c.dosName;
    }
}

TEST_F(DosPathsTest, HostPathsWorkAsTheyStandIgnoringCase) {
    EXPECT_EQ(paths_.ToHost(root_ / "Data/Quiz01.dat"), Expected("Data/Quiz01.dat"));
    std::string upper = root_ / "DATA/QUIZ01.DAT";
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(paths_.ToHost(upper), Expected("Data/Quiz01.dat"));
}

TEST_F(DosPathsTest, RejectsNamesThatCannotBeFiles) {
    for (const std::string& name : {std::string(), std::string("   "), std::string("A\0B", 3)}) {
        try {
            paths_.ToHost(name);
            ADD_FAILURE() << "accepted '" << name << "'";
        } catch (const BasicError& e) {
            EXPECT_EQ(e.code(), err::kBadFileName);
        }
    }
}

TEST_F(DosPathsTest, FindListsEntriesOfEveryKindSortedByName) {
    root_.Write("list/b.dat", "");
    root_.Write("list/A.DAT", "");
    root_.Write("list/Zeta.Dat", "");
    root_.Write("list/.hidden.dat", "");
    root_.Write("list/c.txt", "");
    root_.Write("list/quiz.data", "");
    root_.MakeFolder("list/sub.dat");

    const std::vector<FoundEntry> found = paths_.Find("A:\\LIST\\*.DAT");
    std::vector<std::string> names;
    for (const FoundEntry& entry : found) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.directory, entry.name == "sub.dat") << entry.name;
        EXPECT_EQ(entry.path, root_ / ("list/" + entry.name));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{".hidden.dat", "A.DAT", "Zeta.Dat", "b.dat", "sub.dat"}));

    EXPECT_EQ(paths_.Find("list/*").size(), 7u); // never "." or ".."
    EXPECT_EQ(paths_.Find("list\\a.dat").size(), 1u);
    EXPECT_TRUE(paths_.Find("A:\\NOSUCH\\*.DAT").empty());
    EXPECT_TRUE(paths_.Find("list\\").empty());
    EXPECT_EQ(paths_.Find("..\\LIST\\..\\..\\QUIZ.*").size(), 1u); // the root's QUIZ.INI
}

// Host names are UTF-8 as a rule, but files copied from the old machine may keep their Shift-JIS
// bytes; the program sees both as Shift-JIS, lists them, and opens each by its listed name.
TEST_F(DosPathsTest, SeesHostNamesAsShiftJis) {
    const std::string quizUtf8 = "\xE3\x82\xAF\xE3\x82\xA4\xE3\x82\xBA"; // クイズ
    const std::string quizSjis = "\x83\x4E\x83\x43\x83\x59";
    root_.Write("names/" + quizUtf8 + ".dat", "");
    root_.Write("names/\x96\xE2\x91\xE8.DAT", ""); // 問題, bytes as they came
    root_.Write("names/\xF0\x9F\x98\x80.DAT", ""); // an emoji: no Shift-JIS form
    root_.Write("names/back\\slash.DAT", "");
    root_.Write("names/\xE8\xA1\xA8.DAT", ""); // 表: its second byte is 0x5C in Shift-JIS
    root_.Write(quizUtf8 + "/Q1.DAT", "");

    std::vector<std::string> names;
    for (const FoundEntry& entry : paths_.Find("NAMES\\*.DAT")) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{quizSjis + ".dat", "\x95\x5C.DAT",
                                               "\x96\xE2\x91\xE8.DAT"}));

    EXPECT_EQ(paths_.ToHost("A:\\NAMES\\" + quizSjis + ".DAT"),
              root_ / ("names/" + quizUtf8 + ".dat"));
    EXPECT_EQ(paths_.ToHost("names\\\x96\xE2\x91\xE8.dat"), root_ / "names/\x96\xE2\x91\xE8.DAT");
    EXPECT_EQ(paths_.ToHost("names\\\x95\x5C.DAT"), root_ / "names/\xE8\xA1\xA8.DAT");
    EXPECT_EQ(paths_.Find(quizSjis + "\\*.DAT").size(), 1u);
    EXPECT_EQ(paths_.ToHost(quizSjis + "\\q1.dat"), root_ / (quizUtf8 + "/Q1.DAT"));
    // A name the program cannot see matches nothing: the spelling given is kept.
    EXPECT_EQ(paths_.ToHost("names\\BACK"), root_ / "names/BACK");
}

TEST(WildcardMatchTest, MatchesLikeDos) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.DAT", "quiz01.dat", true},    {"*.DAT", "quiz.data", false},
        {"*", "any.thing", true},         {"*.*", "README", true},
        {"QUIZ.*", "quiz", true},         {"QUIZ?.*", "Quiz1.txt", true},
        {"QUIZ?.*", "quiz12.txt", false}, {"A*B*C", "aXbYc", true},
        {"A*B", "AxxBc", false},          {"?", "", false},
        {"\x83\x41", "\x83\x61", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

} // namespace
} // namespace dxv

// The settings editor driven by an input script on a fresh program, as the main menu starts it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <string>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"
#include "settings/settings_editor.h"

namespace dxv {
namespace {

// A 23-byte label: the text padded to 21 bytes, then "= ".
std::string Label(const std::string& utf8) {
    std::string label = sjis::FromUtf8(utf8);
    label.resize(21, ' ');
    return label + "= ";
}

struct IniFile {
    std::vector<std::string> values{
        "A:\\DATA\\;B:\\QUIZ\\;", "C:\\Q\\;", "MAGVIEW;", "1", "0", "1", "100", "1", "1", "0"};

    std::vector<std::string> labels{
        "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1", "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#2", "MAGﾋﾞｭｰｱ",           "正解表示", "ﾀｲﾏｰﾓｰﾄﾞ",
        "ｸｲｽﾞﾓｰﾄﾞ",       "連続出題数",     "ｼｽﾃﾑ変更処理の優先", "効果音",   "ＢＧＭ"};

    std::string Line(int line) const {
        return Label(labels[static_cast<std::size_t>(line - 1)]) +
               values[static_cast<std::size_t>(line - 1)];
    }
    std::string Text(int lines = 10) const {
        std::string text;
        for (int line = 1; line <= lines; ++line) {
            text += Line(line) + "\r\n";
        }
        return text;
    }
};

// How a run of the editor ended.
enum class Ending { Left, Abandoned, StillWaiting };

class SettingsEditorTest : public ::testing::Test {
protected:
    // Runs the editor on `script` (UTF-8 script lines); its QUIZ.INI must be written first.
    Ending Edit(const std::string& script) {
        run = std::make_unique<test::HeadlessProgram>(folder.Path(), script);
        try {
            EditSettings(run->GetProgram());
            return Ending::Left;
        } catch (const BasicError& error) {
            errorCode = error.code();
            return Ending::Abandoned;
        } catch (const ProgramEnd&) {
            return Ending::StillWaiting;
        }
    }
    std::string Screen() { return DumpText(run->GetMachine().Text()); }
    std::string Ini() { return folder.Read("QUIZ.INI"); }

    test::TempFolder folder;
    std::unique_ptr<test::HeadlessProgram> run;
    IniFile ini;
    int errorCode = 0;
};

std::string Repeat(const std::string& line, int times) {
    std::string lines;
    for (int i = 0; i < times; ++i) {
        lines += line;
    }
    return lines;
}

// Keys that move the menu highlight from item `from` to item `to` downwards.
std::string Down(int from, int to) {
    std::string keys;
    for (int i = from; i != to; i = i % 11 + 1) {
        keys += "key DOWN\n";
    }
    return keys;
}

const std::string kSave = "key RETURN\nkey RETURN\n"; // the end item, then its default "Y"

// The file as the editor writes back the default one: its directories five a line.
IniFile Repacked(IniFile ini) {
    ini.values[0] = "A:\\DATA\\;B:\\QUIZ\\;C:\\Q\\;";
    ini.values[1] = "";
    return ini;
}

TEST_F(SettingsEditorTest, SavesTheEditedValueAndRebuildsTheDirectoryLines) {
    struct Case {
        const char* name;
        std::string script; // ends on the menu's end item
        int line;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"item 4", Down(1, 4) + "key RETURN\ntext 0\nkey RETURN\n" + Down(5, 11), 4, "0"},
        {"item 7 refuses 10, 201 and empty, and takes 200",
         Down(1, 7) + "key RETURN\n" + Repeat("key DEL\n", 3) + "text 10\nkey RETURN\n" +
             Repeat("key BS\n", 2) + "text 201\nkey RETURN\n" + "key HOME\n" +
             Repeat("key DEL\n", 3) + "key RETURN\ntext 200\nkey RETURN\n" + Down(8, 11),
         7, "200"},
        // RETURN then chooses the highlighted item 7, whose field is left as it is; the
        // highlight is then on item 8.
        {"ESC in a field takes the text and the highlight moves on",
         Down(1, 6) + "key RETURN\ntext 0\nkey ESC\nkey RETURN\nkey RETURN\n" + Down(8, 11), 6,
         "0"},
        {"Up and PgDn start the field again from its default",
         Down(1, 7) + "key RETURN\ntext 5\nkey UP\ntext 6\nkey PGDN\nkey RETURN\n" + Down(8, 11), 7,
         "100"},
        {"a comma is asked again",
         Down(1, 3) + "key RETURN\ntext ,x\nkey RETURN\nkey HOME\nkey DEL\nkey RETURN\n" +
             Down(4, 11),
         3, "xMAGVIEW;"},
        {"an empty viewer command",
         Down(1, 3) + "key RETURN\n" + Repeat("key DEL\n", 8) + "key RETURN\n" + Down(4, 11), 3,
         "dummy;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("QUIZ.INI", ini.Text());
        ASSERT_EQ(Edit(c.script + kSave), Ending::Left);
        IniFile expected = Repacked(ini);
        expected.values[static_cast<std::size_t>(c.line - 1)] = c.value;
        EXPECT_EQ(Ini(), expected.Text());
    }
}

TEST_F(SettingsEditorTest, TheEndQuestionSavesReturnsOrLeaves) {
    folder.Write("QUIZ.INI", ini.Text());
    // "n" returns to the menu (the highlight on item 1), "x" leaves unsaved.
    ASSERT_EQ(Edit(Down(1, 4) + "key RETURN\ntext 0\nkey RETURN\n" + Down(5, 11) +
                   "key RETURN\ntext n\nkey RETURN\nkey UP\nkey RETURN\ntext x\nkey RETURN\n"),
              Ending::Left);
    EXPECT_EQ(Ini(), ini.Text());
}

TEST_F(SettingsEditorTest, TwoIdenticalLinesAreEditedAsTheHighlightedOne) {
    ini.labels[5] = ini.labels[4];
    ini.values[5] = ini.values[4];
    folder.Write("QUIZ.INI", ini.Text());
    ASSERT_EQ(Edit(Down(1, 6) + "key RETURN\ntext 1\nkey RETURN\n" + Down(7, 11) + kSave),
              Ending::Left);
    IniFile expected = Repacked(ini);
    expected.values[5] = "1";
    EXPECT_EQ(Ini(), expected.Text());
}

TEST_F(SettingsEditorTest, DirectoriesAreEditedOnTheirSubScreens) {
    ini.values[0] = "A:\\DATA\\"; // without its final ";"
    ini.values[1] = "";
    folder.Write("QUIZ.INI", ini.Text());
    // Group 1: slot 2 set to C:\Q (the cursor then on slot 3), slot 3 to a host folder.
    // Group 2 opens with the cursor on its fourth slot, 9.
    ASSERT_EQ(Edit("key RETURN\nkey DOWN\nkey RETURN\ntext C:\\Q\nkey RETURN\n"
                   "key RETURN\ntext /srv/quiz\nkey RETURN\nkey ESC\n"
                   "key RETURN\nkey RETURN\ntext D:\\X;\nkey RETURN\nkey ESC\n" +
                   Down(3, 11) + kSave),
              Ending::Left);
    IniFile expected = ini;
    expected.values[0] = "A:\\DATA\\;C:\\Q\\;/srv/quiz/;";
    expected.values[1] = "D:\\X\\;";
    EXPECT_EQ(Ini(), expected.Text());
}

// After the warning, a key shows the sub-screen again and ESC is refused again: with slot 1
// cleared, and with a file whose line 1 holds no directory (its slot 1 is empty from the start).
TEST_F(SettingsEditorTest, GroupOneCannotBeLeftWithSlotOneEmpty) {
    folder.Write("QUIZ.INI", ini.Text());
    ASSERT_EQ(Edit("key RETURN\nkey RETURN\n" + Repeat("key DEL\n", 9) + "key RETURN\nkey ESC\n" +
                   "key SPACE\nkey ESC\n"),
              Ending::StillWaiting);
    EXPECT_NE(Screen().find("必ず一つはﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘが必要です"), std::string::npos);

    ini.values[0] = "";
    folder.Write("QUIZ.INI", ini.Text());
    ASSERT_EQ(Edit("key RETURN\nkey ESC\nkey SPACE\nkey ESC\n"), Ending::StillWaiting);
    EXPECT_NE(Screen().find("必ず一つはﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘが必要です"), std::string::npos);
}

TEST_F(SettingsEditorTest, GroupTwoIsLeftWithSlotOneEmpty) {
    ini.values[0] = "";
    ini.values[1] = "C:\\Q\\;";
    folder.Write("QUIZ.INI", ini.Text());
    // The directory of line 2 is in slot 2; group 2 (all empty there) is left with ESC.
    ASSERT_EQ(Edit("key DOWN\nkey RETURN\nkey ESC\n" + Down(3, 11) + kSave), Ending::Left);
    IniFile expected = ini;
    expected.values[0] = "C:\\Q\\;";
    expected.values[1] = "";
    EXPECT_EQ(Ini(), expected.Text());
}

TEST_F(SettingsEditorTest, AMissingFileIsReportedAndNothingWritten) {
    ASSERT_EQ(Edit("snap " + (folder / "missing.txt") + " 0.5\n"), Ending::Left);
    EXPECT_NE(folder.Read("missing.txt").find("QUIZ.INIがありません"), std::string::npos);
    EXPECT_FALSE(folder.Has("QUIZ.INI"));
}

TEST_F(SettingsEditorTest, AShortFileEndsTheEditorAtOnce) {
    folder.Write("QUIZ.INI", ini.Text(9));
    EXPECT_EQ(Edit(""), Ending::Abandoned);
    EXPECT_EQ(errorCode, err::kInputPastEnd);
    EXPECT_EQ(Ini(), ini.Text(9));
}

// Item 4 changed, then saved; a key ends the pause of a failure message.
std::string SaveScript() {
    return Down(1, 4) + "key RETURN\ntext 0\nkey RETURN\n" + Down(5, 11) + kSave + "key SPACE\n";
}

// Runs `body` in a child process that sees `folder` read-only: mounted so in a private mount
// namespace when this user may write anywhere (root, as on CI), else through its mode. The
// child's exit status: `body`'s result, or 2 when the folder could not be made read-only.
int InReadOnlyFolder(const std::string& folder, const std::function<int()>& body) {
    ::chmod(folder.c_str(), 0555);
    const bool modeStopsWrites = ::access(folder.c_str(), W_OK) != 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!modeStopsWrites &&
            (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
             ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                     nullptr) != 0)) {
            ::_exit(2);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(folder.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A stray comma cuts only its own line, as the game reads it: the lines after it keep their
// places, so the file saved reads back as the settings shown.
TEST_F(SettingsEditorTest, ACommaInALineCutsOnlyThatLine) {
    IniFile withComma = ini;
    withComma.values[2] = "MAGVIEW;,junk";
    folder.Write("QUIZ.INI", withComma.Text());
    ASSERT_EQ(Edit(SaveScript()), Ending::Left);
    IniFile expected = Repacked(ini);
    expected.values[3] = "0";
    EXPECT_EQ(Ini(), expected.Text());
}

TEST_F(SettingsEditorTest, AReadOnlyFolderKeepsTheOldFile) {
    folder.Write("QUIZ.INI", ini.Text());
    const int result = InReadOnlyFolder(folder.Path(), [&] {
        const bool told = Edit(SaveScript()) == Ending::Left &&
                          Screen().find("not found QUIZ.INI file") != std::string::npos;
        return told ? 0 : 1;
    });
    ASSERT_NE(result, 2) << "the folder could not be mounted read-only";
    EXPECT_EQ(result, 0) << "the editor did not end with its message";
    EXPECT_EQ(Ini(), ini.Text());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"QUIZ.INI"});
}

TEST_F(SettingsEditorTest, AFailedWriteKeepsTheOldFile) {
    folder.Write("QUIZ.INI", ini.Text());
    run = std::make_unique<test::HeadlessProgram>(folder.Path(), SaveScript());
    // No file may grow: the write of the new content fails, as on a full disk.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    EditSettings(run->GetProgram());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(Screen().find("not found QUIZ.INI file"), std::string::npos);
    EXPECT_FALSE(run->GetMachine().Keys().HasKey());
    EXPECT_EQ(Ini(), ini.Text());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"QUIZ.INI"});
}

} // namespace
} // namespace dxv

/*
 * Runs the command-line tools and the dxv-play shell script as child processes under English and
 * Japanese settings, and checks their exit status and what they write. Each case takes the same
 * path: build the environment, point both output streams at one file, start the child, wait for
 * it, then search the file for the expected pieces. A single BAD.DAT in a temporary folder serves
 * the cases that name it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/child_process.h"
#include "../support/file_tree.h"
#include "../support/temp_folder.h"
#include "platform/sjis.h"

namespace dxv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJapanese = "ja_JP.UTF-8";

bool JapaneseLocaleInstalled() {
    // Loading the locale as a separate object tests for it without changing the locale of the test
    // process; null means it could not be loaded.
    const locale_t japanese = ::newlocale(LC_ALL_MASK, kJapanese, nullptr);
    if (japanese == nullptr) {
        return false;
    }
    ::freelocale(japanese);
    return true;
}

// The tools speak English under the C locale and Japanese under a Japanese one, in UTF-8 both
// ways; what comes from the question file (its Shift-JIS answers) and the option names stay
// as they are.
TEST(ToolLanguageTest, ToolsSpeakTheLanguageOfTheLocale) {
    // Checked first, because setlocale fails for a locale that is not installed, and the Japanese
    // cases would then fail without showing the cause.
    ASSERT_TRUE(JapaneseLocaleInstalled())
        << kJapanese << " is not installed: bash scripts/setup.sh test generates it";
    test::TempFolder folder;
    test::WriteFile(fs::path(folder.Path()) / "BAD.DAT",
                    sjis::FromUtf8("*花は？@@\r\nさくら\r\n*空\r\n*\r\n"));
    const std::string tools = DXV_TEST_TOOLS_DIR;
    const std::string play = fs::path(DXV_TEST_SOURCE_DIR) / ".." / "packaging" / "dxv-play";
    struct Case {
        bool japanese;
        std::vector<std::string> command;
        // In these cases 1 goes with a bad or unreadable input file and 2 with a wrong command
        // line.
        int status;
        std::vector<std::string> said; // each found in what the tool writes
    };
    const Case cases[] = {
        {false,
         {tools + "/dxv-check", "BAD.DAT"},
         1,
         {"BAD.DAT:2: note: a player may also type \"サクラ\", \"ｻｸﾗ\" (--add-spellings adds "
          "them)",
          "BAD.DAT:3: error: a block without answers"}},
        {true,
         {tools + "/dxv-check", "BAD.DAT"},
         1,
         {"BAD.DAT:2: メモ: プレイヤーは \"サクラ\"、\"ｻｸﾗ\" とも打ちそうです"
          "（--add-spellings で足せます）",
          "BAD.DAT:3: エラー: 答えのないブロックです"}},
        {false,
         {tools + "/dxv-check", "--bogus"},
         2,
         {"dxv-check: unknown option --bogus", "usage: dxv-check FILE..."}},
        {true,
         {tools + "/dxv-check", "--bogus"},
         2,
         {"dxv-check: --bogus というオプションはありません", "使い方: dxv-check FILE..."}},
        {false, {tools + "/dxv-csv", "BAD.DAT"}, 2, {"dxv-csv: give two file names"}},
        {true, {tools + "/dxv-csv", "BAD.DAT"}, 2, {"dxv-csv: ファイル名を二つ指定してください"}},
        {false,
         {tools + "/dxv-makemag", "NO.PNG", "NO.MAG"},
         1,
         {"dxv-makemag: cannot read NO.PNG"}},
        {true,
         {tools + "/dxv-makemag", "NO.PNG", "NO.MAG"},
         1,
         {"dxv-makemag: NO.PNG を読めません"}},
        {false,
         {"sh", play, "--bogus"},
         2,
         {"dxv-play: unknown option --bogus", "usage: dxv-play [-L | -U]"}},
        {true,
         {"sh", play, "--bogus"},
         2,
         {"dxv-play: --bogus というオプションはありません", "使い方: dxv-play [-L | -U]"}},
    };
    const fs::path said = fs::path(folder.Path()) / "said.txt";
    for (const Case& c : cases) {
        // Names the case in failure messages by its language and full command, such as "en: sh",
        // the script's path and "--bogus".
        std::string shown = c.japanese ? "ja:" : "en:";
        for (const std::string& word : c.command) {
            shown += " " + word;
        }
        std::vector<std::string> env = test::InheritedEnvironment("DXV_");
        env = c.japanese ? test::InLanguage(env, kJapanese) : test::InEnglish(env);
        // dxv-play finds the catalogue beside the game it plays, as when the build is played.
        env.push_back("DXV_PLAY_PROGRAM=" + tools + "/dxv");
        // The cases share one file, so it is emptied each time; text left by an earlier case could
        // otherwise satisfy a later search.
        const int fd = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Output and errors go through the same descriptor and so share one file offset: they
        // follow each other instead of overwriting.
        const pid_t pid = test::StartChild(
            c.command, env, {.folder = folder.Path(), .outputFd = fd, .errorFd = fd});
        ::close(fd);
        // The wait must come before the read, as only an ended child has written all its text.
        EXPECT_EQ(test::WaitChild(pid), c.status) << shown;
        const std::string text = test::ReadFile(said);
        for (const std::string& line : c.said) {
            EXPECT_NE(text.find(line), std::string::npos) << shown << ": " << text;
        }
    }
}

} // namespace
} // namespace dxv

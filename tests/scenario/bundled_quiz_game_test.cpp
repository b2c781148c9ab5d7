// Each bundled quiz in data/DATA/ played headless on a copy of data/ as a newcomer would: a
// new score file and player, the file chosen (its own settings taken when it has a settings
// line), and every question left to run out of time until the game ends at the ranking.
// A bundled file that stops the game on the way (a missing picture, a broken block) fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../support/child_process.h"
#include "../support/file_tree.h"
#include "../support/temp_folder.h"

namespace dxv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(DXV_TEST_SOURCE_DIR) / ".." / "data";

std::vector<std::string> BundledQuizNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kData / "DATA")) {
        if (entry.path().extension() == ".DAT") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Up to the file list, which then holds only the file played.
const char* const kRegisterAndChoose = R"(key RETURN
# a new score file; TARO registered in slot 1 and selected
text Y
key DOWN
key DOWN
key RETURN
key RETURN
text Y
text TARO
key RETURN
key ESC
key DOWN
key RETURN
key RETURN
# play: the data folder, then the one file
key RETURN
key RETURN
key RETURN
)";

// Three times the longest bundled game of timed-out questions (KEISAN.DAT's twenty, under
// 300 s); not much more, as every idle second at the ranking is a hundred trapped mouse reads.
const char* const kLetTimeRunOut = R"(wait 900
snap ranking.txt
)";

class BundledQuiz : public ::testing::TestWithParam<std::string> {};

TEST_P(BundledQuiz, PlaysToTheRanking) {
    const std::string name = GetParam();
    TempFolder temp;
    const fs::path work = fs::path(temp.Path()) / "work";
    fs::copy(kData, work, fs::copy_options::recursive);
    for (const std::string& other : BundledQuizNames()) {
        if (other != name) {
            fs::remove(work / "DATA" / other);
        }
    }
    const bool settingsLine = ReadFile(kData / "DATA" / name).starts_with('#');
    const std::string script =
        std::string(kRegisterAndChoose) + (settingsLine ? "key RETURN\n" : "") + kLetTimeRunOut;
    temp.Write("input", script);

    std::vector<std::string> env = InheritedEnvironment("DXV_");
    env.insert(env.end(), {"DXV_FRONTEND=headless", "DXV_FONT_ROM=" DXV_TEST_FONT_ROM,
                           "DXV_INPUT=" + temp / "input"});
    const int status =
        WaitChild(StartChild({DXV_TEST_BINARY}, env, ChildOptions{.folder = work.string()}));

    EXPECT_EQ(status, 0);
    ASSERT_TRUE(fs::exists(work / "ranking.txt")) << "the run ended before the ranking";
    const std::string screen = ReadFile(work / "ranking.txt");
    EXPECT_NE(screen.find("今までの記録"), std::string::npos) << screen;
    EXPECT_NE(screen.find("TAROさんの得点は"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Bundled, BundledQuiz, ::testing::ValuesIn(BundledQuizNames()),
                         [](const ::testing::TestParamInfo<std::string>& testParam) {
                             return fs::path(testParam.param).stem().string();
                         });

} // namespace
} // namespace dxv::test

// The viewer and the music commands built into the program give the game exactly what the
// spawned commands give it: a headless run of a scenario with the built-ins registered leaves
// the screens and the log that its folder expects of a run with the real commands.
#include "built_in_commands/built_in_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/file_tree.h"
#include "../support/headless_program.h"
#include "../support/temp_folder.h"

namespace dxv {
namespace {

namespace fs = std::filesystem;

const fs::path kProject = fs::path(DXV_TEST_SOURCE_DIR).parent_path();

struct BuiltInCase {
    const char* scenario;
    bool fm;         // the FM sound source is present
    bool musicLoops; // a looping piece plays at the end
};

const BuiltInCase kBuiltInCases[] = {
    {"picture-question", false, false},
    {"bundled-picture-quiz", false, false},
    {"play-music-bgm-with-fm-source", true, true},
};

TEST(BuiltInCommandsTest, RunsAsTheSpawnedCommandsDo) {
    for (const BuiltInCase& c : kBuiltInCases) {
        SCOPED_TRACE(c.scenario);
        const fs::path source = kProject / "tests/scenarios" / c.scenario;
        test::TempFolder temp;
        const fs::path work = fs::path(temp.Path()) / "work";
        fs::create_directories(work);
        if (fs::exists(source / "files-from")) {
            std::string from = test::ReadFile(source / "files-from");
            from.erase(from.find_last_not_of("\r\n") + 1);
            fs::copy(kProject / from, work, fs::copy_options::recursive);
        }
        if (fs::exists(source / "files")) {
            fs::copy(source / "files", work, fs::copy_options::recursive);
        }
        HeadlessOptions options;
        options.fm = c.fm;
        options.script.screenPath = temp / "screen.txt";
        options.script.logPath = temp / "log.txt";
        test::HeadlessProgram run(work, test::ReadFile(source / "input"), options);
        run.GetMachine().Commands().SetBuiltInCommands(BuiltInCommands());
        // The script's snaps go to the current folder, as in a run of the program there.
        const fs::path here = fs::current_path();
        fs::current_path(work);
        const int status = run.Run();
        fs::current_path(here);
        EXPECT_EQ(status, 0);

        const fs::path expect = source / "expect";
        EXPECT_EQ(test::ReadFile(temp / "screen.txt"), test::ReadFile(expect / "screen.txt"));
        EXPECT_EQ(test::ReadFile(temp / "log.txt"), test::ReadFile(expect / "log.txt"));
        for (const fs::directory_entry& entry : fs::directory_iterator(expect)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("snap-")) {
                EXPECT_TRUE(test::ReadFile(work / name) == test::ReadFile(entry.path())) << name;
            }
        }
        const std::shared_ptr<const MusicPiece> piece = run.GetMachine().Beeper().Music().Piece();
        EXPECT_EQ(piece != nullptr && piece->loop, c.musicLoops);
    }
}

} // namespace
} // namespace dxv

// Runs the real dxv binary headless on every folder under tests/scenarios/ and compares what it
// left with what the folder expects:
//   input          the input script (DXV_INPUT)
//   args           the command line, optional (one line)
//   env            extra settings, optional (NAME=VALUE lines, e.g. DXV_MOUSE=1)
//   files/         the files the run starts with, in its current folder (links kept as links)
//   files-from     a folder of the project (one line, e.g. data) whose files the run starts
//                  with, before those of files/, optional
//   pipes          names of named pipes made in that folder before the run, optional (a line
//                  each; git cannot store a pipe)
//   expect/screen.txt   the text plane at the end (DXV_SCREEN)
//   expect/log.txt      the sounds and commands (DXV_LOG), optional
//   expect/status       the exit status, optional (0 otherwise)
//   expect/files/       when present: exactly the files the folder must hold at the end
//   expect/files.none   when present: the folder must hold no file at all at the end (git
//                       keeps no empty expect/files/)
//   expect/snap-*       screens the script snapped (snap snap-NAME.txt) into the folder
// A failing run leaves what it got in the build folder under scenario-results/<name>/.
// DXV_SCENARIO_PROGRAM=<command> runs the browser build's program under node on the table
// instead; the one scenario it is known to end otherwise is skipped with the reason.
// DXV_UPDATE_EXPECTED=1 rewrites the expected results that a folder has from what the runs got.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "../support/child_process.h"
#include "../support/file_tree.h"
#include "../support/temp_folder.h"
#include "platform/render/png.h"

namespace dxv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScenarioRoot = fs::path(DXV_TEST_SOURCE_DIR) / "scenarios";

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kScenarioRoot)) {
        if (entry.is_directory() && fs::exists(entry.path() / "input")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Splits a command line at blanks into arguments, as a shell would without quoting.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Runs the binary in `folder` with the given settings; returns its exit status.
int RunBinary(const fs::path& folder, const std::vector<std::string>& args,
              const std::vector<std::string>& settings) {
    std::vector<std::string> env = InheritedEnvironment("DXV_");
    env.insert(env.end(), settings.begin(), settings.end());
    const std::string other = Setting("DXV_SCENARIO_PROGRAM");
    std::vector<std::string> argv{other.empty() ? DXV_TEST_BINARY : other};
    argv.insert(argv.end(), args.begin(), args.end());
    return WaitChild(StartChild(argv, env, ChildOptions{.folder = folder.string()}));
}

// A snapped picture is the same when its dots are: a build without zlib writes the same
// picture in other bytes.
bool SameContent(const std::string& name, const std::string& got, const std::string& wanted) {
    if (got == wanted) {
        return true;
    }
    if (!name.ends_with(".png")) {
        return false;
    }
    std::vector<Rgb> gotDots;
    std::vector<Rgb> wantedDots;
    int width[2] = {};
    int height[2] = {};
    return DecodePng(got, gotDots, width[0], height[0]) &&
           DecodePng(wanted, wantedDots, width[1], height[1]) && width[0] == width[1] &&
           height[0] == height[1] && gotDots == wantedDots;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, MatchesExpected) {
    if (!Setting("DXV_SCENARIO_PROGRAM").empty() && GetParam() == "play-host-names") {
        GTEST_SKIP() << "node's file layer passes names as UTF-8 text: a name that is not "
                        "(Shift-JIS bytes) makes the whole folder listing fail";
    }
    const fs::path source = kScenarioRoot / GetParam();
    const fs::path expect = source / "expect";
    const bool update = std::getenv("DXV_UPDATE_EXPECTED") != nullptr;
    TempFolder temp;
    const fs::path work = fs::path(temp.Path()) / "work";
    const fs::path out = fs::path(temp.Path()) / "out";
    fs::create_directories(work);
    fs::create_directories(out);
    if (fs::exists(source / "files-from")) {
        const fs::path projectFolder =
            kScenarioRoot.parent_path().parent_path() / Trimmed(ReadFile(source / "files-from"));
        fs::copy(projectFolder, work, fs::copy_options::recursive);
    }
    if (fs::exists(source / "files")) {
        fs::copy(source / "files", work,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    if (fs::exists(source / "pipes")) {
        for (const std::string& name : Words(ReadFile(source / "pipes"))) {
            ASSERT_EQ(::mkfifo((work / name).c_str(), 0644), 0) << name;
        }
    }

    std::vector<std::string> settings{
        "DXV_FRONTEND=headless",
        "DXV_FONT_ROM=" DXV_TEST_FONT_ROM,
        "DXV_INPUT=" + (source / "input").string(),
        "DXV_SCREEN=" + (out / "screen.txt").string(),
        "DXV_LOG=" + (out / "log.txt").string(),
    };
    if (fs::exists(source / "env")) {
        std::istringstream lines(ReadFile(source / "env"));
        for (std::string line; std::getline(lines, line);) {
            if (!Trimmed(line).empty()) {
                settings.push_back(Trimmed(line));
            }
        }
    }
    const std::vector<std::string> args =
        fs::exists(source / "args") ? Words(ReadFile(source / "args")) : std::vector<std::string>{};
    const int status = RunBinary(work, args, settings);

    // What the run got, side by side with what is expected.
    std::map<std::string, std::string> got;
    got["screen.txt"] = fs::exists(out / "screen.txt") ? ReadFile(out / "screen.txt") : "";
    if (fs::exists(expect / "log.txt")) {
        got["log.txt"] = ReadFile(out / "log.txt");
    }
    std::map<std::string, std::string> files = ReadTree(work);
    for (auto it = files.begin(); it != files.end();) {
        if (it->first.rfind("snap-", 0) == 0) {
            got[it->first] = it->second;
            it = files.erase(it);
        } else {
            ++it;
        }
    }

    bool failed = false;
    EXPECT_EQ(status, fs::exists(expect / "status") ? std::stoi(ReadFile(expect / "status")) : 0);
    for (const auto& [name, bytes] : got) {
        if (update) {
            WriteFile(expect / name, bytes);
            continue;
        }
        ASSERT_TRUE(fs::exists(expect / name)) << "no expected " << name;
        const std::string wanted = ReadFile(expect / name);
        const bool same = SameContent(name, bytes, wanted);
        EXPECT_TRUE(same) << name << " differs";
        failed = failed || !same;
    }
    if (update && fs::exists(expect / "files")) {
        fs::remove_all(expect / "files");
        fs::create_directories(expect / "files");
        for (const auto& [name, bytes] : files) {
            WriteFile(expect / "files" / name, bytes);
        }
    } else if (fs::exists(expect / "files") || fs::exists(expect / "files.none")) {
        const std::map<std::string, std::string> wantedFiles = ReadTree(expect / "files");
        EXPECT_EQ(files, wantedFiles) << "the files left in the folder differ";
        failed = failed || files != wantedFiles;
    }
    if (failed || HasFailure()) {
        const fs::path results = fs::current_path() / "scenario-results" / GetParam();
        fs::remove_all(results);
        for (const auto& [name, bytes] : got) {
            WriteFile(results / ("got-" + name), bytes);
        }
        for (const auto& [name, bytes] : files) {
            WriteFile(results / "got-files" / name, bytes);
        }
        ADD_FAILURE() << "what the run got is in " << results;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, ::testing::ValuesIn(ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& testParam) {
                             std::string name = testParam.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace dxv::test

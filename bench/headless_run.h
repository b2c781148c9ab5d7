// Shared by the benchmarks that run the real program headless in a folder of their own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/child_process.h"

namespace dxv::bench {

// A fresh folder under the system's temporary folder; the caller removes it.
inline std::filesystem::path MakeRunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dxv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

// Runs dxv headless in `folder` with the command line `args`, fed by the script `folder/input`;
// returns its exit status.
inline int RunHeadless(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> env = test::InheritedEnvironment("DXV_");
    env.push_back("DXV_FRONTEND=headless");
    env.push_back("DXV_INPUT=" + (folder / "input").string());
    env.push_back("DXV_FONT_ROM=" DXV_TEST_FONT_ROM);
    std::vector<std::string> argv{DXV_TEST_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::WaitChild(
        test::StartChild(argv, env, test::ChildOptions{.folder = folder.string()}));
}

} // namespace dxv::bench

// A new user's whole first run, headless: the title, the score file made, a player registered
// and selected, the ranking viewed and the farewell. Reports the wall time of one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScript = R"(key RETURN
text y
key DOWN
key DOWN
key RETURN
key RETURN
text y
text Taro
key RETURN
key ESC
key DOWN
key RETURN
key RETURN
key DOWN
key DOWN
key DOWN
key DOWN
key RETURN
key RETURN
key UP
key DOWN
key DOWN
key DOWN
key DOWN
key DOWN
key DOWN
key DOWN
key DOWN
key RETURN
)";

fs::path MakeRunFolder() {
    std::string pattern = (fs::temp_directory_path() / "dxv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    const fs::path folder = pattern;
    std::ofstream(folder / "input") << kScript;
    return folder;
}

int RunOnce(const fs::path& folder) {
    std::vector<std::string> env = dxv::test::InheritedEnvironment("DXV_");
    env.push_back("DXV_FRONTEND=headless");
    env.push_back("DXV_INPUT=" + (folder / "input").string());
    env.push_back("DXV_FONT_ROM=" DXV_TEST_FONT_ROM);
    return dxv::test::WaitChild(dxv::test::StartChild(
        {DXV_TEST_BINARY}, env, dxv::test::ChildOptions{.folder = folder.string()}));
}

void BM_HeadlessFirstStart(benchmark::State& state) {
    const fs::path folder = MakeRunFolder();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(folder / "QUIZ.SCR");
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunOnce(folder));
    }
    if (!fs::exists(folder / "QUIZ.SCR")) {
        state.SkipWithError("the run made no score file");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_HeadlessFirstStart)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// A whole headless run of the real program: 1,000 scripted keys typed and rubbed out again at
// the lock utility's first line input, then the rest of its prompts, which lock a small file.
// Reports the wall time of one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeRunFolder() {
    std::string pattern = (fs::temp_directory_path() / "dxv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    const fs::path folder = pattern;
    std::ofstream(folder / "SRC.TXT") << "one,two\r\n";
    std::ofstream script(folder / "input");
    for (int i = 0; i < 1000; ++i) {
        script << "key " << (i % 2 == 0 ? "SPACE" : "BS") << "\n";
    }
    script << "text SRC.TXT\nkey RETURN\ntext OUT.DAT\nkey RETURN\ntext pw\nkey RETURN\n";
    return folder;
}

int RunOnce(const fs::path& folder) {
    std::vector<std::string> env = dxv::test::InheritedEnvironment("DXV_");
    env.push_back("DXV_FRONTEND=headless");
    env.push_back("DXV_INPUT=" + (folder / "input").string());
    env.push_back("DXV_FONT_ROM=" DXV_TEST_FONT_ROM);
    return dxv::test::WaitChild(dxv::test::StartChild(
        {DXV_TEST_BINARY, "-L"}, env, dxv::test::ChildOptions{.folder = folder.string()}));
}

void BM_HeadlessRunOf1000Keys(benchmark::State& state) {
    const fs::path folder = MakeRunFolder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunOnce(folder));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_HeadlessRunOf1000Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

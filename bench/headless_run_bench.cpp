// A whole headless run of the real program: 1,000 scripted keys typed and rubbed out again at
// the lock utility's first line input, then the rest of its prompts, which lock a small file.
// Reports the wall time of one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeLockRunFolder() {
    const fs::path folder = dxv::bench::MakeRunFolder();
    std::ofstream(folder / "SRC.TXT") << "one,two\r\n";
    std::ofstream script(folder / "input");
    for (int i = 0; i < 1000; ++i) {
        script << "key " << (i % 2 == 0 ? "SPACE" : "BS") << "\n";
    }
    script << "text SRC.TXT\nkey RETURN\ntext OUT.DAT\nkey RETURN\ntext pw\nkey RETURN\n";
    return folder;
}

void BM_HeadlessRunOf1000Keys(benchmark::State& state) {
    const fs::path folder = MakeLockRunFolder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(dxv::bench::RunHeadless(folder, {"-L"}));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_HeadlessRunOf1000Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

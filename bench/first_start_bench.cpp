// A new user's whole first run, headless: the title, the score file made, a player registered
// and selected, the ranking viewed and the farewell. Reports the wall time of one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "headless_run.h"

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

void BM_HeadlessFirstStart(benchmark::State& state) {
    const fs::path folder = dxv::bench::MakeRunFolder();
    std::ofstream(folder / "input") << kScript;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(folder / "QUIZ.SCR");
        state.ResumeTiming();
        benchmark::DoNotOptimize(dxv::bench::RunHeadless(folder, {}));
    }
    if (!fs::exists(folder / "QUIZ.SCR")) {
        state.SkipWithError("the run made no score file");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_HeadlessFirstStart)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

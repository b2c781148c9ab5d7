// The game: a scripted run of the real program through ten stages, four spins of the slot
// machine and the all-clear ending (the all-clear scenario, headless, wall time of one run);
// and the ending alone on a headless machine, whose 2,000 random fills dominate its cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/child_process.h"
#include "../tests/support/headless_program.h"
#include "../tests/support/temp_folder.h"
#include "ending/ending.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAllClear = fs::path(DXV_SCENARIO_DIR) / "game-all-clear-ending";

void BM_GameThroughTenStagesAndTheEnding(benchmark::State& state) {
    dxv::test::TempFolder folder;
    fs::copy(kAllClear / "files", folder.Path(), fs::copy_options::recursive);
    std::vector<std::string> env = dxv::test::InheritedEnvironment("DXV_");
    env.push_back("DXV_FRONTEND=headless");
    env.push_back("DXV_INPUT=" + (kAllClear / "input").string());
    env.push_back("DXV_FONT_ROM=" DXV_TEST_FONT_ROM);
    for (auto _ : state) {
        // Each run starts from the files the scenario starts with.
        fs::copy(kAllClear / "files", folder.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const int status = dxv::test::WaitChild(dxv::test::StartChild(
            {DXV_TEST_BINARY}, env, dxv::test::ChildOptions{.folder = folder.Path()}));
        if (status != 0) {
            state.SkipWithError("the scripted game did not end normally");
        }
    }
}
BENCHMARK(BM_GameThroughTenStagesAndTheEnding)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ending(benchmark::State& state) {
    dxv::test::TempFolder folder;
    dxv::test::HeadlessProgram run(folder.Path(), "");
    for (auto _ : state) {
        run.GetMachine().Keys().Press(" ");
        dxv::ShowEnding(run.GetProgram());
        run.GetMachine().Keys().Discard();
    }
}
BENCHMARK(BM_Ending)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

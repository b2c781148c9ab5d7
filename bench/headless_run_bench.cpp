// A whole headless run of the real program: 1,000 scripted keys typed and rubbed out again at
// the lock utility's first line input, then the rest of its prompts, which lock a small file.
// Reports the wall time of one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.push_back("DXV_FRONTEND=headless");
    env.push_back("DXV_INPUT=" + (folder / "input").string());
    env.push_back("DXV_FONT_ROM=" DXV_TEST_FONT_ROM);
    std::vector<char*> envPtrs;
    for (auto& e : env) {
        envPtrs.push_back(e.data());
    }
    envPtrs.push_back(nullptr);
    std::string binary = DXV_TEST_BINARY;
    std::string lockSwitch = "-L";
    char* argv[] = {binary.data(), lockSwitch.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envPtrs.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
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

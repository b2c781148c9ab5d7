// The line editor's cost of one key, from the key read to the field redrawn, and the
// converter on eight exported files at its item limit in a folder kept in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "converter/question_file_converter.h"
#include "gen/line_edit.h"
#include "platform/sjis.h"
#include "program/program.h"

namespace {

namespace fs = std::filesystem;
using namespace dxv::literals;

void PressText(dxv::Machine& machine, std::string_view text) {
    for (char c : text) {
        machine.Keys().Press(std::string(1, c));
    }
    machine.Keys().Press(dxv::keys::kReturn);
}

// Each iteration edits a 40-byte field of mixed text: a double-byte character typed and rubbed
// out again, 30 times, then RETURN. The rate counter gives the time of one key.
void BM_LineEditKey(benchmark::State& state) {
    dxv::Machine machine(dxv::MakeVirtualClock({}), dxv::DosPaths("."));
    dxv::Program program(machine);
    const std::string initial = "A:\\MAGD -tq 表示テスト;"_sj;
    constexpr int kPairs = 30;
    std::string exitKey;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            machine.Keys().Press("漢"_sj);
            machine.Keys().Press(dxv::keys::kBackspace);
        }
        machine.Keys().Press(dxv::keys::kReturn);
        machine.Text().Locate(21, 14);
        benchmark::DoNotOptimize(dxv::LineEdit(program, initial, 40, exitKey, 0));
    }
    state.counters["key"] =
        benchmark::Counter(2 * kPairs + 1, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineEditKey);

// Eight files of 1,201 items each (the two header items and 1,199 question and choice items).
fs::path MakeExportFolder() {
    const fs::path memory =
        fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (memory / "dxv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    const fs::path folder = pattern;
    std::string text = "GOTAKU,1\r\n";
    for (int item = 0; item < 1199; ++item) {
        text += dxv::sjis::FromUtf8(item % 6 == 0 ? "日本の首都はどこですか" : "東京");
        text += item % 6 == 5 ? "\r\n" : ",";
    }
    for (int digit = 1; digit <= 8; ++digit) {
        std::ofstream(folder / ("QUIZ.QT" + std::to_string(digit)), std::ios::binary) << text;
    }
    return folder;
}

void BM_ConvertEightFilesAtTheLimit(benchmark::State& state) {
    const fs::path folder = MakeExportFolder();
    dxv::Machine machine(dxv::MakeVirtualClock({}), dxv::DosPaths(folder.string()));
    dxv::Program program(machine);
    for (auto _ : state) {
        PressText(machine, "y");
        PressText(machine, "QUIZ");
        PressText(machine, "y");
        dxv::ConvertQuestionFiles(program);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_ConvertEightFilesAtTheLimit)->Unit(benchmark::kMillisecond);

} // namespace

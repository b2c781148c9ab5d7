// Loading and indexing a question file at the table limits: a settings line, then blocks of six
// lines past the 1,801 lines and 300 block starts the tables hold, in ASCII and in UTF-8.
// Target: under 2 ms a load.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/headless_program.h"
#include "../tests/support/temp_folder.h"
#include "questions/question_file.h"

namespace {

// `question` ends each header: ASCII, or Japanese in UTF-8, which the load converts line by line.
std::string FullQuestionFile(const std::string& question) {
    std::string text = "#K=1;A=1;T=0;Q=1;M=120;R=1;S=1\r\n";
    int lines = 0;
    for (int q = 1; lines < dxv::QuestionSet::kMaxLineIndex + 60; ++q) {
        text += "*Question " + std::to_string(q) + question + "\r\n";
        ++lines;
        for (int a = 1; a <= 5; ++a, ++lines) {
            text += "Answer " + std::to_string(a) + " of question " + std::to_string(q) + "\r\n";
        }
    }
    return text + "*\r\n";
}

void LoadAndIndex(benchmark::State& state, const std::string& question) {
    dxv::test::TempFolder folder;
    folder.Write("FULL.DAT", FullQuestionFile(question));
    dxv::test::HeadlessProgram run(folder.Path(), "");
    dxv::Program& program = run.GetProgram();
    program.settings.ChangePriority = 2;
    for (auto _ : state) {
        dxv::LoadQuestionFile(program, "FULL.DAT");
        dxv::IndexQuestions(program);
        benchmark::DoNotOptimize(program.questions.QuestionCount);
    }
    if (program.questions.LineCount != dxv::QuestionSet::kMaxLineIndex ||
        program.questions.QuestionCount != 299) {
        state.SkipWithError("the file did not fill the table");
    }
}

void BM_LoadAndIndexFullQuestionFile(benchmark::State& state) {
    LoadAndIndex(state, ", the text of a question of some length");
}
BENCHMARK(BM_LoadAndIndexFullQuestionFile)->Unit(benchmark::kMicrosecond);

void BM_LoadAndIndexFullUtf8QuestionFile(benchmark::State& state) {
    LoadAndIndex(state, "、日本でいちばん長い川はどれでしょう？");
}
BENCHMARK(BM_LoadAndIndexFullUtf8QuestionFile)->Unit(benchmark::kMicrosecond);

} // namespace

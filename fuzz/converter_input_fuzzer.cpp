// The question file converter on one to eight exported files cut from the input at each 0xFF
// (a byte Shift-JIS text never holds), then every file it wrote loaded as the game loads it:
// a block per question.
#include <algorithm>
#include <string>
#include <vector>

#include "converter/question_file_converter.h"
#include "fuzz_support.h"
#include "headless_program.h"
#include "platform/error.h"
#include "platform/files/dos_files.h"
#include "questions/question_file.h"

namespace {

constexpr char kScript[] = "text y\nkey RETURN\ntext QZ\nkey RETURN\ntext y\nkey RETURN\n";

// The questions the converter writes for a file: one a "*" line, but the data's last line.
int QuestionsIn(const dxv::fuzz::MemoryFolder& folder, const std::string& name) {
    const dxv::DosPaths paths(folder / "run");
    dxv::DosFiles files(paths);
    files.Open(1, name, dxv::FileMode::Input);
    std::vector<std::string> items;
    while (!files.AtEnd(1)) {
        items.push_back(files.ReadItem(1));
    }
    files.Close(1);
    const std::vector<std::string> lines = dxv::QuestionFileLines(items);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
               return l.starts_with('*');
           })) -
           1;
}

void CheckOutput(const dxv::fuzz::MemoryFolder& folder, int digit) {
    const std::string output = "QZ_Q" + std::to_string(digit) + ".DAT";
    if (!std::filesystem::exists(folder.Path() / "run" / output)) {
        return;
    }
    const int expected = QuestionsIn(folder, "QZ.QT" + std::to_string(digit));
    dxv::test::HeadlessProgram run(folder / "run", "key SPACE\n");
    dxv::Program& program = run.GetProgram();
    try {
        dxv::LoadQuestionFile(program, output);
    } catch (const dxv::ProgramEnd&) {
    }
    if (program.shell.ReturnToMenu != 0) {
        if (expected > 0) {
            dxv::fuzz::Fail("the game could not load a question file the converter wrote");
        }
        return;
    }
    dxv::IndexQuestions(program);
    // The game's tables bound what it takes of a file: a block per question up to there.
    if (program.questions.LineCount < dxv::QuestionSet::kMaxLineIndex &&
        program.questions.QuestionCount < dxv::QuestionSet::kMaxStartIndex - 1 &&
        program.questions.QuestionCount != expected) {
        dxv::fuzz::Fail("the converted file does not hold a block per question");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const dxv::fuzz::MemoryFolder folder;
    const std::size_t count = data[0] % 8 + 1;
    const std::vector<std::string_view> parts =
        dxv::fuzz::SplitInput(dxv::fuzz::AsText(data + 1, size - 1), '\xFF', count);
    for (std::size_t i = 0; i < count; ++i) {
        folder.Write("run/QZ.QT" + std::to_string(i + 1), parts[i]);
    }
    {
        dxv::test::HeadlessProgram run(folder / "run", kScript);
        try {
            dxv::ConvertQuestionFiles(run.GetProgram());
        } catch (const dxv::BasicError&) {
            // The converter ends on a file it cannot take, with its error.
        } catch (const dxv::ProgramEnd&) {
        }
    }
    for (int digit = 1; digit <= static_cast<int>(count); ++digit) {
        CheckOutput(folder, digit);
    }
    return 0;
}

// A question file loaded as each ChangePriority has it (1: the player takes or refuses its
// settings line), indexed, then every block's choices set up and the question laid out on the
// screen. The harness builds check every table index, so no table is read past its end.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "game/choices.h"
#include "game/question_screen.h"
#include "headless_program.h"
#include "platform/error.h"
#include "questions/question_file.h"

namespace {

void CheckIndex(const dxv::QuestionSet& questions) {
    if (questions.LineCount < 0 || questions.LineCount > dxv::QuestionSet::kMaxLineIndex ||
        questions.QuestionCount < 0 ||
        questions.QuestionCount >= dxv::QuestionSet::kMaxStartIndex) {
        dxv::fuzz::Fail("the question set's counts are outside its tables");
    }
    // With no question, no start is set.
    for (int q = 1; questions.QuestionCount > 0 && q <= questions.QuestionCount + 1; ++q) {
        const int start = questions.QuestionStart[static_cast<std::size_t>(q)];
        if (start < 1 || start > questions.LineCount + 1 ||
            (q > 1 && start <= questions.QuestionStart[static_cast<std::size_t>(q - 1)])) {
            dxv::fuzz::Fail("a question starts outside the file's lines or out of order");
        }
    }
}

void LayOutEveryQuestion(dxv::Program& program) {
    program.settings.ChoiceShuffle = 1;
    for (int q = 1; q <= program.questions.QuestionCount; ++q) {
        program.game.CurrentQuestion = q;
        dxv::SetupChoices(program);
        if (program.game.ChoiceCount < 0 ||
            program.game.ChoiceCount > dxv::GameState::kMaxChoices) {
            dxv::fuzz::Fail("more choices than the choice table holds");
        }
        for (int k = 1; k <= program.game.ChoiceCount; ++k) {
            dxv::ChoiceLine(program, k);
        }
        dxv::PresentQuestion(program);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const dxv::fuzz::MemoryFolder folder;
    folder.Write("run/Q.DAT", dxv::fuzz::AsText(data + 1, size - 1));
    // The settings dialog's answer (RETURN on the default, or RIGHT first), then keys for
    // any message box.
    const std::string script = std::string(data[0] & 4 ? "key RIGHT\n" : "") +
                               "key RETURN\nkey SPACE\nkey SPACE\nkey SPACE\n";
    dxv::test::HeadlessProgram run(folder / "run", script);
    dxv::Program& program = run.GetProgram();
    program.settings.ChangePriority = data[0] % 3;
    try {
        dxv::LoadQuestionFile(program, "Q.DAT");
        if (program.shell.ReturnToMenu != 0) {
            return 0;
        }
        dxv::IndexQuestions(program);
        CheckIndex(program.questions);
        LayOutEveryQuestion(program);
    } catch (const dxv::ProgramEnd&) {
        // The script ran out in a message box or a key wait.
    }
    return 0;
}

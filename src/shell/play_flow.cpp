/*
 * Takes one quiz from settings to game; each step leaves its results in the Program for the next,
 * and any step up to loading can stop the run through ReturnToMenu.
 */
#include "shell/play_flow.h"

#include "game/game_loop.h"
#include "program/program.h"
#include "questions/question_file.h"
#include "questions/select_data_file.h"
#include "settings/settings_file.h"

namespace dxv {

// Relies on ReturnToMenu being 0 on entry, as DrawMenu leaves it; it is not cleared here.
void PlayQuizFile(Program& program) {
    ReadSettings(program);
    if (program.shell.ReturnToMenu == 1) {
        return;
    }
    SelectDataFile(program);
    if (program.shell.ReturnToMenu == 1) {
        return;
    }
    LoadQuestionFile(program, program.chosen.SelectedPath);
    if (program.shell.ReturnToMenu == 1) {
        return;
    }
    IndexQuestions(program);
    program.machine.Text().SetWindow(1, TextPlane::kRows);
    StartGame(program);
}

} // namespace dxv

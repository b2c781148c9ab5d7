#pragma once

namespace dxv {

struct Program;

// Lets the player choose a data directory of QUIZ.INI, then one of its "*.DAT" files, with the
// list chooser. On a choice SelectedDir, SelectedFileName and SelectedPath are set and
// ErrorFlag is 0. Cancelling the directory list, or a directory without a question file, sets
// ReturnToMenu to 1; cancelling the file list offers the directory list again.
void SelectDataFile(Program& program);

} // namespace dxv

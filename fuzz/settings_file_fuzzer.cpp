// QUIZ.INI read by the game, then loaded and saved unchanged by the settings editor; the saved
// file read again gives the same settings.
#include <string>

#include "fuzz_support.h"
#include "headless_program.h"
#include "platform/error.h"
#include "settings/settings_editor.h"
#include "settings/settings_file.h"

namespace {

// The end item, its default "Y", then a key for any message.
constexpr char kSaveScript[] = "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
                              "key DOWN\nkey DOWN\nkey DOWN\nkey RETURN\nkey RETURN\nkey SPACE\n";

bool SameSettings(const dxv::SystemSettings& a, const dxv::SystemSettings& b) {
    return a.DataDirs == b.DataDirs && a.DataDirCount == b.DataDirCount &&
           a.MagViewerCommand == b.MagViewerCommand && a.ShowAnswer == b.ShowAnswer &&
           a.TimerMode == b.TimerMode && a.QuizMode == b.QuizMode &&
           a.ContinuousCount == b.ContinuousCount && a.ChangePriority == b.ChangePriority &&
           a.SoundEffects == b.SoundEffects && a.Bgm == b.Bgm;
}

// The settings as the game reads them from the folder's QUIZ.INI; false when it could not.
bool Read(const dxv::fuzz::MemoryFolder& folder, dxv::SystemSettings& settings) {
    dxv::test::HeadlessProgram run(folder / "run", "key SPACE\n");
    dxv::Program& program = run.GetProgram();
    try {
        dxv::ReadSettings(program);
    } catch (const dxv::ProgramEnd&) {
        return false;
    }
    settings = program.settings;
    return program.shell.ReturnToMenu == 0 && program.shell.ErrorFlag == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dxv::fuzz::MemoryFolder folder;
    const std::string original(dxv::fuzz::AsText(data, size));
    folder.Write("run/QUIZ.INI", original);
    dxv::SystemSettings before;
    const bool readable = Read(folder, before);

    bool saved = false;
    {
        dxv::test::HeadlessProgram run(folder / "run", kSaveScript);
        try {
            dxv::EditSettings(run.GetProgram());
            saved = folder.Read("run/QUIZ.INI") != original;
        } catch (const dxv::BasicError&) {
            // A file the editor cannot take ends it with its error, the file unchanged.
        } catch (const dxv::ProgramEnd&) {
        }
    }
    if (!saved) {
        if (folder.Read("run/QUIZ.INI") != original) {
            dxv::fuzz::Fail("the editor changed QUIZ.INI without saving it");
        }
        return 0;
    }
    dxv::SystemSettings after;
    if (readable && (!Read(folder, after) || !SameSettings(before, after))) {
        dxv::fuzz::Fail("the saved QUIZ.INI does not read back as the settings it was loaded from");
    }
    return 0;
}

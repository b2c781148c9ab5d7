/*
 * Plays sounds as the settings allow. PlayEffect depends on SoundEffects alone, while PlayMusic
 * chooses between an external command and built-in tunes.
 */
#include "game/music.h"

#include "program/program.h"

namespace dxv {

void PlayEffect(Program& program, std::string_view tune) {
    if (program.settings.SoundEffects == 1) {
        program.machine.PlayTune(tune);
    }
}

void PlayMusic(Program& program, std::string_view command,
               std::initializer_list<std::string_view> tunes) {
    const SystemSettings& settings = program.settings;
    if (settings.Bgm == 1 && program.machine.FmPresent()) {
        program.Trap([&] { program.machine.RunCommand(command); });
        return;
    }
    // Bgm must be 0 here, so with Bgm 1 and no FM source the tunes do not step in.
    if (settings.SoundEffects == 1 && settings.Bgm == 0) {
        for (const std::string_view tune : tunes) {
            program.machine.PlayTune(tune);
        }
    }
}

} // namespace dxv

/*
 * Reads the environment once and wires the narrator: first the transcript, which needs no speaking
 * frontend, then the voice. A transcript that fails to open does not stop the voice from being set
 * up.
 */
#include "platform/speech/narration_setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/frontend/frontend.h"
#include "platform/machine.h"
#include "platform/speech/line_sink.h"

namespace dxv {

void SetUpNarration(Machine& machine, const Frontend& frontend, Narrator::VoiceStarter startVoice) {
    Narrator& narrator = machine.Narration();
    if (const char* path = std::getenv("DXV_TRANSCRIPT"); path != nullptr && *path != '\0') {
        std::string error;
        std::FILE* standard = frontend.DrawsOnStandardOutput() ? stderr : stdout;
        if (auto transcript = OpenTranscript(path, standard, error)) {
            narrator.AddSink(std::move(transcript));
        } else {
            std::fprintf(stderr, "dxv: %s\n", error.c_str());
        }
    }
    if (!frontend.CanSpeak()) {
        return;
    }
    // The starter must be in place first: SwitchVoice(true) calls it at once, and without one
    // reports a build without speech.
    narrator.SetVoiceStarter(std::move(startVoice));
    if (const char* speech = std::getenv("DXV_SPEECH");
        speech != nullptr && std::string(speech) == "1") {
        narrator.SwitchVoice(true);
    }
}

} // namespace dxv

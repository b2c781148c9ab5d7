#pragma once

#include <memory>

#include "platform/clock/clock.h"

namespace dxv {

class Sound;

// The machine's beeper played through the host's audio device as a square wave, for the
// window and the terminal alike. The device is SDL's audio subsystem alone, so it works
// without a window.
class SdlAudio {
public:
    // nullptr when no audio device can be opened: the program then runs silent, never fails.
    static std::unique_ptr<SdlAudio> Open();
    virtual ~SdlAudio() = default;

    // Hands the notes still to play (on the machine clock, now being `now`) to the audio
    // thread, and pauses the device while nothing sounds. Called when a sound was queued and
    // while the program waits or reads input, so the device pauses soon after a sound ends.
    virtual void Update(Sound& sound, Micros now) = 0;
};

} // namespace dxv

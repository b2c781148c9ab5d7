#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/sound/music.h"
#include "platform/sound/notes.h"

namespace dxv {

// The beeper: tunes, beeps and tones placed one after another on the clock. Foreground play
// is the caller's wait until the returned end time; background play just queues.
class Sound {
public:
    // Queues a tune after what is already playing; returns the time at which it ends.
    Micros PlayTune(std::string_view mml, Micros now);
    // 800 Hz for 0.25 s, always in the foreground.
    Micros Beep(Micros now);
    // A tone of `hertz` (37 and up) for `ticks` clock ticks of 1/18.2065 s.
    Micros Tone(double hertz, double ticks, Micros now);

    bool Background() const { return state_.background; }
    // The notes that still sound at or after `now`, oldest first; older ones are dropped.
    const std::deque<ScheduledNote>& Pending(Micros now);
    Micros QueueEnd() const { return queueEnd_; }

    // The music the external music commands asked for, on a voice of its own.
    MusicVoice& Music() { return music_; }
    const MusicVoice& Music() const { return music_; }

private:
    Micros Queue(const std::vector<NoteEvent>& notes, Micros now);

    TuneState state_;
    std::deque<ScheduledNote> queue_;
    Micros queueEnd_ = 0;
    MusicVoice music_;
};

} // namespace dxv

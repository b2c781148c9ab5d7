#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"

namespace dxv {

// One note or rest of a tune: it lasts `length`, of which the first `sounding` is heard.
struct NoteEvent {
    double frequency = 0; // hertz; 0 for a rest
    Micros length = 0;
    Micros sounding = 0;
    bool operator==(const NoteEvent&) const = default;
};

// The tune player's settings, which carry over from one tune to the next.
struct TuneState {
    int tempo = 120;
    int length = 4;
    int octave = 4;
    int gateEighths = 7; // MN 7/8, MS 6/8, ML 8/8
    bool background = false;
    bool operator==(const TuneState&) const = default;
};

// Parses a tune in the music macro language into notes, updating `state`. Throws BasicError 5
// (illegal function call) for an invalid tune; `state` is then unchanged.
std::vector<NoteEvent> ParseTune(std::string_view mml, TuneState& state);

// A note placed on the machine clock.
struct ScheduledNote {
    Micros start = 0;
    NoteEvent note;
};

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

private:
    Micros Queue(const std::vector<NoteEvent>& notes, Micros now);

    TuneState state_;
    std::deque<ScheduledNote> queue_;
    Micros queueEnd_ = 0;
};

// Renders scheduled notes as a square wave at `sampleRate`, for the samples starting at
// clock time `from`; each note's edges fade over a few samples so notes do not click.
void RenderSquareWave(const std::deque<ScheduledNote>& notes, Micros from, int sampleRate,
                      float amplitude, float* out, std::size_t sampleCount);

} // namespace dxv

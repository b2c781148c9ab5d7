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

// Renders scheduled notes as a square wave at `sampleRate`, for the samples starting at
// clock time `from`; each note's edges fade over a few samples so notes do not click.
void RenderSquareWave(const std::deque<ScheduledNote>& notes, Micros from, int sampleRate,
                      float amplitude, float* out, std::size_t sampleCount);

} // namespace dxv

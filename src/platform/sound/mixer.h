#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/clock/clock.h"
#include "platform/sound/notes.h"

namespace dxv {

class Sound;
struct MusicPiece;

// The machine's sound as samples for an audio output: the beeper's notes (beeps, tones, tunes)
// as a square wave and the music voice below them, mixed into one mono stream. The machine's
// side hands it what is to sound (Update); the output takes samples when it needs them (Fill),
// from a thread of its own if it likes: the two meet under the mixer's lock.
//
// The count of samples filled is the output's clock: the sample filled when the notes were
// first handed over sounds at that machine time, and every later one 1/rate after the one
// before. While nothing sounds the two clocks are tied anew, so the first note after a
// silence starts with the next sample filled and drift never builds up.
class Mixer {
public:
    explicit Mixer(int sampleRate) : rate_(sampleRate) {}

    // Takes the notes still to play (on the machine clock, now being `now`) and the music
    // piece. Called when a sound was queued and while the program waits or reads input.
    void Update(Sound& sound, Micros now);

    // The next `count` samples, in [-1, 1].
    void Fill(float* out, std::size_t count);

    // True when every sample from the next one on is silence until the next Update.
    bool Silent() const;

    // Ends the music at once; the beeper's notes play on.
    void StopMusic();

    // True once the samples filled reach what had sounded by the last update, `margin` after
    // it at most: the end of what an output must play before it closes (a beep just before
    // the end is heard whole, but no more of a tune still queued).
    bool PlayedOut(Micros margin) const;

private:
    Micros AudioTime(std::int64_t sample) const;
    Micros LastEnd() const;

    const int rate_;
    mutable std::mutex mutex_;
    std::deque<ScheduledNote> notes_;
    std::int64_t filled_ = 0;
    std::int64_t anchorSample_ = 0;
    Micros anchorTime_ = 0;
    Micros lastUpdate_ = 0;
    bool started_ = false;
    std::shared_ptr<const MusicPiece> music_;
    std::int64_t musicStartSample_ = 0;
};

} // namespace dxv

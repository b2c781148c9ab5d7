#include "platform/sound/sound.h"

#include <algorithm>

#include "platform/error.h"

namespace dxv {

namespace {

constexpr NoteEvent kBeep{800.0, 250'000, 250'000};
constexpr double kLowestTone = 37.0;
constexpr double kHighestTone = 32767.0;
// The timer tick of the old machine: its 1193182 Hz timer counted through 65536.
constexpr double kSecondsPerTick = 65536.0 / 1193182.0;
constexpr double kLongestTone = 65535.0; // ticks

} // namespace

Micros Sound::Queue(const std::vector<NoteEvent>& notes, Micros now) {
    Micros at = std::max(now, queueEnd_);
    for (const NoteEvent& note : notes) {
        if (note.length > 0) {
            queue_.push_back({at, note});
            at += note.length;
        }
    }
    queueEnd_ = at;
    return at;
}

Micros Sound::PlayTune(std::string_view mml, Micros now) {
    return Queue(ParseTune(mml, state_), now);
}

Micros Sound::Beep(Micros now) {
    return Queue({kBeep}, now);
}

Micros Sound::Tone(double hertz, double ticks, Micros now) {
    // Written so that NaN fails too.
    if (!(hertz >= kLowestTone && hertz <= kHighestTone && ticks >= 0 && ticks <= kLongestTone)) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    const Micros length = SecondsToMicros(ticks * kSecondsPerTick);
    return Queue({NoteEvent{hertz, length, length}}, now);
}

const std::deque<ScheduledNote>& Sound::Pending(Micros now) {
    // A note sounds over [start, start + length): one that ends at `now` is over.
    while (!queue_.empty() && queue_.front().start + queue_.front().note.length <= now) {
        queue_.pop_front();
    }
    return queue_;
}

} // namespace dxv

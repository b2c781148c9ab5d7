#include "platform/sound/mixer.h"

#include <algorithm>

#include "platform/sound/sound.h"

namespace dxv {

namespace {

constexpr float kAmplitude = 0.2f;
// The music voice sits a little below the beeper, as the sound board's music did.
constexpr float kMusicAmplitude = 0.12f;

} // namespace

void Mixer::Update(Sound& sound, Micros now) {
    const std::deque<ScheduledNote>& pending = sound.Pending(now);
    std::deque<ScheduledNote> copy(pending.begin(), pending.end());
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_ || notes_.empty() || LastEnd() <= AudioTime(filled_)) {
        anchorTime_ = now;
        anchorSample_ = filled_;
        started_ = true;
    }
    notes_.swap(copy);
    lastUpdate_ = now;
    // A piece the machine has just taken starts with the next sample, on the output's own
    // count, so it never jumps when the clocks are tied anew.
    if (std::shared_ptr<const MusicPiece> piece = sound.Music().Piece(); piece != music_) {
        music_ = std::move(piece);
        musicStartSample_ = filled_;
    }
}

void Mixer::Fill(float* out, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    RenderSquareWave(notes_, AudioTime(filled_), rate_, kAmplitude, out, count);
    if (music_) {
        MixMusic(*music_, (filled_ - musicStartSample_) * kMicrosPerSecond / rate_, rate_,
                 kMusicAmplitude, out, count);
    }
    filled_ += static_cast<std::int64_t>(count);
}

bool Mixer::Silent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool musicOver =
        !music_ || (!music_->loop &&
                    (filled_ - musicStartSample_) * kMicrosPerSecond / rate_ >= music_->length);
    return musicOver && (notes_.empty() || LastEnd() <= AudioTime(filled_));
}

void Mixer::StopMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    music_.reset();
}

bool Mixer::PlayedOut(Micros margin) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !started_ || notes_.empty() ||
           AudioTime(filled_) >= std::min(LastEnd(), lastUpdate_ + margin);
}

Micros Mixer::AudioTime(std::int64_t sample) const {
    return anchorTime_ + (sample - anchorSample_) * kMicrosPerSecond / rate_;
}

Micros Mixer::LastEnd() const {
    const ScheduledNote& last = notes_.back();
    return last.start + last.note.length;
}

} // namespace dxv

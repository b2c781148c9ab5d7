#include "platform/frontend/audio/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/sound/sound.h"

namespace dxv {

namespace {

constexpr int kWantedRate = 48'000;
// About 21 ms a buffer: short enough that a note starts promptly, long enough not to starve.
constexpr Uint16 kWantedSamples = 1024;
constexpr float kAmplitude = 0.2f;
// The music voice sits a little below the beeper, as the sound board's music did.
constexpr float kMusicAmplitude = 0.12f;
// At the close: up to 300 ms, in 10 ms steps, for the device to play what had sounded.
constexpr int kPlayOutSteps = 30;
constexpr Uint32 kPlayOutStepMs = 10;
constexpr Micros kPlayOutMargin = 50'000;

// The audio thread renders from its own copy of the notes; the main thread replaces the copy
// under the mutex. The device's sample count is the audio thread's clock: `anchorSample_`
// sounds at machine time `anchorTime_`, and every later sample 1/rate after the one before.
class DeviceAudio final : public SdlAudio {
public:
    DeviceAudio() = default;
    ~DeviceAudio() override {
        if (device_ != 0) {
            {
                // The music ends with the program; only a tune's last notes may play out.
                std::lock_guard<std::mutex> lock(mutex_);
                music_.reset();
            }
            PlayOut();
            SDL_CloseAudioDevice(device_);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    DeviceAudio(const DeviceAudio&) = delete;
    DeviceAudio& operator=(const DeviceAudio&) = delete;

    bool Start() {
        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = kWantedSamples;
        want.callback = [](void* self, Uint8* stream, int bytes) {
            static_cast<DeviceAudio*>(self)->Render(
                reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
        };
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts the format and channels for us; the rate and buffer may differ.
        device_ =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device_ == 0) {
            return false;
        }
        rate_ = have.freq;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Update(Sound& sound, Micros now) override {
        const std::deque<ScheduledNote>& pending = sound.Pending(now);
        std::deque<ScheduledNote> copy(pending.begin(), pending.end());
        std::lock_guard<std::mutex> lock(mutex_);
        // While nothing sounds the device's clock is re-tied to the machine's, so the first
        // note queued after a silence starts with the next buffer and drift never builds up.
        if (!started_ || notes_.empty() || LastEnd() <= AudioTime(rendered_)) {
            anchorTime_ = now;
            anchorSample_ = rendered_;
            started_ = true;
        }
        notes_.swap(copy);
        lastUpdate_ = now;
        // A piece the machine has just taken starts with the next buffer, on the device's own
        // count, so it never jumps when the machine's clock is re-tied.
        if (std::shared_ptr<const MusicPiece> piece = sound.Music().Piece(); piece != music_) {
            music_ = std::move(piece);
            musicStartSample_ = rendered_;
        }
    }

private:
    Micros AudioTime(std::int64_t sample) const {
        return anchorTime_ + (sample - anchorSample_) * kMicrosPerSecond / rate_;
    }
    Micros LastEnd() const {
        const ScheduledNote& last = notes_.back();
        return last.start + last.note.length;
    }

    // The device plays a little behind the machine: lets what had sounded by the last update
    // reach the speaker before the device closes (a beep just before the end is heard whole),
    // but no more of a tune still queued.
    void PlayOut() {
        for (int step = 0; step < kPlayOutSteps; ++step) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!started_ || notes_.empty() ||
                    AudioTime(rendered_) >= std::min(LastEnd(), lastUpdate_ + kPlayOutMargin)) {
                    return;
                }
            }
            SDL_Delay(kPlayOutStepMs);
        }
    }

    void Render(float* out, std::size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        RenderSquareWave(notes_, AudioTime(rendered_), rate_, kAmplitude, out, count);
        if (music_) {
            MixMusic(*music_, (rendered_ - musicStartSample_) * kMicrosPerSecond / rate_, rate_,
                     kMusicAmplitude, out, count);
        }
        rendered_ += static_cast<std::int64_t>(count);
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = kWantedRate;
    std::mutex mutex_;
    std::deque<ScheduledNote> notes_;
    std::int64_t rendered_ = 0;
    std::int64_t anchorSample_ = 0;
    Micros anchorTime_ = 0;
    Micros lastUpdate_ = 0;
    bool started_ = false;
    std::shared_ptr<const MusicPiece> music_;
    std::int64_t musicStartSample_ = 0;
};

} // namespace

namespace {

// The sound libraries under SDL report a missing sound card on standard error; a machine
// without one just runs silent, so those lines are kept off the player's screen.
class QuietErrors {
public:
    QuietErrors() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~QuietErrors() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int saved_;
};

} // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    const QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    auto audio = std::make_unique<DeviceAudio>();
    if (!audio->Start()) {
        return nullptr; // the destructor quits the subsystem again
    }
    return audio;
}

} // namespace dxv

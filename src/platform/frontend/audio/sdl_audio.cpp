#include "platform/frontend/audio/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "platform/sound/mixer.h"

namespace dxv {

namespace {

constexpr int kWantedRate = 48'000;
// About 21 ms a buffer: short enough that a note starts promptly, long enough not to starve.
constexpr Uint16 kWantedSamples = 1024;
// A paused device's thread still wakes for every buffer to play silence, so a device that has
// been paused this long is closed, and opened again for the next sound.
constexpr Uint64 kCloseAfterMs = 2'000;
// At the close: up to 300 ms, in 10 ms steps, for the device to play what had sounded.
constexpr int kPlayOutSteps = 30;
constexpr Uint32 kPlayOutStepMs = 10;
constexpr Micros kPlayOutMargin = 50'000;

// The device's callback fills its buffers from the mixer. The device is paused while the
// mixer is silent and resumes when something is handed over; the mixer's clock ties the first
// note to the first buffer filled, so a beep after a silence is heard from its start.
class DeviceAudio final : public SdlAudio {
public:
    DeviceAudio() = default;
    ~DeviceAudio() override {
        if (device_ != 0) {
            // The music ends with the program; only a tune's last notes may play out.
            mixer_->StopMusic();
            PlayOut();
            SDL_CloseAudioDevice(device_);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    DeviceAudio(const DeviceAudio&) = delete;
    DeviceAudio& operator=(const DeviceAudio&) = delete;

    // Opens the device at the rate it likes best; the mixer then keeps that rate.
    bool Start() {
        int rate = 0;
        if (!OpenDevice(kWantedRate, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, rate)) {
            return false;
        }
        mixer_ = std::make_unique<Mixer>(rate);
        rate_ = rate;
        pausedAt_ = SDL_GetTicks64();
        return true;
    }

    void Update(Sound& sound, Micros now) override {
        mixer_->Update(sound, now);
        if (!mixer_->Silent()) {
            if (device_ == 0) {
                // A device that cannot be opened again leaves the program silent from now on.
                int rate = 0;
                if (lost_ || !OpenDevice(rate_, 0, rate)) {
                    lost_ = true;
                    return;
                }
            }
            if (paused_) {
                SDL_PauseAudioDevice(device_, 0);
                paused_ = false;
            }
        } else if (device_ != 0 && !paused_) {
            SDL_PauseAudioDevice(device_, 1);
            paused_ = true;
            pausedAt_ = SDL_GetTicks64();
        } else if (device_ != 0 && SDL_GetTicks64() - pausedAt_ >= kCloseAfterMs) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }

private:
    // Opens the device paused, at `rate` or (with SDL_AUDIO_ALLOW_FREQUENCY_CHANGE among
    // `changes`) the rate it gives, which goes to `opened`. SDL converts the format and the
    // channels for us.
    bool OpenDevice(int rate, int changes, int& opened) {
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = kWantedSamples;
        want.callback = [](void* self, Uint8* stream, int bytes) {
            static_cast<DeviceAudio*>(self)->mixer_->Fill(
                reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
        };
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        paused_ = true;
        opened = have.freq;
        return device_ != 0;
    }

    void PlayOut() {
        for (int step = 0; step < kPlayOutSteps && !mixer_->PlayedOut(kPlayOutMargin); ++step) {
            SDL_Delay(kPlayOutStepMs);
        }
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = kWantedRate;
    bool paused_ = true;
    bool lost_ = false;
    Uint64 pausedAt_ = 0;
    std::unique_ptr<Mixer> mixer_;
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

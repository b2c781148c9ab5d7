#include "platform/sound/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sound/sound.h"

namespace dxv {
namespace {

constexpr int kRate = 8000;

// What a stretch of samples sounds like: how long it is loud, from which sample, and its pitch.
struct Heard {
    double loudSeconds = 0;
    std::size_t first = 0; // the first loud sample; the stretch's size when none is
    double hertz = 0;
};

Heard Listen(const std::vector<float>& samples) {
    Heard heard;
    heard.first = samples.size();
    std::size_t loud = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 0.05f) {
            heard.first = std::min(heard.first, i);
            last = i;
            ++loud;
        }
    }
    heard.loudSeconds = static_cast<double>(loud) / kRate;
    std::size_t crossings = 0;
    for (std::size_t i = heard.first + 1; i <= last && loud > 0; ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    if (last > heard.first) {
        heard.hertz =
            static_cast<double>(crossings) / 2 / (static_cast<double>(last - heard.first) / kRate);
    }
    return heard;
}

std::vector<float> Fill(Mixer& mixer, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate), 1.0f);
    mixer.Fill(samples.data(), samples.size());
    return samples;
}

TEST(MixerTest, IsSilentUntilSomethingIsQueued) {
    Sound sound;
    Mixer mixer(kRate);
    EXPECT_TRUE(mixer.Silent());
    mixer.Update(sound, 5'000'000);
    EXPECT_TRUE(mixer.Silent());
    EXPECT_EQ(Fill(mixer, 0.5), std::vector<float>(kRate / 2, 0.0f));
    EXPECT_TRUE(mixer.PlayedOut(50'000));
}

// A beep after a long silence, handed over while the output lags behind the machine: it is
// heard whole from the next sample, 800 Hz for a quarter second, and then all is silent.
TEST(MixerTest, ABeepAfterASilenceIsHeardWholeFromTheNextSample) {
    Sound sound;
    Mixer mixer(kRate);
    mixer.Update(sound, 0);
    Fill(mixer, 1.0);
    const Micros now = 30'000'000;
    sound.Beep(now);
    mixer.Update(sound, now);
    EXPECT_FALSE(mixer.Silent());
    EXPECT_FALSE(mixer.PlayedOut(50'000));

    const Heard beep = Listen(Fill(mixer, 0.4));
    EXPECT_LT(beep.first, 0.002 * kRate);
    EXPECT_NEAR(beep.loudSeconds, 0.25, 0.005);
    EXPECT_NEAR(beep.hertz, 800, 10);
    EXPECT_TRUE(mixer.Silent());
    EXPECT_TRUE(mixer.PlayedOut(50'000));
}

// A tune of four quarter notes at tempo 120 (each heard for 7/8 of its half second) keeps the
// output sounding for its two seconds, and not after.
TEST(MixerTest, ATuneSoundsForItsLength) {
    Sound sound;
    Mixer mixer(kRate);
    sound.PlayTune("MBT120O4L4CDEF", 1'000'000);
    mixer.Update(sound, 1'000'000);
    EXPECT_NEAR(Listen(Fill(mixer, 1.99)).loudSeconds, 4 * 0.5 * 7 / 8, 0.01);
    EXPECT_FALSE(mixer.Silent());
    Fill(mixer, 0.01);
    EXPECT_TRUE(mixer.Silent());
}

// A piece played once keeps the output busy for its length; a looping one for ever, until the
// music is stopped.
TEST(MixerTest, MusicSoundsForItsPieceOrUntilStopped) {
    Sound sound;
    Mixer mixer(kRate);
    ASSERT_TRUE(sound.Music().Take("DXVMUSIC\nonce\nT120L4O2A\n")); // 440 Hz for 0.5 s
    mixer.Update(sound, 0);
    const Heard jingle = Listen(Fill(mixer, 0.49));
    EXPECT_NEAR(jingle.hertz, 440, 10);
    EXPECT_FALSE(mixer.Silent());
    Fill(mixer, 0.01);
    EXPECT_TRUE(mixer.Silent());
    // The same piece handed over again is not played again; a new one is.
    mixer.Update(sound, 1'000'000);
    EXPECT_TRUE(mixer.Silent());

    ASSERT_TRUE(sound.Music().Take("DXVMUSIC\nloop\nT120L4O2A\n"));
    mixer.Update(sound, 1'000'000);
    EXPECT_NEAR(Listen(Fill(mixer, 10.0)).loudSeconds, 10 * 7.0 / 8, 0.05);
    EXPECT_FALSE(mixer.Silent());
    mixer.StopMusic();
    EXPECT_TRUE(mixer.Silent());
    EXPECT_EQ(Listen(Fill(mixer, 1.0)).loudSeconds, 0);
}

} // namespace
} // namespace dxv

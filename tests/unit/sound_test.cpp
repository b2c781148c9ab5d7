/*
 * Checks the queue of notes behind tunes, beeps and tones, and the square wave made from it. Sound
 * is given the current time in microseconds with each call and returns the time at which the new
 * sound ends, so the tests need neither a clock nor an audio device. What Pending hands out is
 * what RenderSquareWave turns into samples; the wave tests take their notes from there or write
 * them by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/error.h"
#include "platform/sound/sound.h"

namespace dxv {
namespace {

// Gives the code of the BasicError that the call throws, or 0 if it returns. Other exceptions pass
// through and fail the test.
int ErrorOf(auto&& call) {
    try {
        call();
    } catch (const BasicError& e) {
        return e.code();
    }
    return 0;
}

TEST(SoundQueueTest, BackgroundTunesPlayBackToBack) {
    Sound sound;
    // A quarter note at 120 a minute lasts 500'000 microseconds, so from 1'000 it ends at 501'000.
    EXPECT_EQ(sound.PlayTune("MBO2A", 1'000), 501'000);
    EXPECT_TRUE(sound.Background());
    // Queued while the first still plays: it starts where the first ends.
    EXPECT_EQ(sound.PlayTune("P4", 200'000), 1'001'000);
    EXPECT_EQ(sound.QueueEnd(), 1'001'000);
    const std::deque<ScheduledNote>& pending = sound.Pending(200'000);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].start, 1'000);
    EXPECT_EQ(pending[1].start, 501'000);
    // A rest is queued as a note of frequency 0, so it takes up time like any other.
    EXPECT_EQ(pending[1].note, (NoteEvent{0.0, 500'000, 500'000}));

    // Once the queue has run dry, the next tune starts now; the octave carried over.
    EXPECT_EQ(sound.PlayTune("A", 5'000'000), 5'500'000);
    ASSERT_EQ(sound.Pending(5'000'000).size(), 1u);
    EXPECT_EQ(sound.Pending(5'000'000).front().start, 5'000'000);
    EXPECT_DOUBLE_EQ(sound.Pending(5'000'000).front().note.frequency, 440.0);
}

TEST(SoundQueueTest, PendingDropsNotesThatHaveEnded) {
    Sound sound;
    sound.PlayTune("MBO2AB", 0);
    // A note's end is not part of it: the first is still pending at 499'999 and gone at 500'000.
    EXPECT_EQ(sound.Pending(499'999).size(), 2u);
    ASSERT_EQ(sound.Pending(500'000).size(), 1u);
    EXPECT_EQ(sound.Pending(500'000).front().start, 500'000);
    EXPECT_TRUE(sound.Pending(1'000'000).empty());
    // Dropping ended notes does not move the end of the queue back.
    EXPECT_EQ(sound.QueueEnd(), 1'000'000);
}

TEST(SoundQueueTest, BeepIsForegroundAndKeepsTheMode) {
    Sound sound;
    sound.PlayTune("MBO2A", 0);
    // The beep waits for the tune: it starts at 500'000, not at 100'000, and lasts 250'000.
    EXPECT_EQ(sound.Beep(100'000), 750'000);
    EXPECT_TRUE(sound.Background());
    EXPECT_EQ(sound.Pending(100'000).back().note, (NoteEvent{800.0, 250'000, 250'000}));
}

TEST(SoundQueueTest, ToneLastsInClockTicks) {
    Sound sound;
    // There are about 18.2065 clock ticks in a second, so one tick is 1'000'000 / 18.2065, or
    // about 54'925 microseconds.
    const Micros second = sound.Tone(1000.0, 18.2065, 0);
    EXPECT_NEAR(static_cast<double>(second), 1'000'000.0, 2.0);
    EXPECT_EQ(sound.Tone(37.0, 1.0, 0), second + 54'925);
    EXPECT_EQ(sound.Pending(0).size(), 2u);
    // A tone of no ticks takes no time and queues nothing.
    EXPECT_EQ(sound.Tone(440.0, 0.0, 0), second + 54'925);
    EXPECT_EQ(sound.Pending(0).size(), 2u);
}

TEST(SoundQueueTest, InvalidToneOrTuneQueuesNothing) {
    Sound sound;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The values lie just outside 37 to 32767 Hz and 0 to 65535 ticks. NaN is listed because it
    // compares false with everything, so tests for "too low" and "too high" alone would let it
    // through.
    const std::pair<double, double> invalid[] = {
        {36.9, 1.0}, {32768.0, 1.0}, {1000.0, -1.0}, {1000.0, 65536.0}, {nan, 1.0}, {1000.0, nan},
    };
    for (const auto& [hertz, ticks] : invalid) {
        EXPECT_EQ(ErrorOf([&] { sound.Tone(hertz, ticks, 0); }), err::kIllegalFunctionCall)
            << hertz << " Hz for " << ticks << " ticks";
    }
    // All before the "H" is valid, yet none of it may last: not the tempo, the background mode or
    // the note. At T240 the "A" below would take 250'000, not 500'000.
    EXPECT_EQ(ErrorOf([&] { sound.PlayTune("T240MBO2AH", 0); }), err::kIllegalFunctionCall);
    EXPECT_TRUE(sound.Pending(0).empty());
    EXPECT_EQ(sound.QueueEnd(), 0);
    EXPECT_FALSE(sound.Background());
    EXPECT_EQ(sound.PlayTune("A", 0), 500'000) << "the failed tune's tempo must not stick";
}

constexpr int kRate = 48'000;
constexpr float kAmplitude = 0.5f;

std::vector<float> Render(const std::deque<ScheduledNote>& notes, Micros from, std::size_t count) {
    // The filler 99 lies far outside the wave, so a sample the renderer leaves unwritten fails the
    // checks.
    std::vector<float> out(count, 99.0f);
    RenderSquareWave(notes, from, kRate, kAmplitude, out.data(), out.size());
    return out;
}

TEST(SquareWaveTest, OneKilohertzHasItsPeriodAndAmplitude) {
    const std::deque<ScheduledNote> notes{{0, {1000.0, 1'000'000, 1'000'000}}};
    // A tenth of a second from the middle of the note, clear of the fades.
    const std::vector<float> out = Render(notes, 100'000, 4'800);
    // At 48'000 samples a second one period of 1000 Hz is 48 samples, so the 4'800 samples hold
    // 100 periods, half of them high. A rise on the very first sample has none before it to
    // compare with, hence at least 99.
    std::vector<std::size_t> rises;
    std::size_t high = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_FLOAT_EQ(std::fabs(out[i]), kAmplitude) << "sample " << i;
        high += out[i] > 0 ? 1 : 0;
        if (i > 0 && out[i - 1] < 0 && out[i] > 0) {
            rises.push_back(i);
        }
    }
    EXPECT_NEAR(static_cast<double>(high), 2'400.0, 2.0);
    ASSERT_GE(rises.size(), 99u);
    for (std::size_t k = 1; k < rises.size(); ++k) {
        EXPECT_NEAR(static_cast<double>(rises[k] - rises[k - 1]), 48.0, 1.0);
    }
    // Single periods may be off by a sample; the average over all of them shows a pitch that
    // drifts.
    EXPECT_NEAR(static_cast<double>(rises.back() - rises.front()) /
                    static_cast<double>(rises.size() - 1),
                48.0, 0.05);
}

TEST(SquareWaveTest, RestsAndGatedEndsAreSilent) {
    Sound sound;
    // A note sounds for 7/8 of its length: 437'500 of 500'000 microseconds, which is sample
    // 21'000. The second starts at sample 48'000 and falls silent at 69'000; the range checked for
    // full level keeps 200 samples away from both ends, clear of the fades.
    sound.PlayTune("O2A P4 O2A", 0); // sounds 0-0.4375 s, silent to 1 s, sounds from 1 s
    const std::vector<float> out = Render(sound.Pending(0), 0, 72'000);
    for (std::size_t i = 21'000; i < 48'000; ++i) {
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    }
    for (std::size_t i = 48'200; i < 68'800; ++i) {
        ASSERT_FLOAT_EQ(std::fabs(out[i]), kAmplitude) << "sample " << i;
    }
    EXPECT_EQ(out[71'999], 0.0f);
}

TEST(SquareWaveTest, NotesFadeInAndOut) {
    const std::deque<ScheduledNote> notes{{0, {440.0, 100'000, 100'000}},
                                          {100'000, {440.0, 1'000, 1'000}}};
    const std::vector<float> out = Render(notes, 0, 4'800 + 48);
    EXPECT_EQ(out[0], 0.0f);
    // About 2 ms (96 samples) of rise, then the full level.
    for (std::size_t i = 1; i < 96; ++i) {
        // The level may rise no faster than a straight line: at sample 48 it is at most half of
        // the full amplitude.
        EXPECT_LE(std::fabs(out[i]), kAmplitude * static_cast<float>(i) / 96.0f + 1e-6f) << i;
    }
    EXPECT_FLOAT_EQ(std::fabs(out[200]), kAmplitude);
    EXPECT_LT(std::fabs(out[4'799]), kAmplitude / 50.0f);
    // A 1 ms note fades over a quarter of itself only, so its middle is at full level.
    EXPECT_EQ(out[4'800], 0.0f);
    // The note is 48 samples long, so each fade takes 12: sample 24 is past the rise, sample 6
    // still in it.
    EXPECT_FLOAT_EQ(std::fabs(out[4'800 + 24]), kAmplitude);
    EXPECT_LT(std::fabs(out[4'800 + 6]), kAmplitude);
}

TEST(SquareWaveTest, RenderingInPiecesMatchesOneCall) {
    // The first note starts between two samples (12'345 microseconds is sample 592.56), and both
    // run across several pieces of 10'000 microseconds. The wave must therefore follow from the
    // time since the note's start; one begun anew with each buffer would jump at the seams.
    const std::deque<ScheduledNote> notes{{12'345, {440.0, 300'000, 262'500}},
                                          {312'345, {523.0, 100'000, 87'500}}};
    const std::vector<float> whole = Render(notes, 0, 24'000);
    for (std::size_t piece = 0; piece < 50; ++piece) {
        const std::vector<float> part = Render(notes, static_cast<Micros>(piece) * 10'000, 480);
        for (std::size_t i = 0; i < part.size(); ++i) {
            ASSERT_NEAR(part[i], whole[piece * 480 + i], 1e-4f) << "piece " << piece << " " << i;
        }
    }
}

} // namespace
} // namespace dxv

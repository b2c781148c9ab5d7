#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/sound/sound.h"

namespace {

constexpr int kSampleRate = 48'000;
constexpr std::size_t kBufferSamples = 512; // one audio callback's worth
constexpr int kRepeats = 20;

// Renders a long tune the way the audio callback does: a buffer at a time, dropping finished
// notes before each one. The counter is seconds of audio made per second of CPU.
void BM_RenderTune(benchmark::State& state) {
    dxv::Sound queued;
    std::string tune = "MB";
    for (int i = 0; i < kRepeats; ++i) {
        tune += "T150l16o3G>CEGGEG4.<g+>c+Fg+g+Fg+4b-4>c1";
    }
    const dxv::Micros end = queued.PlayTune(tune, 0);
    const std::size_t buffers =
        static_cast<std::size_t>(static_cast<double>(end) * kSampleRate / dxv::kMicrosPerSecond) /
        kBufferSamples;
    const double audioSeconds =
        static_cast<double>(buffers * kBufferSamples) / static_cast<double>(kSampleRate);
    std::vector<float> out(kBufferSamples);

    for (auto _ : state) {
        state.PauseTiming();
        dxv::Sound sound = queued;
        state.ResumeTiming();
        for (std::size_t b = 0; b < buffers; ++b) {
            const auto from = static_cast<dxv::Micros>(static_cast<double>(b * kBufferSamples) *
                                                       dxv::kMicrosPerSecond / kSampleRate);
            dxv::RenderSquareWave(sound.Pending(from), from, kSampleRate, 0.25f, out.data(),
                                  out.size());
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["times_real_time"] = benchmark::Counter(
        audioSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderTune)->Unit(benchmark::kMillisecond);

} // namespace

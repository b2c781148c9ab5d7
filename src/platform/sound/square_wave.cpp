#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/sound/sound.h"

namespace dxv {

namespace {

// Each note fades in and out over this long, or over a quarter of it when it is shorter.
constexpr double kFadeSeconds = 0.002;

} // namespace

void RenderSquareWave(const std::deque<ScheduledNote>& notes, Micros from, int sampleRate,
                      float amplitude, float* out, std::size_t sampleCount) {
    std::fill_n(out, sampleCount, 0.0f);
    const double rate = sampleRate;
    const double samplesPerMicro = rate / static_cast<double>(kMicrosPerSecond);
    const double count = static_cast<double>(sampleCount);
    // Positions below are in samples: a note starts at `start` relative to out[0].
    for (const ScheduledNote& scheduled : notes) {
        const NoteEvent& note = scheduled.note;
        const double start = static_cast<double>(scheduled.start - from) * samplesPerMicro;
        if (start >= count) {
            break; // the queue is in time order
        }
        const double length = static_cast<double>(note.sounding) * samplesPerMicro;
        const double end = start + length;
        if (note.frequency <= 0 || length <= 0 || end <= 0) {
            continue;
        }
        const auto first = static_cast<std::size_t>(std::ceil(std::max(start, 0.0)));
        const auto last = static_cast<std::size_t>(std::ceil(std::min(end, count)));
        const double fadeInverse = 1.0 / std::min(kFadeSeconds * rate, length / 4);
        const double cyclesPerSample = note.frequency / rate;
        for (std::size_t i = first; i < last; ++i) {
            // The wave's phase counts from the note's own start, so it runs on across calls.
            const double t = static_cast<double>(i) - start;
            const double cycles = t * cyclesPerSample;
            const double phase = cycles - static_cast<double>(static_cast<std::int64_t>(cycles));
            const double gain = std::min({1.0, t * fadeInverse, (length - t) * fadeInverse});
            out[i] = static_cast<float>((phase < 0.5 ? gain : -gain) * amplitude);
        }
    }
}

} // namespace dxv

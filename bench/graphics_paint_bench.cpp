/*
 * Measures flood fills on a graphics plane: many small fills and stray dots over a wire globe, and
 * one fill of an empty plane. Filling changes the plane, so each iteration starts on a fresh one,
 * made while the timer is paused; a plane already filled would give different work. The random
 * points restart from one seed, so each iteration repeats the same sequence.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/graphics/graphics_plane.h"

namespace {

constexpr double kPi = 3.14159;

// The ending's wire globe: 19 meridians and 17 parallels in colour 7.
dxv::GraphicsPlane Globe() {
    dxv::GraphicsPlane plane;
    // Gives a point on the left half of a circle of radius 199 around column 0, row 200: i = 0 is
    // near (0, 1), 90 near (-199, 200) and 180 near (0, 399).
    auto rim = [](int i, double& x, double& y) {
        const double a = (270 - i) * kPi / 180;
        x = 199 * std::cos(a);
        y = 199 * std::sin(a) + 200;
    };
    for (int degrees = 180; degrees >= 0; degrees -= 10) {
        // Squeezes the half circle sideways: at its middle row, t = -1 reaches column 121, 0 stays
        // at 320 and 1 reaches 519.
        const double t = std::cos(degrees * kPi / 180);
        int lastX = 320;
        int lastY = 1;
        for (int i = 1; i <= 180; ++i) {
            double x = 0;
            double y = 0;
            rim(i, x, y);
            const int nextX = static_cast<int>(std::lround(320 - x * t));
            const int nextY = static_cast<int>(std::lround(y));
            plane.Line(lastX, lastY, nextX, nextY, 7);
            lastX = nextX;
            lastY = nextY;
        }
    }
    for (int i = 10; i <= 170; i += 10) {
        double x = 0;
        double y = 0;
        rim(i, x, y);
        const int left = static_cast<int>(std::lround(320 - x));
        const int right = static_cast<int>(std::lround(320 + x));
        const int row = static_cast<int>(std::lround(y));
        plane.Line(left, row, right, row, 7);
    }
    return plane;
}

// The ending's colour-and-stars loop: 2000 random points, each a region fill inside the globe
// or a dot outside it. One iteration is the whole loop.
void BM_EndingFills(benchmark::State& state) {
    const dxv::GraphicsPlane globe = Globe();
    for (auto _ : state) {
        state.PauseTiming();
        dxv::GraphicsPlane plane = globe;
        std::mt19937 random(1);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        state.ResumeTiming();
        for (int n = 0; n < 2000; ++n) {
            const double r = 320 * uniform(random);
            const double a = 2 * kPi * uniform(random);
            // Truncation gives colours 0 to 6, which leaves out 7, the colour of the globe's
            // lines.
            const int colour = static_cast<int>(7 * uniform(random));
            const int x = static_cast<int>(std::lround(320 + r * std::cos(a)));
            const int y = static_cast<int>(std::lround(200 + r * std::sin(a)));
            if (r > 199) {
                plane.SetDot(x, y, colour);
            } else {
                plane.Paint(x, y, colour, 7);
            }
        }
        benchmark::DoNotOptimize(plane.Dots());
    }
}
BENCHMARK(BM_EndingFills)->Unit(benchmark::kMillisecond);

// The largest fill there is: the whole empty plane.
void BM_PaintWholePlane(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        dxv::GraphicsPlane plane;
        state.ResumeTiming();
        plane.Paint(320, 200, 4, 7);
        benchmark::DoNotOptimize(plane.Dots());
    }
}
BENCHMARK(BM_PaintWholePlane)->Unit(benchmark::kMicrosecond);

} // namespace

#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/temp_folder.h"
#include "game/mag_picture.h"
#include "mag/mag_file.h"
#include "platform/machine.h"
#include "program/program.h"

namespace {

// A full-screen 640 x 400 picture of mixed content: smooth bands the copy codes take and
// noisy stretches that need literal data, so both paths of the decoder are measured.
dxv::MagPicture FullScreenPicture() {
    dxv::MagPicture picture;
    picture.width = dxv::kMagScreenWidth;
    picture.height = dxv::kMagScreenHeight;
    picture.dots.resize(static_cast<std::size_t>(picture.width * picture.height));
    unsigned noise = 12345;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const bool noisy = (x / 80 + y / 50) % 2 == 0;
            picture.dots[static_cast<std::size_t>(y * picture.width + x)] =
                static_cast<std::uint8_t>(noisy ? (noise >> 16) & 15 : (x / 40 + y / 25) & 15);
        }
    }
    for (int i = 0; i < 16; ++i) {
        picture.palette[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 0x111);
    }
    return picture;
}

// Decoding a whole-screen picture; the target is under 5 ms.
void BM_DecodeFullScreenMag(benchmark::State& state) {
    const std::string file = dxv::EncodeMag(FullScreenPicture(), "bench", "");
    dxv::MagPicture decoded;
    std::string error;
    for (auto _ : state) {
        if (!dxv::DecodeMag(file, decoded, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(decoded.dots.data());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_DecodeFullScreenMag)->Unit(benchmark::kMillisecond);

// The whole picture step of a picture question: the check and palette load, starting the
// shipped viewer, and the exchange of the graphics plane both ways.
void BM_PictureStep(benchmark::State& state) {
    const dxv::test::TempFolder folder;
    folder.Write("PIC.MAG", dxv::EncodeMag(FullScreenPicture(), "bench", ""));
    dxv::Machine machine(dxv::MakeRealClock(), dxv::DosPaths(folder.Path()));
    dxv::Program program(machine);
    program.settings.MagViewerCommand = std::string(DXV_BENCH_TOOLS_DIR) + "/magview";
    for (auto _ : state) {
        dxv::ShowMagPicture(program, "", "PIC.MAG");
    }
    if (machine.Graphics().DotAt(0, 0) != FullScreenPicture().dots[0] ||
        machine.Colours().Entry(15) != 0xFFF) {
        state.SkipWithError("the picture was not drawn");
    }
}
BENCHMARK(BM_PictureStep)->Unit(benchmark::kMillisecond);

} // namespace

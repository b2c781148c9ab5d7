#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/render/composite.h"
#include "platform/sjis.h"

namespace {

using namespace dxv::literals;

// A full busy screen: every cell a glyph (double-byte and single-byte mixed, normal, reverse
// and blinking in all colours) over a graphics plane of varied dots, with the pointer and the
// text cursor shown. One iteration is one frame.
void BM_CompositeBusyScreen(benchmark::State& state) {
    dxv::FontRom font;
    if (!font.Load(DXV_TEST_FONT_ROM)) {
        state.SkipWithError("font ROM missing");
        return;
    }
    dxv::TextPlane text;
    dxv::GraphicsPlane graphics;
    dxv::Palette palette;
    dxv::MouseDevice mouse(true);
    for (int y = 0; y < dxv::kScreenHeight; ++y) {
        for (int x = 0; x < dxv::kScreenWidth; ++x) {
            graphics.SetDot(x, y, (x / 3 + y / 5 + x * y) & 15);
        }
    }
    const std::string pieces[] = {"漢字かなカナ"_sj, "ABCxyz09", "ｱｲｳｴｵ"_sj, "①Ⅰ纊ⅰ"_sj,
                                  "\x5C\x7E"};
    int attr = 0;
    for (int row = 1; row <= dxv::TextPlane::kRows; ++row) {
        text.Locate(row, 1);
        std::size_t used = 0;
        for (int k = 0; used < dxv::TextPlane::kColumns; ++k) {
            std::string piece = pieces[(row + k) % 5];
            if (used + piece.size() > dxv::TextPlane::kColumns) {
                piece.assign(dxv::TextPlane::kColumns - used, '#');
            }
            text.SetColour(attr++ % 32 | 1);
            text.Print(piece);
            used += piece.size();
        }
    }
    text.Locate(12, 40);
    text.SetCursorVisible(true);
    mouse.SetTextPointer(0x70FF, 0x0500);
    mouse.MoveTo(300, 200);
    mouse.ShowPointer();

    std::vector<dxv::Rgb> out(dxv::kScreenWidth * dxv::kScreenHeight);
    dxv::CompositeOptions options;
    for (auto _ : state) {
        options.blinkVisible = !options.blinkVisible;
        dxv::Composite(text, graphics, palette, mouse, font, options, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CompositeBusyScreen)->Unit(benchmark::kMicrosecond);

} // namespace

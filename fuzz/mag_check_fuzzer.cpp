// A picture question's MAG check: the palette changes only for a picture the check passes.
#include <array>
#include <cstdint>

#include "fuzz_support.h"
#include "game/mag_picture.h"
#include "headless_program.h"

namespace {

std::array<std::uint16_t, 16> Entries(const dxv::Palette& palette) {
    std::array<std::uint16_t, 16> entries{};
    for (int i = 0; i < 16; ++i) {
        entries[static_cast<std::size_t>(i)] = palette.Entry(i);
    }
    return entries;
}

} // namespace

// The file is written before the program is built on its folder, and the palette is filled before
// the copy that later checks compare against.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dxv::fuzz::MemoryFolder folder;
    folder.Write("run/P.MAG", dxv::fuzz::AsText(data, size));
    dxv::test::HeadlessProgram run(folder / "run", "");
    dxv::Program& program = run.GetProgram();
    dxv::Palette& palette = program.machine.Colours();
    for (int i = 0; i < 16; ++i) {
        // The product is taken before the mask, so entry 15 is 0x110D cut to 0x10D. All sixteen
        // entries differ, so entries swapped or shifted by a refused picture show up.
        palette.Set(i, 0x123 * i & 0xFFF);
    }
    const std::array<std::uint16_t, 16> before = Entries(palette);
    const int result = dxv::ReadMagPalette(program, "P.MAG");
    // This range test relies on kPaletteLoaded being the lowest result code and kUnsupported the
    // highest.
    if (result < dxv::mag::kPaletteLoaded || result > dxv::mag::kUnsupported) {
        dxv::fuzz::Fail("the check gave a result it does not have");
    }
    if (result != dxv::mag::kPaletteLoaded && Entries(palette) != before) {
        dxv::fuzz::Fail("a picture the check refused changed the palette");
    }
    if (program.shell.ErrorFlag != 0) {
        dxv::fuzz::Fail("the check left an error behind");
    }
    return 0;
}

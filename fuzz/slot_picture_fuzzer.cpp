// SLOT.GRA read as a memory image, then put as a block at a place the first four bytes give
// (anywhere from well off the screen's top left to past its bottom right).
#include <vector>

#include "fuzz_support.h"
#include "platform/error.h"
#include "platform/files/dos_files.h"
#include "platform/graphics/graphics_plane.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const dxv::fuzz::MemoryFolder folder;
    folder.Write("SLOT.GRA", dxv::fuzz::AsText(data + 4, size - 4));
    const dxv::DosPaths paths(folder.Path().string());
    const dxv::DosFiles files(paths);
    std::vector<std::uint8_t> block;
    try {
        block = files.LoadMemoryImage("SLOT.GRA");
    } catch (const dxv::BasicError&) {
        return 0;
    }
    dxv::GraphicsPlane graphics;
    const int x = ((data[0] | (data[1] << 8)) % 1400) - 700;
    const int y = ((data[2] | (data[3] << 8)) % 1000) - 500;
    graphics.PutBlock(x, y, block);
    return 0;
}

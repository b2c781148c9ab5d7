// gvram::Decode on any bytes: a refused file changes neither the plane nor the palette; an
// accepted one is what encoding the result gives back.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/commands/command_runner.h"
#include "platform/graphics/graphics_plane.h"

namespace {

// Holds copies of the dots and the 16 palette entries, so a state can still be compared by value
// after the plane has changed.
struct Picture {
    std::vector<std::uint8_t> dots;
    std::vector<std::uint16_t> palette;
    bool operator==(const Picture&) const = default;
};

Picture Snapshot(const dxv::GraphicsPlane& plane, const dxv::Palette& palette) {
    Picture picture;
    picture.dots.assign(plane.Dots(),
                        plane.Dots() + dxv::GraphicsPlane::kWidth * dxv::GraphicsPlane::kHeight);
    for (int i = 0; i < 16; ++i) {
        picture.palette.push_back(palette.Entry(i));
    }
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dxv;
    GraphicsPlane plane;
    Palette palette;
    // A box and a set palette entry give the plane some content first, so a refused decode that
    // cleared them would show in the comparison.
    plane.BoxFill(10, 10, 200, 100, 5);
    palette.Set(3, 0x0F0);
    const Picture before = Snapshot(plane, palette);
    const std::string_view bytes = fuzz::AsText(data, size);
    if (!gvram::Decode(bytes, plane, palette)) {
        if (!(Snapshot(plane, palette) == before)) {
            fuzz::Fail("a refused exchange file changed the picture");
        }
        return 0;
    }
    GraphicsPlane again;
    Palette againPalette;
    // The second decode goes into a separate plane and palette, so a match cannot come from what
    // the first one left behind. A refusal of the encoder's own output fails too.
    if (!gvram::Decode(gvram::Encode(plane, palette), again, againPalette) ||
        !(Snapshot(again, againPalette) == Snapshot(plane, palette))) {
        fuzz::Fail("a decoded picture does not encode back to itself");
    }
    return 0;
}

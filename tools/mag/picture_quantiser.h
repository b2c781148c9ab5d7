#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/composite.h"

namespace dxv {

// A picture brought down to 16 of the 4096 colours.
struct QuantisedPicture {
    std::array<std::uint16_t, 16> palette{}; // R*256 + G*16 + B, components 0-15
    std::vector<std::uint8_t> indexes;       // one palette index a pixel
};

// The picture (`width` x `height` pixels, rows from the top) drawn in the screen's 16 default
// colours, dithered: its palette is the default one, so the screen keeps its colours.
QuantisedPicture InScreenColours(const std::vector<Rgb>& pixels, int width, int height);

// The picture in 16 colours of its own at 4 bits a component, dithered. Entries marked in
// `kept` keep the screen's default colours (the picture may use them too); entries left unused
// keep theirs as well. A picture of at most as many colours as there are free entries (counting
// colours a kept entry already holds as free) is kept exactly, at 4 bits a component. The
// result depends on the pixels alone.
QuantisedPicture InOwnColours(const std::vector<Rgb>& pixels, int width, int height,
                              const std::array<bool, 16>& kept);

} // namespace dxv

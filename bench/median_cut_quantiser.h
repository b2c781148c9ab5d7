#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mag/picture_quantiser.h"

// The quantiser dxv-makemag had before it drew on libimagequant, kept as the picture quality
// benchmark's baseline: median cut refined by a few rounds of nearest-mean moves, each pixel
// mapped to its nearest entry without dithering.
namespace dxv::baseline {

// Chooses the palette for `pixels` and maps every pixel to the nearest entry. Entries marked
// in `kept` keep the screen's default colours (pictures may use them too); entries left
// unused keep theirs as well. A picture of at most as many colours as there are free entries
// (counting colours a kept entry already holds as free) is kept exactly, at 4 bits a
// component. The result depends on the pixels alone.
QuantisedPicture Quantise(const std::vector<Rgb>& pixels, const std::array<bool, 16>& kept);

} // namespace dxv::baseline

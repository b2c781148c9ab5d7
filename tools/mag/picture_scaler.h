#pragma once

#include <vector>

#include "platform/render/composite.h"

namespace dxv {

// The picture (`width` x `height` pixels, rows from the top) scaled down to fit within
// `maxWidth` x `maxHeight`, keeping its aspect; `width` and `height` become the new size.
// A picture that fits already is left as it is.
void FitInto(std::vector<Rgb>& pixels, int& width, int& height, int maxWidth, int maxHeight);

} // namespace dxv

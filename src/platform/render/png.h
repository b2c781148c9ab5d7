#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/composite.h"

namespace dxv {

// A picture as the bytes of a PNG file: 8-bit RGB, not interlaced.
std::string EncodePng(const Rgb* pixels, int width, int height);

// Reads an 8-bit RGB PNG that is not interlaced (any row filter). False, with the outputs
// unchanged, for anything else or a damaged file.
bool DecodePng(std::string_view png, std::vector<Rgb>& pixels, int& width, int& height);

} // namespace dxv

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/composite.h"

namespace dxv {

// A picture as the bytes of a PNG file: 8-bit RGB.
std::string EncodePng(const Rgb* pixels, int width, int height);

// The same picture as a PNG whose image data is stored, not compressed: for a build without
// zlib (the browser's), at about three bytes a dot.
std::string EncodeStoredPng(const Rgb* pixels, int width, int height);

// Reads a PNG of any kind (grey, palette, RGB, with or without alpha, 1 to 16 bits, interlaced
// or not) as 8-bit RGB; dots that are not opaque are blended over `background`. False, with the
// outputs unchanged, for a damaged file or one larger than 4096 x 4096 dots.
bool DecodePng(std::string_view png, std::vector<Rgb>& pixels, int& width, int& height,
               Rgb background = {});

} // namespace dxv

/*
 * Shrinks an RGB picture in place when it is larger than a given box. FitInto picks the new size,
 * packs the pixels into 32-bit words, has pixman resample them, and unpacks the result into the
 * caller's vector. The pixman images only borrow the two word buffers, so the buffers are declared
 * first and outlive them.
 */
#include "mag/picture_scaler.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace dxv {

namespace {

// Each output pixel weighs the source under it through a Lanczos window as wide as the
// scale, so fine detail turns into its average instead of aliasing.
constexpr pixman_kernel_t kReconstruct = PIXMAN_KERNEL_BOX;
constexpr pixman_kernel_t kSample = PIXMAN_KERNEL_LANCZOS3;
// The filter is tabulated at 2^4 = 16 positions between source pixels on each axis.
constexpr int kSubsampleBits = 4;

struct PixmanDelete {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanDelete>;

} // namespace

void FitInto(std::vector<Rgb>& pixels, int& width, int& height, int maxWidth, int maxHeight) {
    if (width <= maxWidth && height <= maxHeight) {
        return;
    }
    // The smaller ratio makes both sides fit: 1280 x 800 into 640 x 200 gives min(0.5, 0.25) =
    // 0.25, so 320 x 200.
    const double scale =
        std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    // The lower bound keeps a very thin picture from vanishing: a side of 1 at scale 0.25 would
    // round to 0.
    const int newWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxWidth);
    const int newHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxHeight);

    std::vector<std::uint32_t> source;
    source.reserve(pixels.size());
    for (const Rgb& p : pixels) {
        source.push_back(0xFF000000U | p.r << 16 | p.g << 8 | p.b);
    }
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(newWidth) * newHeight);
    const PixmanImage from(
        pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, source.data(), width * 4));
    const PixmanImage to(pixman_image_create_bits(PIXMAN_x8r8g8b8, newWidth, newHeight,
                                                  scaled.data(), newWidth * 4));
    // The transform takes output coordinates to source ones.
    const double stepX = static_cast<double>(width) / newWidth;
    // Both steps come from the rounded sizes, not from `scale`, so the output spans the source
    // exactly.
    const double stepY = static_cast<double>(height) / newHeight;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(stepX),
                                pixman_double_to_fixed(stepY));
    pixman_image_set_transform(from.get(), &transform);
    // Near the border the filter reaches outside the source; padding repeats the edge pixels there
    // instead of blending in black.
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
    int count = 0;
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(stepX), pixman_double_to_fixed(stepY), kReconstruct,
        kReconstruct, kSample, kSample, kSubsampleBits, kSubsampleBits);
    pixman_image_set_filter(from.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
    // pixman keeps its own copy of the parameters, so the array is released here.
    std::free(parameters);
    pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0,
                             newWidth, newHeight);

    pixels.clear();
    for (const std::uint32_t p : scaled) {
        pixels.push_back(Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p)});
    }
    width = newWidth;
    height = newHeight;
}

} // namespace dxv

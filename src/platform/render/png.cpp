/*
 * Converts between packed RGB pixels and PNG bytes in memory through libpng's simplified API. Each
 * call sets up its own image record, so nothing is shared between calls. Failure shows as an empty
 * string when encoding and as false when decoding.
 */
#include "platform/render/png.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace dxv {

namespace {

// Larger pictures than any this program writes or reads are refused rather than allocated.
constexpr std::uint64_t kMaxPixels = 4096 * 4096;

// libpng requires the record zeroed, with its version set, before first use.
png_image NewImage() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

} // namespace

std::string EncodePng(const Rgb* pixels, int width, int height) {
    static_assert(sizeof(Rgb) == 3, "the pixels are handed to libpng as packed RGB bytes");
    png_image image = NewImage();
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only reports the size needed; the second call writes the
    // bytes. A row stride of 0 means rows without padding.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) {
        return {};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr)) {
        return {};
    }
    out.resize(size);
    return out;
}

bool DecodePng(std::string_view png, std::vector<Rgb>& pixels, int& width, int& height,
               Rgb background) {
    png_image image = NewImage();
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        return false;
    }
    // The product is taken in 64 bits so that it cannot wrap. The limit is on the pixel count, so
    // 8192 x 2048 still passes. Returning here skips the finishing read, so the reader's state
    // must be freed by hand.
    if (std::uint64_t{image.width} * image.height > kMaxPixels) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<Rgb> decoded(std::size_t{image.width} * image.height);
    const png_color behind{background.r, background.g, background.b};
    if (!png_image_finish_read(&image, &behind, decoded.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    pixels = std::move(decoded);
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace dxv

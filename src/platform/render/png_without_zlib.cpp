// The PNG writer of a build without zlib and libpng (the browser's).
#include "platform/render/png.h"

namespace dxv {

std::string EncodePng(const Rgb* pixels, int width, int height) {
    return EncodeStoredPng(pixels, width, height);
}

} // namespace dxv

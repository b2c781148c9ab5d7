// The picture maker's PNG reader: a picture it reads has as many dots as its size says, and
// written again as a PNG reads back the same.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/render/png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<dxv::Rgb> pixels;
    int width = 0;
    int height = 0;
    if (!dxv::DecodePng(dxv::fuzz::AsText(data, size), pixels, width, height)) {
        return 0;
    }
    if (width < 1 || height < 1 || width > 4096 || height > 4096 ||
        pixels.size() != static_cast<std::size_t>(width) * height) {
        dxv::fuzz::Fail("the decoded picture's dots do not match its size");
    }
    const std::string again = dxv::EncodePng(pixels.data(), width, height);
    std::vector<dxv::Rgb> pixelsAgain;
    int widthAgain = 0;
    int heightAgain = 0;
    if (!dxv::DecodePng(again, pixelsAgain, widthAgain, heightAgain) || widthAgain != width ||
        heightAgain != height) {
        dxv::fuzz::Fail("a picture written as PNG does not read back");
    }
    if (pixelsAgain != pixels) {
        dxv::fuzz::Fail("a picture written as PNG reads back other dots");
    }
    return 0;
}

// The viewer's MAG decoder; a picture it reads, written by our encoder, reads back the same
// (one with nothing on the screen has nothing to write).
#include <string>

#include "fuzz_support.h"
#include "mag/mag_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dxv::MagPicture picture;
    std::string error;
    if (!dxv::DecodeMag(dxv::fuzz::AsText(data, size), picture, error)) {
        return 0;
    }
    if (picture.dots.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        dxv::fuzz::Fail("the decoded picture's dots do not match its size");
    }
    if (picture.dots.empty()) {
        return 0; // nothing of it falls on the screen: there is nothing to write
    }
    const std::string encoded = dxv::EncodeMag(picture, "fuzz", "round trip");
    dxv::MagPicture again;
    if (!dxv::DecodeMag(encoded, again, error)) {
        dxv::fuzz::Fail("our encoder wrote a file the decoder refuses");
    }
    if (again.palette != picture.palette || again.left != picture.left ||
        again.top != picture.top || again.width != picture.width ||
        again.height != picture.height || again.dots != picture.dots) {
        dxv::fuzz::Fail("the encoded picture does not read back the same");
    }
    return 0;
}

/*
 * Turns the bytes of a 16-colour MAG file into palette indexes for the part of the picture that
 * lies on the screen. DecodeMag checks the signature, sizes and mode, works out the visible
 * rectangle, and has DecodeRows expand the coded rows into packed dots, from which it cuts the
 * visible columns. Header fields and data are read through Bytes, so an offset past the end yields
 * zeros. The caller's picture is replaced only on success.
 */
#include <algorithm>

#include "mag/mag_file.h"
#include "mag/mag_layout.h"

namespace dxv {

namespace {

using namespace mag_layout;

// Byte reads bounded by the file: what it does not hold reads as 0.
class Bytes {
public:
    // Keeps a view, not a copy: the file's bytes must outlive this object.
    explicit Bytes(std::string_view file) : file_(file) {}
    std::uint8_t At(std::uint64_t at) const {
        return at < file_.size() ? static_cast<std::uint8_t>(file_[static_cast<std::size_t>(at)])
                                 : 0;
    }
    int Word(std::uint64_t at) const { return At(at) | At(at + 1) << 8; }
    // Widened to 64 bits before shifting, so adding to an offset near 4 GB does not wrap.
    std::uint64_t Long(std::uint64_t at) const {
        return std::uint64_t{At(at)} | std::uint64_t{At(at + 1)} << 8 |
               std::uint64_t{At(at + 2)} << 16 | std::uint64_t{At(at + 3)} << 24;
    }

private:
    std::string_view file_;
};

// Decodes the first `rows` coded rows into packed 4-bit dots, `rowBytes` bytes a row.
std::vector<std::uint8_t> DecodeRows(const Bytes& bytes, std::uint64_t header, int rowBytes,
                                     int rows) {
    // A flag byte holds two 4-bit codes, each for a unit of 2 bytes, so it covers 8 dots. rowBytes
    // must be a multiple of 4, which CodedWidth's rounding ensures.
    const int flagsPerRow = rowBytes / 4;
    // Bytes back to the source of each copy: with rowBytes 80, code 5 (1 left, 1 up) gives 80 + 2
    // = 82.
    std::array<std::size_t, 16> back{};
    for (int c = 1; c < 16; ++c) {
        back[static_cast<std::size_t>(c)] = static_cast<std::size_t>(
            kDy[static_cast<std::size_t>(c)] * rowBytes + kDx[static_cast<std::size_t>(c)] * 2);
    }
    const std::uint64_t flagA = header + bytes.Long(header + kFlagAOffset);
    std::uint64_t flagB = header + bytes.Long(header + kFlagBOffset);
    std::uint64_t pixels = header + bytes.Long(header + kPixelOffset);

    std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes) *
                                  static_cast<std::size_t>(rows));
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(flagsPerRow), 0);
    std::uint64_t bit = 0;
    std::size_t at = 0;
    // A copy from before the start of the buffer is skipped, leaving the zeros `out` began with;
    // `at` still advances, so later units keep their places.
    auto unit = [&](int code) {
        if (code == 0) {
            out[at] = bytes.At(pixels);
            out[at + 1] = bytes.At(pixels + 1);
            pixels += 2;
        } else if (const std::size_t distance = back[static_cast<std::size_t>(code)];
                   at >= distance) {
            out[at] = out[at - distance];
            out[at + 1] = out[at - distance + 1];
        }
        at += 2;
    };
    for (int row = 0; row < rows; ++row) {
        // Flags carry over from the row above: a set bit in flag A XORs in the next flag B byte, a
        // clear one repeats the codes. 0x10 above with B byte 0x11 becomes 0x01: one unit from
        // pixel data, then one copied from its left.
        for (std::uint8_t& flag : flags) {
            if ((bytes.At(flagA + bit / 8) & (0x80 >> (bit % 8))) != 0) {
                flag ^= bytes.At(flagB++);
            }
            ++bit;
            unit(flag >> 4);
            unit(flag & 15);
        }
    }
    return out;
}

} // namespace

bool DecodeMag(std::string_view file, MagPicture& picture, std::string& error) {
    if (!file.starts_with(kSignature)) {
        error = "not a MAG file (no MAKI02 signature)";
        return false;
    }
    const std::size_t commentEnd = file.find(kCommentEnd, kSignature.size());
    if (commentEnd == std::string_view::npos) {
        error = "the comment has no end";
        return false;
    }
    const std::uint64_t header = commentEnd + 1;
    if (file.size() < header + kHeaderSize + kPaletteSize) {
        error = "the header or the palette is cut short";
        return false;
    }
    const Bytes bytes(file);
    const int mode = bytes.At(header + kScreenMode);
    if ((mode & kMode256Colours) != 0) {
        error = "a 256-colour picture: only 16 colours are shown";
        return false;
    }
    if (bytes.At(header + kMachineCode) == 0x03 && bytes.At(header + kMachineFlags) != 0) {
        error = "an MSX picture in a mode of its own: not shown";
        return false;
    }
    const int left = bytes.Word(header + kLeft);
    const int top = bytes.Word(header + kTop);
    const int right = bytes.Word(header + kRight);
    const int bottom = bytes.Word(header + kBottom);
    if (right < left || bottom < top) {
        error = "the picture's corners are out of order";
        return false;
    }

    MagPicture result;
    for (std::size_t i = 0; i < 16; ++i) {
        // Stored as green, red, blue, with the high four bits used: A0 F0 50 becomes 0xFA5.
        const std::uint64_t entry = header + kHeaderSize + 3 * i;
        const int green = bytes.At(entry) >> 4;
        const int red = bytes.At(entry + 1) >> 4;
        const int blue = bytes.At(entry + 2) >> 4;
        result.palette[i] = static_cast<std::uint16_t>(red * 256 + green * 16 + blue);
    }
    // A 200-line picture counts its rows in 200-line units: each is shown twice.
    const int rowRepeat = (mode & kMode200Lines) != 0 ? 2 : 1;
    result.left = left;
    // The corners are inclusive: a 200-line picture with top 10 and bottom 19 starts at 20 and is
    // 40 - 20 = 20 rows high. One wholly off the screen gets a size of 0 and no dots, and still
    // succeeds.
    result.top = top * rowRepeat;
    result.width = std::max(0, std::min(right, kMagScreenWidth - 1) - left + 1);
    result.height = std::max(0, std::min((bottom + 1) * rowRepeat, kMagScreenHeight) - result.top);
    if (result.width > 0 && result.height > 0) {
        // Only the rows that reach the screen are decoded.
        const int codedLeft = CodedLeft(left);
        // The full coded width counts, even beyond the screen's edge, because the copy distances
        // depend on it.
        const int rowBytes = CodedWidth(left, right) / 2;
        const int rows = (result.height + rowRepeat - 1) / rowRepeat;
        const std::vector<std::uint8_t> packed = DecodeRows(bytes, header, rowBytes, rows);
        result.dots.resize(static_cast<std::size_t>(result.width) *
                           static_cast<std::size_t>(result.height));
        std::uint8_t* dot = result.dots.data();
        for (int y = 0; y < result.height; ++y) {
            const std::uint8_t* row =
                packed.data() + static_cast<std::size_t>(y / rowRepeat) * rowBytes;
            // With left 13 the coding starts at 8, so the first visible dot is x = 5: byte 2, low
            // half.
            for (int x = left - codedLeft; x < left - codedLeft + result.width; ++x) {
                const std::uint8_t pair = row[x / 2];
                *dot++ = (x & 1) == 0 ? pair >> 4 : pair & 15;
            }
        }
    }
    picture = std::move(result);
    return true;
}

} // namespace dxv

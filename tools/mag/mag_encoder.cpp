/*
 * Packs a picture into a MAG file held in one string. EncodeMag has PackRows lay the dots out in
 * coded rows, then picks a copy code for each 4-dot unit or stores its two bytes as pixel data.
 * Pairs of codes form flag bytes, which are XORed with the row above and split into flag A bits
 * and flag B bytes. The header holds the offsets and sizes of these streams, so it can be written
 * only after all rows are coded and the flags are padded.
 */
#include "mag/mag_file.h"
#include "mag/mag_layout.h"

namespace dxv {

namespace {

using namespace mag_layout;

// The order in which copies are tried, after the code the unit above used (which makes more
// of the row-to-row XOR bytes zero).
constexpr std::array<int, 15> kTryOrder = {1, 4, 5, 6, 7, 9, 10, 2, 8, 11, 12, 13, 14, 3, 15};

// Low byte first: 639 is written as 0x7F, 0x02.
void PutWord(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLong(std::string& out, std::size_t value) {
    PutWord(out, static_cast<int>(value & 0xFFFF));
    PutWord(out, static_cast<int>((value >> 16) & 0xFFFF));
}

void PadToEven(std::string& bytes) {
    if (bytes.size() % 2 != 0) {
        bytes += '\0';
    }
}

// The picture's rows packed 4 bits a dot over the coded width, padding dots 0.
std::vector<std::uint8_t> PackRows(const MagPicture& picture, int rowBytes) {
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(rowBytes) *
                                     static_cast<std::size_t>(picture.height));
    const int shift = picture.left - CodedLeft(picture.left);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int dot = picture.dots[static_cast<std::size_t>(y) * picture.width + x] & 15;
            const int column = x + shift;
            // The even column takes the high nibble. OR is enough to join two dots because the
            // buffer starts at zero.
            packed[static_cast<std::size_t>(y) * rowBytes + column / 2] |=
                static_cast<std::uint8_t>((column & 1) == 0 ? dot << 4 : dot);
        }
    }
    return packed;
}

} // namespace

std::string EncodeMag(const MagPicture& picture, std::string_view user, std::string_view comment) {
    const int right = picture.left + picture.width - 1;
    const int rowBytes = CodedWidth(picture.left, right) / 2;
    const int units = rowBytes / 2;
    const std::vector<std::uint8_t> packed = PackRows(picture, rowBytes);
    auto sameUnit = [&](int x, int y, int code) {
        const int fromX = x - kDx[static_cast<std::size_t>(code)];
        const int fromY = y - kDy[static_cast<std::size_t>(code)];
        // Both coordinates are checked, because a source left of column 0 would otherwise land on
        // the end of the row before.
        if (fromX < 0 || fromY < 0) {
            return false;
        }
        const std::size_t here = static_cast<std::size_t>(y) * rowBytes + 2 * x;
        const std::size_t there = static_cast<std::size_t>(fromY) * rowBytes + 2 * fromX;
        return packed[here] == packed[there] && packed[here + 1] == packed[there + 1];
    };

    std::string flagA;
    std::string flagB;
    std::string pixels;
    std::vector<int> codesAbove(static_cast<std::size_t>(units), 0);
    std::vector<int> codes(static_cast<std::size_t>(units), 0);
    std::vector<std::uint8_t> flagsAbove(static_cast<std::size_t>(units / 2), 0);
    std::size_t bit = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < units; ++x) {
            int chosen = 0;
            const int above = codesAbove[static_cast<std::size_t>(x)];
            // Repeating the code above is worth trying first: when both codes of a flag byte
            // repeat, the XOR is 0 and no flag B byte is stored.
            if (above != 0 && sameUnit(x, y, above)) {
                chosen = above;
            } else {
                for (const int code : kTryOrder) {
                    if (sameUnit(x, y, code)) {
                        chosen = code;
                        break;
                    }
                }
            }
            codes[static_cast<std::size_t>(x)] = chosen;
            if (chosen == 0) {
                const std::size_t at = static_cast<std::size_t>(y) * rowBytes + 2 * x;
                pixels += static_cast<char>(packed[at]);
                pixels += static_cast<char>(packed[at + 1]);
            }
        }
        for (std::size_t i = 0; i < flagsAbove.size(); ++i, ++bit) {
            // The coded width is a multiple of 8 dots, so units come in pairs. Codes 1 and 4 make
            // 0x14; with 0x11 above, the change is 0x05.
            const auto flag = static_cast<std::uint8_t>(codes[2 * i] << 4 | codes[2 * i + 1]);
            const auto change = static_cast<std::uint8_t>(flag ^ flagsAbove[i]);
            flagsAbove[i] = flag;
            // The bit count is not reset at a new row: a row of 224 dots has 28 flags, so the next
            // one starts in the middle of a byte.
            if (bit % 8 == 0) {
                flagA += '\0';
            }
            if (change != 0) {
                flagA.back() = static_cast<char>(flagA.back() | (0x80 >> (bit % 8)));
                flagB += static_cast<char>(change);
            }
        }
        // `codes` now holds old values, but the next row overwrites every one before they are
        // read.
        codesAbove.swap(codes);
    }
    // Padding must come before the offsets are computed, since they include it. The pixel data
    // grows two bytes at a time and is even already.
    PadToEven(flagA);
    PadToEven(flagB);

    std::string out(kSignature);
    out += "PC98";
    std::string userField(user.substr(0, 18));
    userField.resize(18, ' ');
    out += userField + "  ";
    for (const char c : comment) {
        // A 0x1A inside the comment would be taken for its end, and the header would be looked for
        // too early.
        if (c != kCommentEnd && c != '\0') {
            out += c;
        }
    }
    out += kCommentEnd;
    out += std::string(4, '\0'); // top byte, machine, flags, mode: 400 lines, 16 colours
    PutWord(out, picture.left);
    PutWord(out, picture.top);
    PutWord(out, right);
    PutWord(out, picture.top + picture.height - 1);
    // Offsets count from the header's first byte, so flag A starts at 32 + 48 = 80 whatever the
    // comment's length.
    const std::size_t flagAOffset = kHeaderSize + kPaletteSize;
    const std::size_t flagBOffset = flagAOffset + flagA.size();
    const std::size_t pixelOffset = flagBOffset + flagB.size();
    PutLong(out, flagAOffset);
    PutLong(out, flagBOffset);
    PutLong(out, flagB.size());
    PutLong(out, pixelOffset);
    PutLong(out, pixels.size());
    // Green, red, blue; the 4-bit value in both nibbles, so readers of either kind agree.
    for (const std::uint16_t entry : picture.palette) {
        // The shifts pick green, red, then blue: entry 0xF80 is written as 0x88, 0xFF, 0x00.
        for (const int shift : {4, 8, 0}) {
            out += static_cast<char>(((entry >> shift) & 15) * 0x11);
        }
    }
    return out + flagA + flagB + pixels;
}

} // namespace dxv

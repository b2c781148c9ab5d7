#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The parts of the MAG layout the reader and the writer share.
namespace dxv::mag_layout {

inline constexpr std::string_view kSignature = "MAKI02  ";
inline constexpr char kCommentEnd = '\x1A';
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kPaletteSize = 48;

// Header fields, from the header's first byte; the data offsets count from there too.
inline constexpr std::size_t kMachineCode = 1;
inline constexpr std::size_t kMachineFlags = 2;
inline constexpr std::size_t kScreenMode = 3;
inline constexpr std::size_t kLeft = 4;
inline constexpr std::size_t kTop = 6;
inline constexpr std::size_t kRight = 8;
inline constexpr std::size_t kBottom = 10;
inline constexpr std::size_t kFlagAOffset = 12;
inline constexpr std::size_t kFlagBOffset = 16;
inline constexpr std::size_t kFlagBSize = 20;
inline constexpr std::size_t kPixelOffset = 24;
inline constexpr std::size_t kPixelSize = 28;

inline constexpr int kMode200Lines = 0x01;
inline constexpr int kMode256Colours = 0x80;

// Copy code c takes the unit (4 dots, 2 bytes) kDx[c] units to the left and kDy[c] rows up;
// code 0 takes 2 bytes of pixel data.
inline constexpr std::array<int, 16> kDx = {0, 1, 2, 4, 0, 1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
inline constexpr std::array<int, 16> kDy = {0, 0, 0, 0, 1, 1, 2, 2, 2, 4, 4, 4, 8, 8, 8, 16};

// Rows are coded from the left edge rounded down to 8 dots to the right edge rounded up.
inline constexpr int CodedLeft(int left) {
    return left & ~7;
}
inline constexpr int CodedWidth(int left, int right) {
    return (right | 7) - CodedLeft(left) + 1;
}

} // namespace dxv::mag_layout

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dxv {

// A 16-colour picture placed on the 640 x 400 screen.
struct MagPicture {
    std::array<std::uint16_t, 16> palette{}; // each entry R*256 + G*16 + B, components 0-15
    int left = 0;                            // screen position of the top-left dot
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots; // width x height palette indexes, rows from the top
};

inline constexpr int kMagScreenWidth = 640;
inline constexpr int kMagScreenHeight = 400;

// Reads a 16-colour MAG file (200-line pictures with every row doubled) and keeps the part
// that falls on the screen; memory and time stay bounded whatever the header claims, and data
// the file does not hold reads as 0. False, with `error` set, for a file it cannot show.
bool DecodeMag(std::string_view file, MagPicture& picture, std::string& error);

// Writes a picture as a 400-line, 16-colour MAG file, using the copy codes wherever a unit
// repeats one to its left or above (never a reference before the start of its row).
// `user` is cut to 18 bytes; 0x1A and 0x00 are left out of `comment`.
std::string EncodeMag(const MagPicture& picture, std::string_view user, std::string_view comment);

} // namespace dxv

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/composite.h"

namespace dxv {

// A text of the game's screens seen while a picture's palette is on the screen: the
// question screen with its status panel, choices and answers.
struct ScreenText {
    std::string_view name; // the texts, as a quiz author reads them in a warning
    int textColour;        // one of the eight fixed text colours
    int background;        // the graphics palette entry beneath it
};

// Every pair of text colour and graphics colour beneath it that those screens show.
std::span<const ScreenText> PictureScreenTexts();

// The contrast ratio of two colours as the web's accessibility guidelines define it: the
// lighter colour's relative luminance + 0.05 over the darker's + 0.05, from 1 to 21.
double ContrastRatio(Rgb a, Rgb b);

// Texts under this contrast are hard to read.
inline constexpr double kReadableContrast = 3.0;

// The names of the texts of PictureScreenTexts that `palette` makes hard to read: under
// kReadableContrast and lower than the game's own colours give them (the game itself sets some
// texts on colours close to theirs). In the table's order, each once; empty when every text
// stays readable.
std::vector<std::string_view> HardToReadTextNames(const std::array<std::uint16_t, 16>& palette);

} // namespace dxv

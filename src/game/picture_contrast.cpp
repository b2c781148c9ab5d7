#include "game/picture_contrast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/graphics_plane.h"

namespace dxv {

namespace {

// Marks a text's name for the tools' message catalogue: they print it in the user's language.
constexpr std::string_view Translatable(std::string_view name) {
    return name;
}

// Text colours: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white.
// Graphics colours as the status panel, the question box and the choice box are filled. A text
// shown on several backgrounds has a pair for each, under one name.
constexpr ScreenText kTexts[] = {
    {Translatable("the title bar"), 6, 1},
    {Translatable("the title bar's counters"), 0, 7},
    {Translatable("the star gauge"), 4, 6},
    {Translatable("the star gauge"), 0, 6},
    {Translatable("the file name in the title line and the hint"), 7, 13},
    {Translatable("the version in the title line"), 6, 15},
    {Translatable("the typed-answer prompt"), 6, 15},
    {Translatable("the player box"), 6, 9},
    {Translatable("the ranking box"), 7, 2},
    {Translatable("the time and score labels"), 3, 11},
    {Translatable("the time and score labels"), 6, 11},
    {Translatable("the question"), 7, 8},
    {Translatable("the choices, the typed answer and the seconds left"), 7, 0},
    {Translatable("the choice numbers and the score"), 6, 0},
    {Translatable("the typed-answer prompt"), 6, 0},
    {Translatable("a right answer's highlight"), 2, 0},
    {Translatable("a wrong answer's highlight"), 5, 0},
    {Translatable("the correct typed answer"), 3, 0},
    // A typed answer's prompt and correct answer run past a narrow prompt box.
    {Translatable("the typed-answer prompt"), 6, 8},
    {Translatable("the correct typed answer"), 3, 15},
};

// An allowance for rounding: a pair exactly as the game has it is never worse.
constexpr double kSameContrast = 1e-9;

double Linear(std::uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double TextContrast(const ScreenText& text, const std::array<std::uint16_t, 16>& palette) {
    return ContrastRatio(TextRgb(text.textColour),
                         PaletteRgb(palette[static_cast<std::size_t>(text.background)]));
}

} // namespace

std::span<const ScreenText> PictureScreenTexts() {
    return kTexts;
}

double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string_view> HardToReadTextNames(const std::array<std::uint16_t, 16>& palette) {
    const std::array<std::uint16_t, 16> screen = Palette::Default();
    std::vector<std::string_view> names;
    for (const ScreenText& text : kTexts) {
        const double contrast = TextContrast(text, palette);
        if (contrast < kReadableContrast && contrast < TextContrast(text, screen) - kSameContrast &&
            std::find(names.begin(), names.end(), text.name) == names.end()) {
            names.push_back(text.name);
        }
    }
    return names;
}

} // namespace dxv

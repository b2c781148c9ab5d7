#include "platform/render/screen_picture.h"

#include <stdexcept>
#include <vector>

#include "platform/machine.h"
#include "platform/render/composite.h"
#include "platform/render/png.h"

namespace dxv {

std::string ScreenPng(const Machine& machine) {
    // The ROM is read once per process: every snap of a run uses the same glyphs.
    static const FontRom font = [] {
        FontRom rom;
        if (!rom.Load(FindFontRom())) {
            throw std::runtime_error("the font ROM is missing: " + FindFontRom());
        }
        return rom;
    }();
    std::vector<Rgb> pixels(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    Composite(machine.Text(), machine.Graphics(), machine.Colours(), machine.Mouse(), font,
              CompositeOptions{}, pixels.data());
    return EncodePng(pixels.data(), kScreenWidth, kScreenHeight);
}

} // namespace dxv

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/render/composite.h"

namespace dxv {

// What the window remembers from one start to the next.
struct WindowSettings {
    static constexpr int kMaxScale = 16;
    // The largest window size kept: that of the largest scale.
    static constexpr int kMaxWidth = kScreenWidth * kMaxScale;
    static constexpr int kMaxHeight = kScreenHeight * kMaxScale;
    int scale = 2; // the picture's whole scale in a window
    bool fullScreen = false;
    // The window's size as the player last gave it, in window coordinates; 0 x 0 until then
    // (the window is then the picture at `scale`).
    int width = 0;
    int height = 0;
    bool operator==(const WindowSettings&) const = default;
};

// The settings file: $XDG_CONFIG_HOME/dxv/window.conf, else ~/.config/dxv/window.conf; empty
// when neither folder is known.
std::filesystem::path WindowSettingsPath();

// "scale=N", "size=WxH" and "fullscreen=0|1" lines; anything else, and values out of range
// (a size smaller than the picture's 640 x 400, or larger than at the largest scale), leave the
// defaults.
WindowSettings ParseWindowSettings(std::string_view text);
std::string FormatWindowSettings(const WindowSettings& settings);

// Reads the file (the defaults when it is missing or unreadable).
WindowSettings LoadWindowSettings(const std::filesystem::path& path);
// Writes the file whole: a temporary file beside it is renamed over it, so a crash never
// leaves half a file. False when it cannot be written.
bool SaveWindowSettings(const std::filesystem::path& path, const WindowSettings& settings);

} // namespace dxv

/*
 * Keeps the window's scale, size and full-screen state in a small text file of name=value lines.
 * Loading reads the file in one go and hands it to ParseWindowSettings, which starts from the
 * defaults and replaces a setting only when its value passes the checks. Saving writes the text
 * from FormatWindowSettings to a temporary file and renames it into place.
 */
#include "platform/frontend/sdl/window_settings.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace dxv {

namespace {

// The entire text must be a number: an empty text, "12a" or "+5" fails, as does a value too large
// for int. `out` may be written even on failure ("12a" leaves 12), so test the result first.
bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::filesystem::path WindowSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path here is passed over in favour of HOME.
    if (config != nullptr && *config == '/') {
        return std::filesystem::path(config) / "dxv" / "window.conf";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".config" / "dxv" / "window.conf";
    }
    return {};
}

WindowSettings ParseWindowSettings(std::string_view text) {
    WindowSettings settings;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        // The file is read in binary, so a CRLF ending leaves a '\r' that would make ParseInt
        // refuse the number.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string_view name = std::string_view(line).substr(0, equals);
        const std::string_view value = std::string_view(line).substr(equals + 1);
        if (name == "size") {
            const std::size_t by = value.find('x');
            int width = 0;
            int height = 0;
            // Width and height are taken together or not at all. If a name is repeated, the last
            // valid line wins.
            if (by != std::string_view::npos && ParseInt(value.substr(0, by), width) &&
                ParseInt(value.substr(by + 1), height) && width >= kScreenWidth &&
                width <= WindowSettings::kMaxWidth && height >= kScreenHeight &&
                height <= WindowSettings::kMaxHeight) {
                settings.width = width;
                settings.height = height;
            }
            continue;
        }
        int number = 0;
        if (!ParseInt(value, number)) {
            continue;
        }
        if (name == "scale" && number >= 1 && number <= WindowSettings::kMaxScale) {
            settings.scale = number;
        } else if (name == "fullscreen" && (number == 0 || number == 1)) {
            settings.fullScreen = number == 1;
        }
    }
    return settings;
}

std::string FormatWindowSettings(const WindowSettings& settings) {
    std::string text = "scale=" + std::to_string(settings.scale) + "\n";
    // A width of 0 means no size was given; without the line, reading back yields 0 x 0 again.
    if (settings.width != 0) {
        text +=
            "size=" + std::to_string(settings.width) + "x" + std::to_string(settings.height) + "\n";
    }
    return text + "fullscreen=" + (settings.fullScreen ? "1" : "0") + "\n";
}

WindowSettings LoadWindowSettings(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWindowSettings(text);
}

bool SaveWindowSettings(const std::filesystem::path& path, const WindowSettings& settings) {
    std::error_code error;
    // A failure here is not checked, because opening the file below then fails and is caught.
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    // The process id keeps two running instances from writing the same temporary file.
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatWindowSettings(settings);
        // Pushes buffered text out now, so a write error shows in the test below. The enclosing
        // block closes the file before the rename.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace dxv

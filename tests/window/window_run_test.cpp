// The real dxv in a window on a virtual X server of its own (Xvfb), watched from outside: what
// the X server shows, and how the run answers the mouse and being told to end.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "../support/file_tree.h"
#include "../support/temp_folder.h"
#include "platform/render/png.h"
#include "x_display.h"

namespace dxv::test {
namespace {

namespace fs = std::filesystem;

bool WaitForFile(const fs::path& path, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// "" when the shot is the picture scaled `scale` times, dot for dot; else the first difference.
std::string Difference(const Screenshot& shot, const std::vector<Rgb>& picture, int scale) {
    if (shot.width != kScreenWidth * scale || shot.height != kScreenHeight * scale) {
        return "the window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    }
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Rgb got = shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
            const Rgb wanted =
                picture[static_cast<std::size_t>(y / scale) * kScreenWidth + x / scale];
            if (!(got == wanted)) {
                std::ostringstream out;
                out << "pixel " << x << "," << y << " is " << int{got.r} << "/" << int{got.g} << "/"
                    << int{got.b} << ", not " << int{wanted.r} << "/" << int{wanted.g} << "/"
                    << int{wanted.b};
                return out.str();
            }
        }
    }
    return "";
}

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(work_); }

    // The settings of a run in the window at `scale` on `display`, with SDL's audio `driver`.
    std::vector<std::string> WindowSettings(const VirtualDisplay& display, int scale,
                                            const std::string& script,
                                            const std::string& driver = "dummy") const {
        temp_.Write("window-input", script);
        return {"DISPLAY=" + display.Name(),
                "DXV_FRONTEND=sdl",
                "DXV_SCALE=" + std::to_string(scale),
                "DXV_FONT_ROM=" DXV_TEST_FONT_ROM,
                "DXV_INPUT=" + (temp_ / "window-input"),
                "DXV_SCREEN=" + (temp_ / "screen.txt"),
                "XDG_CONFIG_HOME=" + (temp_ / "config"),
                "SDL_AUDIODRIVER=" + driver};
    }

    TempFolder temp_;
    const std::string work_ = temp_ / "work";
};

class WindowPicture : public WindowRun, public ::testing::WithParamInterface<int> {};

// The title screen, in the window at each whole scale and in the headless runner's snap.
TEST_P(WindowPicture, IsTheHeadlessPictureScaled) {
    const int scale = GetParam();
    temp_.Write("headless-input", "snap headless.png\nkey RETURN\n");
    ASSERT_EQ(RunToEnd({DXV_TEST_BINARY},
                       {"DXV_FRONTEND=headless", "DXV_MOUSE=1", "DXV_FONT_ROM=" DXV_TEST_FONT_ROM,
                        "DXV_INPUT=" + (temp_ / "headless-input")},
                       work_),
              0);
    std::vector<Rgb> picture;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(DecodePng(ReadFile(fs::path(work_) / "headless.png"), picture, width, height));

    VirtualDisplay display(kScreenWidth * scale + 160, kScreenHeight * scale + 100);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ChildProcess dxv({DXV_TEST_BINARY},
                     WindowSettings(display, scale, "snap window.png\nwait 3\nkey RETURN\n"),
                     work_);
    // The snap is taken once the title waits for a key; from then on the window shows it.
    ASSERT_TRUE(WaitForFile(fs::path(work_) / "window.png", 60)) << "the title never came";
    std::string difference = "no window called DXV";
    for (int attempt = 0; attempt < 20 && !difference.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Screenshot shot; TakeScreenshot(display.Name(), "DXV", shot)) {
            difference = Difference(shot, picture, scale);
        }
    }
    EXPECT_EQ(difference, "");
    EXPECT_EQ(dxv.Wait(30), 0);
    EXPECT_EQ(ReadFile(fs::path(work_) / "window.png"), ReadFile(fs::path(work_) / "headless.png"))
        << "the machine's own picture differs between the frontends";
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowPicture, ::testing::Values(1, 2));

// A click in the window ends the title: the mouse is installed, and a click between two reads
// is not lost. A right click then answers no to the score file's question, which ends the run.
TEST_F(WindowRun, ClickEndsTheTitle) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ChildProcess dxv({DXV_TEST_BINARY}, WindowSettings(display, 1, "snap ready.txt\nwait 60\n"),
                     work_);
    ASSERT_TRUE(WaitForFile(fs::path(work_) / "ready.txt", 60)) << "the title never came";
    ASSERT_EQ(RunToEnd({"xdotool", "mousemove", "--sync", "300", "200", "click", "1", "sleep", "1",
                        "click", "3"},
                       {"DISPLAY=" + display.Name()}, ""),
              0);
    EXPECT_EQ(dxv.Wait(10), 0) << "the click did not end the title";
}

// Being told to end (as closing the window does) ends the run at once, with its screen
// written: the title screen's text stays where it was.
TEST_F(WindowRun, EndsAtOnceWhenToldTo) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ChildProcess dxv({DXV_TEST_BINARY}, WindowSettings(display, 1, "snap ready.txt\nwait 60\n"),
                     work_);
    ASSERT_TRUE(WaitForFile(fs::path(work_) / "ready.txt", 60)) << "the title never came";
    dxv.Signal(SIGTERM);
    EXPECT_EQ(dxv.Wait(5), 0);
    EXPECT_EQ(ReadFile(temp_ / "screen.txt"), ReadFile(fs::path(work_) / "ready.txt"));
}

// The lock utility's three beeps (800 Hz, a quarter second each, in the foreground) through
// the audio device: SDL's disk driver stands in for one and writes what it is given.
TEST_F(WindowRun, BeepsReachTheAudioDevice) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::vector<std::string> settings = WindowSettings(display, 1, "snap ready.txt\n", "disk");
    settings.push_back("SDL_DISKAUDIOFILE=" + (temp_ / "audio.raw"));
    ChildProcess dxv({DXV_TEST_BINARY, "-L"}, settings, work_);
    ASSERT_EQ(dxv.Wait(30), 0);

    // 48 kHz mono float samples, as the device was opened.
    const std::string bytes = ReadFile(temp_ / "audio.raw");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    constexpr double kRate = 48'000;
    std::size_t loud = 0;
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 0.05f) {
            ++loud;
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_GT(loud, 0u) << "nothing was heard";
    std::size_t crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    const double span = static_cast<double>(last - first) / kRate;
    EXPECT_NEAR(span, 0.75, 0.05);
    EXPECT_GT(static_cast<double>(loud) / kRate, 0.7) << "the beeps have holes";
    EXPECT_NEAR(static_cast<double>(crossings) / 2 / span, 800, 15);
}

} // namespace
} // namespace dxv::test

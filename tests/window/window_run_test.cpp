// The real dxv in a window on a virtual X server of its own (Xvfb), watched from outside: what
// the X server shows, and how the run answers the mouse and being told to end.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

    // The picture the headless runner snaps as headless.png when `argv` runs `script` (empty
    // when the run fails), with a mouse driver when `mouse`.
    std::vector<Rgb> HeadlessPicture(const std::vector<std::string>& argv,
                                     const std::string& script, bool mouse) {
        temp_.Write("headless-input", script);
        std::vector<std::string> settings{"DXV_FRONTEND=headless",
                                          "DXV_FONT_ROM=" DXV_TEST_FONT_ROM,
                                          "DXV_INPUT=" + (temp_ / "headless-input")};
        if (mouse) {
            settings.push_back("DXV_MOUSE=1");
        }
        std::vector<Rgb> picture;
        int width = 0;
        int height = 0;
        if (RunToEnd(argv, settings, work_) != 0 ||
            !DecodePng(ReadFile(fs::path(work_) / "headless.png"), picture, width, height)) {
            picture.clear();
        }
        return picture;
    }

    TempFolder temp_;
    const std::string work_ = temp_ / "work";
};

class WindowPicture : public WindowRun, public ::testing::WithParamInterface<int> {};

// The title screen, in the window at each whole scale and in the headless runner's snap.
TEST_P(WindowPicture, IsTheHeadlessPictureScaled) {
    const int scale = GetParam();
    const std::vector<Rgb> picture =
        HeadlessPicture({DXV_TEST_BINARY}, "snap headless.png\nkey RETURN\n", true);
    ASSERT_FALSE(picture.empty()) << "the headless run failed";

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

// The lines of a file once its last one is `line`; empty when that does not come in time.
std::vector<std::string> WaitForLastLine(const fs::path& path, const std::string& line) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        std::vector<std::string> lines;
        std::istringstream in(fs::exists(path) ? ReadFile(path) : "");
        for (std::string got; std::getline(in, got);) {
            lines.push_back(got);
        }
        if (!lines.empty() && lines.back() == line) {
            return lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// Where the desktop's pointer is, on the whole screen.
std::pair<int, int> DesktopPointer(const VirtualDisplay& display, const fs::path& folder) {
    const fs::path out = folder / "pointer-location";
    EXPECT_EQ(RunToEnd({"sh", "-c", "xdotool getmouselocation --shell > '" + out.string() + "'"},
                       {"DISPLAY=" + display.Name()}, ""),
              0);
    std::pair<int, int> at{-1, -1};
    std::istringstream in(ReadFile(out));
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("X=")) {
            at.first = std::stoi(line.substr(2));
        } else if (line.starts_with("Y=")) {
            at.second = std::stoi(line.substr(2));
        }
    }
    return at;
}

// The machine's pointer moves by the desktop pointer's motion; where the program places it,
// the desktop pointer is brought to the same dot, so a small motion then moves it a little
// from there. A click between two reads is seen once.
TEST_F(WindowRun, PointerMovesByTheMotionFromWhereTheProgramPutIt) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const fs::path report = temp_ / "report";
    ChildProcess probe({DXV_TEST_PROBE, report.string()}, WindowSettings(display, 1, "wait 600\n"),
                       work_);
    ASSERT_FALSE(WaitForLastLine(report, "320 200 0 0").empty()) << ReadFile(report);
    const auto xdotool = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunToEnd(argv, {"DISPLAY=" + display.Name()}, "");
    };

    // The pointer coming into the window places the machine's where it is.
    ASSERT_EQ(
        xdotool({"search", "--sync", "--name", "^DXV$", "mousemove", "--window", "%1", "50", "60"}),
        0);
    ASSERT_FALSE(WaitForLastLine(report, "50 60 0 0").empty()) << ReadFile(report);
    const auto [x0, y0] = DesktopPointer(display, temp_.Path());
    ASSERT_EQ(xdotool({"key", "p"}), 0); // the program puts it at 200, 100
    ASSERT_FALSE(WaitForLastLine(report, "200 100 0 0").empty()) << ReadFile(report);
    const auto [x1, y1] = DesktopPointer(display, temp_.Path());
    EXPECT_EQ(x1 - x0, 150);
    EXPECT_EQ(y1 - y0, 40);

    ASSERT_EQ(xdotool({"mousemove_relative", "--sync", "--", "4", "-3"}), 0);
    ASSERT_FALSE(WaitForLastLine(report, "204 97 0 0").empty()) << ReadFile(report);
    ASSERT_EQ(xdotool({"click", "1"}), 0);
    const std::vector<std::string> lines = WaitForLastLine(report, "204 97 0 0");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "204 97 -1 0"), 1) << ReadFile(report);

    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_EQ(probe.Wait(10), 0);
}

// Switching to full screen and back moves the window under the desktop pointer without the
// player moving the mouse: the menu's pointer then stays on the row under the desktop pointer
// rather than keep the jumps of the switch, so a click chooses that row (entry 1, which asks
// for a player) and not another one.
TEST_F(WindowRun, FullScreenAndBackKeepsTheScaleAndTheRowUnderThePointer) {
    VirtualDisplay display(1600, 1000);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ChildProcess dxv({DXV_TEST_BINARY},
                     WindowSettings(display, 1, "key RETURN\ntext y\nsnap ready.txt\nwait 600\n"),
                     work_);
    ASSERT_TRUE(WaitForFile(fs::path(work_) / "ready.txt", 60)) << "the menu never came";
    const auto xdotool = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool", "search", "--sync", "--name", "^DXV$"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunToEnd(argv, {"DISPLAY=" + display.Name()}, "");
    };
    // Entry 1 is text row 8: dots 112 to 127 from the top.
    ASSERT_EQ(xdotool({"mousemove", "--window", "%1", "250", "120", "sleep", "0.5"}), 0);
    ASSERT_EQ(xdotool({"key", "alt+Return", "sleep", "1", "key", "alt+Return", "sleep", "1"}), 0);
    // The window comes back at the scale it had, the one this start was given.
    const fs::path geometry = temp_ / "geometry";
    ASSERT_EQ(RunToEnd({"sh", "-c",
                        "xdotool search --name '^DXV$' getwindowgeometry --shell > '" +
                            geometry.string() + "'"},
                       {"DISPLAY=" + display.Name()}, ""),
              0);
    EXPECT_NE(ReadFile(geometry).find("WIDTH=640\nHEIGHT=400\n"), std::string::npos)
        << ReadFile(geometry);
    ASSERT_EQ(xdotool({"mousemove", "--window", "%1", "250", "122", "sleep", "0.5"}), 0);
    ASSERT_EQ(xdotool({"click", "1", "sleep", "2"}), 0);
    dxv.Signal(SIGTERM);
    EXPECT_EQ(dxv.Wait(5), 0);
    EXPECT_NE(ReadFile(temp_ / "screen.txt").find("ﾌﾟﾚｲﾔｰが選択されていません"), std::string::npos)
        << ReadFile(temp_ / "screen.txt");
}

// The window draws on its own surface and loads no OpenGL driver, which would cost tens of
// megabytes and, as a software one, a pool of threads; a renderer asked for is used.
TEST_F(WindowRun, DrawsWithoutOpenGlUnlessARendererIsAsked) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    for (const std::string renderer : {"", "software"}) {
        const fs::path trace = temp_ / ("trace" + renderer);
        std::vector<std::string> settings = WindowSettings(display, 1, "wait 600\n");
        settings.push_back("DXV_TRACE_FRAMES=" + trace.string());
        settings.push_back("SDL_RENDER_DRIVER=" + renderer);
        ChildProcess dxv({DXV_TEST_BINARY}, settings, work_);
        // Once the first frame is shown, whatever draws it is loaded.
        const auto framed = [&] {
            return fs::exists(trace) && ReadFile(trace).find("\nframe ") != std::string::npos;
        };
        for (int wait = 0; wait < 600 && !framed(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const std::string maps = ReadFile("/proc/" + std::to_string(dxv.Pid()) + "/maps");
        dxv.Signal(SIGTERM);
        EXPECT_EQ(dxv.Wait(5), 0);
        ASSERT_TRUE(framed()) << "the window showed nothing";
        const std::string lines = ReadFile(trace);
        EXPECT_EQ(lines.substr(0, lines.find('\n')),
                  "renderer " + (renderer.empty() ? std::string("surface") : renderer));
        if (renderer.empty()) {
            for (const char* library : {"libGL", "libEGL", "_dri.so", "libgallium"}) {
                EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
            }
        }
    }
}

// At a line input the text cursor blinks in its cell and nowhere else: each frame is the
// headless picture (the cursor shown) or that picture with only the cursor's cell inverted.
TEST_F(WindowRun, TheTextCursorBlinksInItsCellAlone) {
    const std::vector<Rgb> picture =
        HeadlessPicture({DXV_TEST_BINARY, "-L"}, "text ab\nsnap headless.png\n", false);
    ASSERT_FALSE(picture.empty()) << "the headless run failed";

    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ChildProcess dxv({DXV_TEST_BINARY, "-L"},
                     WindowSettings(display, 1, "text ab\nsnap window.png\nwait 600\n"), work_);
    ASSERT_TRUE(WaitForFile(fs::path(work_) / "window.png", 60)) << "the prompt never came";
    int shown = 0;
    int hidden = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(70));
        Screenshot shot;
        if (!TakeScreenshot(display.Name(), "DXV", shot) || shot.width != kScreenWidth ||
            shot.height != kScreenHeight) {
            continue;
        }
        int left = kScreenWidth;
        int right = -1;
        int top = kScreenHeight;
        int bottom = -1;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + x;
                if (!(shot.pixels[at] == picture[at])) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            ++shown;
            continue;
        }
        ++hidden;
        EXPECT_TRUE(right - left < 16 && bottom - top < 16 && top / 16 == bottom / 16)
            << "the frame differs in " << left << "," << top << "-" << right << "," << bottom;
    }
    EXPECT_GT(shown, 0) << "the cursor was never shown";
    EXPECT_GT(hidden, 0) << "the cursor never blinked";
}

// The window starts again at the size the player gave it, whole scale or not; the picture sits
// in it at the largest whole scale that fits.
TEST_F(WindowRun, StartsAgainAtTheSizeThePlayerGaveIt) {
    VirtualDisplay display(1600, 1000);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::vector<std::string> settings = WindowSettings(display, 1, "wait 600\n");
    std::erase_if(settings, [](const std::string& s) { return s.starts_with("DXV_SCALE="); });
    const auto geometry = [&] {
        const fs::path out = temp_ / "geometry";
        RunToEnd({"sh", "-c",
                  "xdotool search --sync --name '^DXV$' getwindowgeometry --shell > '" +
                      out.string() + "'"},
                 {"DISPLAY=" + display.Name()}, "");
        return ReadFile(out);
    };
    for (const char* size : {"WIDTH=1280\nHEIGHT=800\n", "WIDTH=960\nHEIGHT=600\n"}) {
        ChildProcess dxv({DXV_TEST_BINARY}, settings, work_);
        const std::string shown = geometry(); // once the window is there
        EXPECT_NE(shown.find(size), std::string::npos) << shown;
        ASSERT_EQ(RunToEnd({"xdotool", "search", "--sync", "--name", "^DXV$", "windowsize", "%1",
                            "960", "600", "sleep", "1"},
                           {"DISPLAY=" + display.Name()}, ""),
                  0);
        dxv.Signal(SIGTERM);
        EXPECT_EQ(dxv.Wait(5), 0);
    }
    EXPECT_NE(ReadFile(fs::path(temp_ / "config") / "dxv" / "window.conf").find("size=960x600\n"),
              std::string::npos);
}

// What a run started from a terminal writes there: dxv with `settings` (and PATH and HOME)
// in `folder`, on a pseudo-terminal of its own. Once `ready` exists the run is told to end,
// as closing the window does. `status` gets its exit status.
std::string RunFromATerminal(const std::vector<std::string>& argv,
                             std::vector<std::string> settings, const std::string& folder,
                             const fs::path& ready, int& status) {
    // A sanitized build's settings too (the leak check is off for the program in a window).
    for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            settings.push_back(std::string(name) + "=" + value);
        }
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& setting : settings) {
        env.push_back(const_cast<char*>(setting.c_str()));
    }
    env.push_back(nullptr);
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(folder.c_str()) == 0) {
            execve(args[0], args.data(), env.data());
        }
        _exit(127);
    }
    std::string out;
    bool told = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid > 0 && std::chrono::steady_clock::now() < end) {
        if (!told && !ready.empty() && fs::exists(ready)) {
            kill(pid, SIGTERM);
            told = true;
        }
        pollfd readable{terminal, POLLIN, 0};
        if (poll(&readable, 1, 50) > 0) {
            char buffer[4096];
            const ssize_t n = read(terminal, buffer, sizeof(buffer));
            if (n <= 0) {
                break; // the program has ended and closed the terminal
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    int wait = 0;
    status = pid > 0 && waitpid(pid, &wait, 0) == pid && WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    close(terminal);
    return out;
}

// Ending by itself, the lock utility leaves its last message on the terminal it was started
// from; a closed window leaves nothing there.
TEST_F(WindowRun, LastScreenIsLeftOnTheTerminalItWasStartedFrom) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    int status = -1;
    const std::string ended =
        RunFromATerminal({DXV_TEST_BINARY, "-L"},
                         WindowSettings(display, 1,
                                        "text NOSUCH.TXT\nkey RETURN\ntext OUT.DAT\nkey RETURN\n"
                                        "text pw\nkey RETURN\n"),
                         work_, "", status);
    EXPECT_EQ(status, 1); // a missing file is a failed run
    EXPECT_NE(ended.find("ﾌｧｲﾙがありません\r\n確認して下さい\r\n"), std::string::npos) << ended;

    const fs::path ready = temp_ / "ready.txt";
    const std::string closed = RunFromATerminal(
        {DXV_TEST_BINARY, "-L"},
        WindowSettings(display, 1, "snap " + ready.string() + "\nwait 60\n"), work_, ready, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(closed.find("ﾊﾟｽﾜｰﾄﾞ"), std::string::npos) << closed;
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

// What the audio device was given (SDL's disk driver writes it: 48 kHz mono float samples, as
// the device was opened): the time from the first loud sample to the last, how much of it is
// loud, and its pitch.
struct HeardSound {
    double span = 0;
    double loud = 0;
    double hertz = 0;
};

HeardSound Listen(const std::string& bytes) {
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
    if (loud == 0) {
        return {};
    }
    std::size_t crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    const double span = static_cast<double>(last - first) / kRate;
    return {span, static_cast<double>(loud) / kRate, static_cast<double>(crossings) / 2 / span};
}

// The lock utility's three beeps (800 Hz, a quarter second each, in the foreground) one after
// the other. A device that starts late on a loaded machine may miss the very start of the
// first, so the span is allowed to come up short; inside it the sound is whole.
void ExpectThreeBeeps(const HeardSound& heard) {
    ASSERT_GT(heard.loud, 0) << "nothing was heard";
    EXPECT_NEAR(heard.span, 0.75, 0.1);
    EXPECT_GT(heard.loud, 0.95 * heard.span) << "the beeps have holes";
    EXPECT_NEAR(heard.hertz, 800, 15);
}

// Through the audio device: SDL's disk driver stands in for one and writes what it is given.
TEST_F(WindowRun, BeepsReachTheAudioDevice) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::vector<std::string> settings = WindowSettings(display, 1, "snap ready.txt\n", "disk");
    settings.push_back("SDL_DISKAUDIOFILE=" + (temp_ / "audio.raw"));
    ChildProcess dxv({DXV_TEST_BINARY, "-L"}, settings, work_);
    ASSERT_EQ(dxv.Wait(30), 0);
    ExpectThreeBeeps(Listen(ReadFile(temp_ / "audio.raw")));
}

// True once no thread of `pid` is SDL's audio thread, within `seconds`.
bool AudioThreadEnds(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (;;) {
        bool running = false;
        std::error_code error;
        for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
            running = running || ReadFile(task.path() / "comm").starts_with("SDLAudio");
        }
        if (!running || std::chrono::steady_clock::now() >= end) {
            return !running;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// While nothing sounds the device rests, its thread gone, and the beeps that follow the rest
// are heard whole.
TEST_F(WindowRun, AudioDeviceRestsWhileNothingSounds) {
    VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::vector<std::string> settings =
        WindowSettings(display, 1, "snap ready.txt\nwait 5\n", "disk");
    settings.push_back("SDL_DISKAUDIOFILE=" + (temp_ / "audio.raw"));
    ChildProcess dxv({DXV_TEST_BINARY, "-L"}, settings, work_);
    ASSERT_TRUE(WaitForFile(fs::path(work_) / "ready.txt", 60)) << "the prompt never came";
    EXPECT_TRUE(AudioThreadEnds(dxv.Pid(), 4)) << "the audio thread runs on at a silent prompt";
    ASSERT_EQ(dxv.Wait(30), 0);
    ExpectThreeBeeps(Listen(ReadFile(temp_ / "audio.raw")));
}

} // namespace
} // namespace dxv::test

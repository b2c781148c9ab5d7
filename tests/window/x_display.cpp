/*
 * Starts programs for the window tests, gives a test its own X server and turns a window's dump
 * into RGB pixels. Spawn starts the programs and the server alike, and WaitFor collects their exit
 * status under a deadline. The display name read from the server reaches other programs as a
 * DISPLAY setting; TakeScreenshot uses it to run xwd and passes the dump to ParseXwd. A
 * VirtualDisplay has to outlive the programs drawing on it, since its destructor ends the server.
 */
#include "x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "../support/child_process.h"
#include "../support/file_tree.h"
#include "../support/temp_folder.h"

namespace dxv::test {

namespace {

// Starts `argv` with `settings` (and PATH, HOME and a sanitized build's settings) in
// `folder`; `quiet` sends its standard error to /dev/null.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> settings,
            const std::string& folder, bool quiet = false) {
    // A variable that is not set here is left out, not passed on as an empty one.
    for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            settings.push_back(std::string(name) + "=" + value);
        }
    }
    return StartChild(std::move(argv), std::move(settings),
                      ChildOptions{.folder = folder, .quietErrors = quiet});
}

// Polls every 20 ms. The child is looked at before the clock, so even with 0 seconds one that has
// already ended gives its real status. Death by a signal gives 128 plus its number: SIGTERM (15)
// gives 143.
int WaitFor(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            // This wait blocks, so the killed child is reaped and leaves no zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Reads the 32-bit word number `index`, most significant byte first; the caller makes sure the
// bytes are there. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
std::uint32_t Field(const std::string& bytes, std::size_t index) {
    const auto at = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index * 4 + i]));
    };
    return at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3);
}

// The 8-bit value of a colour component under `mask`.
std::uint8_t Component(std::uint32_t pixel, std::uint32_t mask) {
    int shift = 0;
    while (shift < 32 && (mask >> shift & 1) == 0) {
        ++shift;
    }
    // Stretches the component to 0..255: under mask 0xF800 the shift is 11 and the top 31, so 31
    // becomes 255 and 16 becomes 131.
    const std::uint32_t value = (pixel & mask) >> shift;
    const std::uint32_t top = mask >> shift;
    return static_cast<std::uint8_t>(top == 0 ? 0 : value * 255 / top);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& settings, const std::string& folder)
    : pid_(Spawn(argv, settings, folder)) {}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        WaitFor(pid_, 0);
    }
}

int ChildProcess::Wait(double seconds) {
    if (pid_ <= 0) {
        return -1;
    }
    const int status = WaitFor(pid_, seconds);
    // Once reaped, the number may be given to another process, so Signal and the destructor must
    // not use it again.
    pid_ = -1;
    return status;
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0) {
        kill(pid_, signal);
    }
}

int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& settings,
             const std::string& folder, double seconds) {
    ChildProcess child(argv, settings, folder);
    return child.Wait(seconds);
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    // -displayfd: the server takes a free display number and writes it to the pipe.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                 {}, "", true);
    // With our copy of the write end open, a server that dies early would never show as end of
    // file, and the loop would sit out its timeout.
    close(fds[1]);
    std::string number;
    pollfd wanted{fds[0], POLLIN, 0};
    // Up to 10 seconds for each byte; "99" and a newline make the name ":99".
    while (pid_ > 0 && poll(&wanted, 1, 10'000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) {
        name_ = ":" + number;
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        // SIGTERM lets the server remove its lock file and socket; SIGKILL follows only after 10
        // seconds.
        kill(pid_, SIGTERM);
        WaitFor(pid_, 10);
    }
}

bool TakeScreenshot(const std::string& display, const std::string& title, Screenshot& shot) {
    TempFolder temp;
    const std::string dump = temp / "window.xwd";
    if (RunToEnd({"xwd", "-silent", "-name", title, "-out", dump}, {"DISPLAY=" + display}, "",
                 20) != 0) {
        return false;
    }
    return ParseXwd(ReadFile(dump), shot);
}

// `shot` is written only after the checks pass, so a false return leaves it as it was.
bool ParseXwd(const std::string& bytes, Screenshot& shot) {
    constexpr std::size_t kFields = 25;
    if (bytes.size() < kFields * 4) {
        return false;
    }
    const std::uint32_t headerSize = Field(bytes, 0);
    const std::uint32_t format = Field(bytes, 2);
    const auto width = static_cast<int>(Field(bytes, 4));
    const auto height = static_cast<int>(Field(bytes, 5));
    const bool mostSignificantFirst = Field(bytes, 7) != 0;
    const std::uint32_t bitsPerPixel = Field(bytes, 11);
    const std::size_t bytesPerLine = Field(bytes, 12);
    const std::uint32_t visualClass = Field(bytes, 13);
    const std::uint32_t masks[3] = {Field(bytes, 14), Field(bytes, 15), Field(bytes, 16)};
    const std::uint32_t colours = Field(bytes, 19);
    constexpr std::uint32_t kZPixmap = 2;
    constexpr std::uint32_t kTrueColor = 4;
    constexpr std::uint32_t kDirectColor = 5;
    if (format != kZPixmap || (visualClass != kTrueColor && visualClass != kDirectColor) ||
        (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return false;
    }
    // The pixels follow the header, whose stated size includes the window's name, and a colour map
    // of 12 bytes an entry.
    const std::size_t data = headerSize + std::size_t{colours} * 12;
    const std::size_t pixelBytes = bitsPerPixel / 8;
    // A line may be longer than its pixels because of padding, but not shorter.
    if (bytes.size() < data + bytesPerLine * static_cast<std::size_t>(height) ||
        bytesPerLine < pixelBytes * static_cast<std::size_t>(width)) {
        return false;
    }
    shot.width = width;
    shot.height = height;
    shot.pixels.assign(static_cast<std::size_t>(width) * height, Rgb{});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = data + y * bytesPerLine + x * pixelBytes;
            std::uint32_t pixel = 0;
            // Builds the value from its most significant byte down, so the other byte order is
            // read backwards: 33 22 11 00 becomes 0x00112233.
            for (std::size_t k = 0; k < pixelBytes; ++k) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(
                    bytes[at + (mostSignificantFirst ? k : pixelBytes - 1 - k)]));
                pixel = pixel << 8 | byte;
            }
            shot.pixels[static_cast<std::size_t>(y) * width + x] = Rgb{
                Component(pixel, masks[0]), Component(pixel, masks[1]), Component(pixel, masks[2])};
        }
    }
    return true;
}

} // namespace dxv::test

#include "platform/frontend/tty/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files/temporary_files.h"

namespace dxv {

namespace {

// Alternate screen, no line wrap, cursor hidden, mouse buttons and every motion (with a button
// held or none) reported with SGR coordinates, bracketed paste off, a clear screen.
constexpr char kTakeOver[] = "\x1b[?1049h\x1b[?7l\x1b[?25l"
                             "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?2004l"
                             "\x1b[0m\x1b[2J";
// Everything taken over given back, ending on the screen the shell had.
constexpr char kGiveBack[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"
                             "\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr std::array kEndingSignals{SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                    SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// The state the signal handlers reach: set before they are installed, read-only after.
struct termios gSaved {};
std::atomic<bool> gTakenOver{false};
int gWakeRead = -1;
int gWakeWrite = -1;
std::array<struct sigaction, kEndingSignals.size()> gOldActions{};
struct sigaction gOldResize {};
// While the terminal is taken, what goes to standard error (a library's complaint, a last
// message) is held in an unnamed file instead of landing on the game's screen, and shown on
// the shell's screen once the terminal is given back.
std::atomic<int> gHeldStderr{-1}; // the terminal's standard error, while it is held
std::atomic<int> gStderrStore{-1};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal path needs lock-free flags");

void WriteRaw(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
        } else if (n < 0 && errno != EINTR) {
            return; // the terminal is gone
        }
    }
}

void HoldStderr() {
    if (!::isatty(STDERR_FILENO)) {
        return; // sent somewhere else already: it cannot reach the screen
    }
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        return;
    }
    const int store = ::fcntl(fileno(file), F_DUPFD_CLOEXEC, 3);
    std::fclose(file);
    const int held = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (store < 0 || held < 0 || ::dup2(store, STDERR_FILENO) < 0) {
        for (const int fd : {store, held}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return;
    }
    gStderrStore = store;
    gHeldStderr = held;
}

// Puts standard error back on the terminal and writes out what was held.
void ReleaseStderr() {
    const int held = gHeldStderr.exchange(-1);
    const int store = gStderrStore.exchange(-1);
    if (held < 0) {
        return;
    }
    ::dup2(held, STDERR_FILENO);
    ::close(held);
    ::lseek(store, 0, SEEK_SET);
    char buffer[512];
    for (ssize_t n; (n = ::read(store, buffer, sizeof(buffer))) > 0;) {
        WriteRaw(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
    }
    ::close(store);
}

// Gives the terminal back; safe in a signal handler, and only the first call does anything.
void GiveBack() {
    if (!gTakenOver.exchange(false)) {
        return;
    }
    const int savedErrno = errno;
    WriteRaw(STDOUT_FILENO, kGiveBack, sizeof(kGiveBack) - 1);
    // Input still on its way (mouse reports, keys typed at the end) is dropped, so it does not
    // reach the shell.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
    ReleaseStderr();
    errno = savedErrno;
}

void OnEndingSignal(int signal) {
    RemoveTemporaryFiles();
    GiveBack();
    // Blocked while this handler runs: the default action happens as it returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void OnResize(int) {
    const int savedErrno = errno;
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = ::write(gWakeWrite, &byte, 1);
    errno = savedErrno;
}

void InstallHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnEndingSignal;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], &action, &gOldActions[i]);
    }
    struct sigaction resize {};
    sigemptyset(&resize.sa_mask);
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &resize, &gOldResize);
}

void RemoveHandlers() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], &gOldActions[i], nullptr);
    }
    ::sigaction(SIGWINCH, &gOldResize, nullptr);
}

struct termios RawMode(struct termios mode) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                           ICRNL | IXON | IXOFF);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    mode.c_cflag |= CS8;
    // A read returns at once with what is there; waiting is done with poll.
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    return mode;
}

} // namespace

std::unique_ptr<TtyTerminal> TtyTerminal::Open(std::string& error) {
    if (gTakenOver.load()) {
        error = "the terminal is already in use";
        return nullptr;
    }
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        error = "standard input and output are not a terminal";
        return nullptr;
    }
    if (::tcgetattr(STDIN_FILENO, &gSaved) != 0) {
        error = "cannot read the terminal's settings";
        return nullptr;
    }
    if (gWakeRead < 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            error = "cannot make a pipe";
            return nullptr;
        }
        gWakeRead = fds[0];
        gWakeWrite = fds[1];
    }
    static const bool atExitRegistered = std::atexit(GiveBack) == 0;
    (void)atExitRegistered;

    gTakenOver = true;
    InstallHandlers();
    const struct termios raw = RawMode(gSaved);
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        gTakenOver = false;
        RemoveHandlers();
        error = "cannot put the terminal in raw mode";
        return nullptr;
    }
    HoldStderr();
    WriteRaw(STDOUT_FILENO, kTakeOver, sizeof(kTakeOver) - 1);
    return std::unique_ptr<TtyTerminal>(new TtyTerminal());
}

TtyTerminal::~TtyTerminal() {
    Restore();
}

void TtyTerminal::Restore() {
    if (gTakenOver.load()) {
        GiveBack();
        RemoveHandlers();
    }
}

bool TtyTerminal::Size(int& columns, int& rows) const {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

void TtyTerminal::Write(std::string_view bytes) {
    WriteRaw(STDOUT_FILENO, bytes.data(), bytes.size());
}

TtyTerminal::Wake TtyTerminal::Wait(Micros timeout) {
    Wake wake;
    std::array<pollfd, 2> fds{pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{gWakeRead, POLLIN, 0}};
    const Micros wait = timeout > 0 ? timeout : 0;
    const timespec limit{static_cast<time_t>(wait / kMicrosPerSecond),
                         static_cast<long>(wait % kMicrosPerSecond * 1000)};
    if (::ppoll(fds.data(), fds.size(), &limit, nullptr) <= 0) {
        return wake;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        char drain[64];
        while (::read(gWakeRead, drain, sizeof(drain)) > 0) {
        }
        wake.resized = true;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        wake.hangUp = true;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
            if (n > 0) {
                wake.bytes.append(buffer, static_cast<std::size_t>(n));
                if (static_cast<std::size_t>(n) == sizeof(buffer)) {
                    continue;
                }
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno != EAGAIN) {
                wake.hangUp = true;
            }
            break;
        }
    }
    return wake;
}

} // namespace dxv

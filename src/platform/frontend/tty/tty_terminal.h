#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/clock/clock.h"

namespace dxv {

// The terminal on standard input and output, taken over while the program runs: raw mode
// (every byte as typed, Ctrl-C included, no echo), the alternate screen, the terminal's
// cursor hidden, no line wrap, xterm mouse reporting (buttons and every motion, SGR
// coordinates) and bracketed paste off. Standard error, when it is the terminal too, is held back
// meanwhile and shown once the terminal is given back, so no stray message spoils the screen.
//
// It is given back exactly once, whichever way the process ends: Restore (the program's
// end), the destructor, exit(), SIGINT, SIGTERM, SIGHUP, SIGQUIT, and the fatal signals
// SIGSEGV, SIGABRT, SIGBUS and SIGFPE. The signal path only writes a fixed string and resets
// the terminal's modes (both async-signal-safe), then lets the signal take its default
// course, so the process still ends the way the signal says.
class TtyTerminal {
public:
    // nullptr with `error` set when standard input is not a terminal that can be set up.
    static std::unique_ptr<TtyTerminal> Open(std::string& error);
    ~TtyTerminal();
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    void Restore();

    // The terminal's size in cells; false when it cannot be asked.
    bool Size(int& columns, int& rows) const;
    // Writes all of `bytes` (one write(2) unless the terminal takes less).
    void Write(std::string_view bytes);

    // What happened while waiting for input.
    struct Wake {
        std::string bytes;    // what was typed (possibly nothing)
        bool resized = false; // the terminal changed its size
        bool hangUp = false;  // the terminal went away
    };
    // Waits up to `timeout` (0: not at all) for input or a size change and reads what came.
    Wake Wait(Micros timeout);

private:
    TtyTerminal() = default;
};

} // namespace dxv

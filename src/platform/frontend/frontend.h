#pragma once

#include "platform/clock/clock.h"

namespace dxv {

class Machine;

// A frontend shows the machine's state and feeds it input: a window, a terminal, or the
// headless runner. The machine calls it whenever the program reads input or waits; the
// frontend never knows the game.
class Frontend {
public:
    virtual ~Frontend() = default;

    // The program reads the keyboard or the mouse. `idle` means nothing was drawn or waited
    // for since the previous read (a waiting loop), so the frontend may wait a few
    // milliseconds for input before it returns. The frontend may throw ProgramEnd.
    virtual void OnInputRead(Machine& machine, bool idle) = 0;

    // The program waits until `deadline` on the machine clock. Returns at the deadline, or
    // earlier when input arrived; the machine calls again while time is left.
    virtual void WaitUntil(Machine& machine, Micros deadline) = 0;

    // A tune, beep or tone was queued.
    virtual void OnSound(Machine&) {}

    // Whether the speech service may speak here (the headless runner is silent: its
    // utterances go to the log).
    virtual bool CanSpeak() const { return true; }
    // Whether standard output is the frontend's own screen (the terminal).
    virtual bool DrawsOnStandardOutput() const { return false; }

    // The program ended with `status`; the frontend writes what it owes and restores its host.
    // It may throw ProgramEnd to end with another status (what it owed could not be written).
    virtual void Finish(Machine&, int /*status*/) {}
};

} // namespace dxv

#pragma once

#include <memory>
#include <string>

#include "platform/clock/clock.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/script/script_session.h"

namespace dxv {

// The headless runner's settings: the script and its outputs (DXV_INPUT, DXV_SCREEN,
// DXV_LOG), DXV_CLOCK (the virtual clock's start, YYYY-MM-DDTHH:MM:SS), DXV_MOUSE=1 (a mouse
// driver is present) and DXV_FM=1 (the FM sound source is present).
struct HeadlessOptions {
    ScriptOptions script;
    LocalTime clockStart{2000, 1, 1, 9, 0, 0};
    bool mouse = false;
    bool fm = false;
};

// Reads the settings; false with `error` set when one holds a bad value.
bool HeadlessOptionsFromEnvironment(HeadlessOptions& options, std::string& error);

// No window, no terminal, no audio: input comes from the script and time is virtual. It moves
// only while the program waits, and by a fixed 10 ms at every input read, so a waiting loop
// lets time pass and the script's events come in. A run past 24 hours of virtual time ends
// with status 3.
class HeadlessFrontend final : public Frontend {
public:
    static constexpr Micros kPollStep = 10'000;
    static constexpr Micros kTimeLimit = 24LL * 3600 * kMicrosPerSecond;
    static constexpr int kOverTimeStatus = 3;

    // Sets the machine up for a headless run (virtual clock, mouse, FM source) and attaches
    // the frontend; nullptr with `error` set when the script or the log cannot be opened.
    static std::unique_ptr<HeadlessFrontend> Start(Machine& machine, const HeadlessOptions& options,
                                                   std::string& error);

    void OnInputRead(Machine& machine, bool idle) override;
    void WaitUntil(Machine& machine, Micros deadline) override;
    void Finish(Machine& machine, int status) override;
    bool CanSpeak() const override { return false; }

private:
    explicit HeadlessFrontend(std::unique_ptr<ScriptSession> session)
        : session_(std::move(session)) {}
    void CheckTimeLimit(Machine& machine);

    std::unique_ptr<ScriptSession> session_;
};

} // namespace dxv

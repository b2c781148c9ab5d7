#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/clock/clock.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless/input_script.h"

namespace dxv {

// The headless runner's settings, from the environment:
//   DXV_INPUT (input script), DXV_SCREEN (text plane written at the end), DXV_LOG (sounds and
//   commands), DXV_CLOCK (virtual clock start, YYYY-MM-DDTHH:MM:SS), DXV_MOUSE=1 (a mouse
//   driver is present), DXV_FM=1 (the FM sound source is present).
struct HeadlessOptions {
    std::string inputPath;
    std::string screenPath;
    std::string logPath;
    LocalTime clockStart{2000, 1, 1, 9, 0, 0};
    bool mouse = false;
    bool fm = false;
};

// Reads the settings; false with `error` set when one holds a bad value.
bool HeadlessOptionsFromEnvironment(HeadlessOptions& options, std::string& error);

// No window, no terminal, no audio: input comes from the script, time is virtual, and the
// screen is written where the script and DXV_SCREEN ask.
//
// Events are taken one at a time, as a person types: the next one when the program reads the
// keyboard or the mouse, its keyboard buffer is empty, and at least 0.1 s of virtual time has
// passed since the previous one. Every input read lets a fixed 10 ms pass. When the script is
// used up and the program reads input again, the run ends with status 0; a run past 24 hours
// of virtual time ends with status 3.
class HeadlessFrontend final : public Frontend {
public:
    static constexpr Micros kPollStep = 10'000;
    static constexpr Micros kEventSpacing = 100'000;
    static constexpr Micros kTimeLimit = 24LL * 3600 * kMicrosPerSecond;
    static constexpr int kOverTimeStatus = 3;

    // Sets the machine up for a headless run (virtual clock, mouse, FM source) and attaches
    // the frontend; nullptr with `error` set when the script or the log cannot be read.
    static std::unique_ptr<HeadlessFrontend> Start(Machine& machine, const HeadlessOptions& options,
                                                   std::string& error);
    ~HeadlessFrontend() override;

    void OnInputRead(Machine& machine, bool idle) override;
    void WaitUntil(Machine& machine, Micros deadline) override;
    void Finish(Machine& machine, int status) override;

private:
    HeadlessFrontend(HeadlessOptions options, std::deque<ScriptLine> script);
    // Takes the wait and timed-snap lines that are due at the current time.
    void TakeTimedLines(Machine& machine);
    // The time at which the line at the front of the script becomes due, if it is timed.
    bool NextTimedDue(Micros& due) const;
    void Snap(Machine& machine, const std::string& path);
    void CheckTimeLimit(Machine& machine);
    void WriteLogLine(const std::string& line);

    HeadlessOptions options_;
    std::deque<ScriptLine> script_;
    Micros anchor_ = 0; // when the previous script line was taken
    Micros lastEvent_ = -kEventSpacing;
    std::FILE* log_ = nullptr;
};

} // namespace dxv

/*
 * Runs a program on virtual time, with its input taken from a script session. Start opens the
 * session before it touches the machine, so a script or log that cannot be opened leaves the
 * machine as it was. From then on the machine's calls drive the run: input reads and waits move
 * the clock and let the session take its lines, and ProgramEnd is thrown to stop early.
 */
#include "platform/frontend/headless/headless_frontend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/error.h"
#include "platform/machine.h"

namespace dxv {

bool HeadlessOptionsFromEnvironment(HeadlessOptions& options, std::string& error) {
    options.script = ScriptOptionsFromEnvironment();
    const auto setting = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::string() : std::string(value);
    };
    options.mouse = setting("DXV_MOUSE") == "1";
    options.fm = setting("DXV_FM") == "1";
    const std::string clock = setting("DXV_CLOCK");
    // Unset and empty are the same here: both keep the start already in `options`.
    if (!clock.empty() && !ParseLocalTime(clock, options.clockStart)) {
        error = "DXV_CLOCK must be YYYY-MM-DDTHH:MM:SS, not " + clock;
        return false;
    }
    return true;
}

std::unique_ptr<HeadlessFrontend>
HeadlessFrontend::Start(Machine& machine, const HeadlessOptions& options, std::string& error) {
    std::unique_ptr<ScriptSession> session = ScriptSession::Open(options.script, error);
    if (!session) {
        return nullptr;
    }
    std::unique_ptr<HeadlessFrontend> frontend(new HeadlessFrontend(std::move(session)));
    machine.SetClock(MakeVirtualClock(options.clockStart));
    machine.Mouse().SetInstalled(options.mouse);
    machine.SetFmPresent(options.fm);
    frontend->session_->Attach(machine);
    machine.AttachFrontend(frontend.get());
    return frontend;
}

void HeadlessFrontend::CheckTimeLimit(Machine& machine) {
    if (machine.Time().Now() > kTimeLimit) {
        std::fprintf(stderr, "dxv: the headless run passed 24 hours of virtual time\n");
        throw ProgramEnd{kOverTimeStatus};
    }
}

void HeadlessFrontend::OnInputRead(Machine& machine, bool /*idle*/) {
    machine.Time().Advance(kPollStep);
    CheckTimeLimit(machine);
    if (session_->HasScript()) {
        session_->OnInputRead(machine);
    } else if (!machine.Keys().HasKey()) {
        // With no script there is nobody to type: the first read that finds nothing ends it.
        throw ProgramEnd{0};
    }
}

void HeadlessFrontend::WaitUntil(Machine& machine, Micros deadline) {
    for (;;) {
        session_->TakeTimedLines(machine);
        const Micros now = machine.Time().Now();
        if (now >= deadline) {
            break;
        }
        // TakeTimedLines has removed whatever was due, so the step is above zero and the loop
        // moves on. With one line due in 30 ms and a deadline in 100 ms, the steps are 30 and then
        // 70 ms.
        machine.Time().Advance(session_->WakeBy(now, deadline) - now);
        CheckTimeLimit(machine);
    }
}

void HeadlessFrontend::Finish(Machine& machine, int /*status*/) {
    if (!session_->Finish(machine)) {
        throw ProgramEnd{ScriptSession::kOutputFailedStatus};
    }
}

} // namespace dxv

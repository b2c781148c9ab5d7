#include "platform/frontend/headless/headless_frontend.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/error.h"
#include "platform/machine.h"
#include "platform/render/screen_picture.h"
#include "platform/text/text_dump.h"

namespace dxv {

namespace {

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool EndsWithPng(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

} // namespace

bool HeadlessOptionsFromEnvironment(HeadlessOptions& options, std::string& error) {
    options.inputPath = Setting("DXV_INPUT");
    options.screenPath = Setting("DXV_SCREEN");
    options.logPath = Setting("DXV_LOG");
    options.mouse = Setting("DXV_MOUSE") == "1";
    options.fm = Setting("DXV_FM") == "1";
    const std::string clock = Setting("DXV_CLOCK");
    if (!clock.empty() && !ParseLocalTime(clock, options.clockStart)) {
        error = "DXV_CLOCK must be YYYY-MM-DDTHH:MM:SS, not " + clock;
        return false;
    }
    return true;
}

HeadlessFrontend::HeadlessFrontend(HeadlessOptions options, std::deque<ScriptLine> script)
    : options_(std::move(options)), script_(std::move(script)) {}

HeadlessFrontend::~HeadlessFrontend() {
    if (log_ != nullptr) {
        std::fclose(log_);
    }
}

std::unique_ptr<HeadlessFrontend>
HeadlessFrontend::Start(Machine& machine, const HeadlessOptions& options, std::string& error) {
    std::deque<ScriptLine> script;
    if (!options.inputPath.empty()) {
        std::ifstream in(options.inputPath, std::ios::binary);
        if (!in) {
            error = "cannot read the input script " + options.inputPath;
            return nullptr;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            std::vector<ScriptLine> lines = ParseInputScript(text);
            script.assign(lines.begin(), lines.end());
        } catch (const std::runtime_error& e) {
            error = options.inputPath + ": " + e.what();
            return nullptr;
        }
    }
    std::unique_ptr<HeadlessFrontend> frontend(new HeadlessFrontend(options, std::move(script)));
    if (!options.logPath.empty()) {
        frontend->log_ = std::fopen(options.logPath.c_str(), "wb");
        if (frontend->log_ == nullptr) {
            error = "cannot write the log " + options.logPath;
            return nullptr;
        }
    }
    machine.SetClock(MakeVirtualClock(options.clockStart));
    machine.Mouse().SetInstalled(options.mouse);
    machine.SetFmPresent(options.fm);
    HeadlessFrontend* raw = frontend.get();
    machine.SetEventLog([raw](const std::string& line) { raw->WriteLogLine(line); });
    machine.AttachFrontend(raw);
    return frontend;
}

void HeadlessFrontend::WriteLogLine(const std::string& line) {
    if (log_ != nullptr) {
        std::fputs(line.c_str(), log_);
        std::fputc('\n', log_);
        std::fflush(log_);
    }
}

void HeadlessFrontend::Snap(Machine& machine, const std::string& path) {
    const std::string bytes = EndsWithPng(path) ? ScreenPng(machine) : DumpText(machine.Text());
    if (!WriteWhole(path, bytes)) {
        std::fprintf(stderr, "dxv: cannot write %s\n", path.c_str());
    }
}

bool HeadlessFrontend::NextTimedDue(Micros& due) const {
    if (script_.empty()) {
        return false;
    }
    const ScriptLine& line = script_.front();
    if (line.kind == ScriptLine::Kind::Wait ||
        (line.kind == ScriptLine::Kind::Snap && line.timed)) {
        due = anchor_ + line.seconds;
        return true;
    }
    return false;
}

void HeadlessFrontend::TakeTimedLines(Machine& machine) {
    Micros due = 0;
    while (NextTimedDue(due) && machine.Time().Now() >= due) {
        const ScriptLine line = script_.front();
        script_.pop_front();
        if (line.kind == ScriptLine::Kind::Snap) {
            Snap(machine, line.path);
            anchor_ = machine.Time().Now();
        } else {
            anchor_ = due;
        }
    }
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
    TakeTimedLines(machine);
    while (!script_.empty() && script_.front().kind == ScriptLine::Kind::Snap &&
           !script_.front().timed) {
        Snap(machine, script_.front().path);
        script_.pop_front();
        anchor_ = machine.Time().Now();
        TakeTimedLines(machine);
    }
    const Micros now = machine.Time().Now();
    const bool inputPending = machine.Keys().HasKey() || machine.Mouse().ClickPending();
    if (script_.empty()) {
        if (!inputPending) {
            throw ProgramEnd{0};
        }
        return;
    }
    const ScriptLine& line = script_.front();
    const bool isEvent = line.kind == ScriptLine::Kind::Key ||
                         line.kind == ScriptLine::Kind::Help ||
                         line.kind == ScriptLine::Kind::Mouse;
    if (!isEvent || inputPending || now < lastEvent_ + kEventSpacing || now < anchor_) {
        return;
    }
    switch (line.kind) {
    case ScriptLine::Kind::Key:
        machine.Keys().Press(line.key);
        break;
    case ScriptLine::Kind::Help:
        machine.Keys().PressHelp();
        break;
    default:
        machine.Mouse().MoveTo(line.x, line.y);
        machine.Mouse().Click(line.left, line.right);
        break;
    }
    script_.pop_front();
    anchor_ = lastEvent_ = now;
}

void HeadlessFrontend::WaitUntil(Machine& machine, Micros deadline) {
    for (;;) {
        TakeTimedLines(machine);
        const Micros now = machine.Time().Now();
        if (now >= deadline) {
            break;
        }
        Micros due = 0;
        const Micros until = NextTimedDue(due) && due > now ? std::min(due, deadline) : deadline;
        machine.Time().Advance(until - now);
        CheckTimeLimit(machine);
    }
}

void HeadlessFrontend::Finish(Machine& machine, int /*status*/) {
    if (!options_.screenPath.empty()) {
        Snap(machine, options_.screenPath);
    }
}

} // namespace dxv

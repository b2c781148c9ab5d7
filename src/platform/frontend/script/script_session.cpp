/*
 * Plays a queue of input lines into a running machine and writes the text dumps, pictures and log
 * the run yields. Open parses the script into script_, whose front is the next line to take, and
 * Attach then routes the machine's log lines to the open file. TakeTimedLines pops waits and timed
 * snaps; OnInputRead calls it first, then pops untimed snaps and at most one event per call. Due
 * times count from anchor_, so whatever pops a line must also move anchor_ on. A used-up script or
 * a failed snap ends the run by throwing ProgramEnd.
 */
#include "platform/frontend/script/script_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/error.h"
#include "platform/files/host_file.h"
#include "platform/machine.h"
#include "platform/render/screen_picture.h"
#include "platform/speech/line_sink.h"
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

// Whether `path` can be written, found out without leaving a file behind.
bool CanWrite(const std::string& path) {
    // With O_EXCL the open succeeds only if this call created the file, so the unlink below cannot
    // remove one that was there before.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    // The file exists: without O_TRUNC its contents survive the probe, and with O_NONBLOCK a FIFO
    // that has no reader fails at once instead of hanging.
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// Taken by value so that lower-casing changes a copy: "A.PNG" matches, and the file is still
// written under the name given.
bool EndsWithPng(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path.ends_with(".png");
}

// The whole script, read under the game's whole-file bound: a device or a pipe that never
// ends (/dev/zero) is refused once it passes it. False with `error` set when it fails.
bool ReadScript(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the input script " + path;
        return false;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    std::string chunk(kChunk, '\0');
    // The last read usually comes up short and fails, yet gcount() still counts its bytes; without
    // the second test a 100-byte script would read as empty.
    while (in.read(chunk.data(), kChunk) || in.gcount() > 0) {
        // Checked before appending, so text never grows past the limit; a script of exactly that
        // size is accepted.
        if (text.size() + static_cast<std::size_t>(in.gcount()) > kWholeFileLimit) {
            error = "the input script " + path + " is larger than " +
                    std::to_string(kWholeFileLimit >> 20) + " MiB";
            return false;
        }
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        error = "cannot read the input script " + path;
        return false;
    }
    return true;
}

bool IsEvent(const ScriptLine& line) {
    return line.kind == ScriptLine::Kind::Key || line.kind == ScriptLine::Kind::Help ||
           line.kind == ScriptLine::Kind::Mouse;
}

} // namespace

ScriptOptions ScriptOptionsFromEnvironment() {
    return ScriptOptions{Setting("DXV_INPUT"), Setting("DXV_SCREEN"), Setting("DXV_LOG"),
                         Setting("DXV_SPEECH") == "1" || !Setting("DXV_TRANSCRIPT").empty()};
}

std::unique_ptr<ScriptSession> ScriptSession::Open(const ScriptOptions& options,
                                                   std::string& error) {
    std::unique_ptr<ScriptSession> session(new ScriptSession(options));
    if (!options.inputPath.empty()) {
        std::string text;
        if (!ReadScript(options.inputPath, text, error)) {
            return nullptr;
        }
        try {
            const std::vector<ScriptLine> lines = ParseInputScript(text);
            session->script_.assign(lines.begin(), lines.end());
        } catch (const std::runtime_error& e) {
            error = options.inputPath + ": " + e.what();
            return nullptr;
        }
        // Set even when the script holds no lines, so that OnInputRead still ends the run.
        session->hasScript_ = true;
    }
    if (!options.screenPath.empty() && !CanWrite(options.screenPath)) {
        error = "cannot write the screen " + options.screenPath;
        return nullptr;
    }
    if (!options.logPath.empty()) {
        // Opened last because "wb" empties the file: a malformed script or an unwritable screen
        // leaves an earlier log as it was.
        session->log_ = std::fopen(options.logPath.c_str(), "wb");
        if (session->log_ == nullptr) {
            error = "cannot write the log " + options.logPath;
            return nullptr;
        }
    }
    return session;
}

ScriptSession::~ScriptSession() {
    if (log_ != nullptr) {
        std::fclose(log_);
    }
}

// Both callbacks capture this and write to log_, so the session must outlive the last line the
// machine sends.
void ScriptSession::Attach(Machine& machine) {
    if (log_ != nullptr) {
        machine.SetEventLog([this](const std::string& line) { WriteLogLine(line); });
        if (options_.logSpeech) {
            machine.Narration().AddSink(std::make_unique<LineSink>(
                [this](const std::string& line) { WriteLogLine("say " + line); }));
        }
    }
}

void ScriptSession::WriteLogLine(const std::string& line) {
    std::fputs(line.c_str(), log_);
    std::fputc('\n', log_);
    std::fflush(log_);
}

bool ScriptSession::Snap(Machine& machine, const std::string& path) {
    const std::string bytes = EndsWithPng(path) ? ScreenPng(machine) : DumpText(machine.Text());
    if (!WriteWhole(path, bytes)) {
        std::fprintf(stderr, "dxv: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

void ScriptSession::SnapOrEnd(Machine& machine, const std::string& path) {
    if (!Snap(machine, path)) {
        throw ProgramEnd{kOutputFailedStatus};
    }
}

// Writes `due` only when it returns true. With anchor_ at 5,000,000 and "wait 2" in front, due is
// 7,000,000.
bool ScriptSession::NextTimedDue(Micros& due) const {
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

// With now 10 and deadline 50, a line due at 30 gives 30, an overdue one at 4 gives 10 and one at
// 90 gives 50. std::clamp needs now <= deadline, which the caller must ensure.
Micros ScriptSession::WakeBy(Micros now, Micros deadline) const {
    Micros due = 0;
    return NextTimedDue(due) ? std::clamp(due, now, deadline) : deadline;
}

void ScriptSession::TakeTimedLines(Machine& machine) {
    if (!started_) {
        // Times count from the moment the program first touches the script.
        anchor_ = machine.Time().Now();
        // One spacing back, so the first event need not wait 0.1 s.
        lastEvent_ = anchor_ - kEventSpacing;
        started_ = true;
    }
    Micros due = 0;
    while (NextTimedDue(due) && machine.Time().Now() >= due) {
        // Copied, because pop_front destroys the element and the line is still needed after it.
        const ScriptLine line = script_.front();
        script_.pop_front();
        if (line.kind == ScriptLine::Kind::Snap) {
            SnapOrEnd(machine, line.path);
            // Read again after the write, so the time spent writing does not eat into the next
            // line's delay.
            anchor_ = machine.Time().Now();
        } else {
            // The due time, not the current one, so late calls add no drift: two "wait 1" lines
            // from 0 fall due at 1,000,000 and 2,000,000 even if the first is taken at 1,030,000.
            anchor_ = due;
        }
    }
}

void ScriptSession::OnInputRead(Machine& machine) {
    if (!hasScript_) {
        return;
    }
    TakeTimedLines(machine);
    while (!script_.empty() && script_.front().kind == ScriptLine::Kind::Snap &&
           !script_.front().timed) {
        const std::string path = script_.front().path;
        script_.pop_front();
        SnapOrEnd(machine, path);
        anchor_ = machine.Time().Now();
        // The line behind the snap may be timed and already due; taking it here lets an untimed
        // snap after it go in the same read.
        TakeTimedLines(machine);
    }
    const Micros now = machine.Time().Now();
    if (script_.empty()) {
        // The run ends once the program has taken what the script gave it; a click is still
        // owed to a mouse that is there to read it, for as long as a person's click lasts.
        const bool clickOwed = machine.Mouse().Installed() && machine.Mouse().ClickPending() &&
                               now < lastEvent_ + kClickLife;
        // A key left in the buffer holds the run without a time limit, while a click made at
        // 3,000,000 holds it only until 4,000,000.
        if (!machine.Keys().HasKey() && !clickOwed) {
            throw ProgramEnd{0};
        }
        return;
    }
    const ScriptLine& line = script_.front();
    // A wait or timed snap still in front is not due yet, and the events behind it stay put, which
    // keeps the lines in script order.
    if (!IsEvent(line) || machine.Keys().HasKey() || now < lastEvent_ + kEventSpacing ||
        now < anchor_) {
        return;
    }
    switch (line.kind) {
    case ScriptLine::Kind::Key:
        machine.Keys().Press(line.key);
        break;
    case ScriptLine::Kind::Help:
        machine.Keys().PressHelp();
        break;
    // Only Mouse gets here, as IsEvent let no other kind through. The pointer moves first so that
    // the click lands on the line's dot.
    default:
        machine.Mouse().MoveTo(line.x, line.y);
        machine.Mouse().Click(line.left, line.right);
        break;
    }
    // Popped only after the switch, because `line` refers to the front element.
    script_.pop_front();
    anchor_ = lastEvent_ = now;
}

bool ScriptSession::Finish(Machine& machine) {
    return options_.screenPath.empty() || Snap(machine, options_.screenPath);
}

} // namespace dxv

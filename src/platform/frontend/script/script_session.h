#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/clock/clock.h"
#include "platform/frontend/script/input_script.h"

namespace dxv {

class Machine;

// Where a scripted run reads its input and writes what it shows: DXV_INPUT (the input
// script), DXV_SCREEN (the text plane written at the end) and DXV_LOG (one line per sound and
// command). Any of them may be empty. When speech or a transcript is asked for (DXV_SPEECH=1,
// DXV_TRANSCRIPT), the log holds each utterance too, as "say <text>".
struct ScriptOptions {
    std::string inputPath;
    std::string screenPath;
    std::string logPath;
    bool logSpeech = false;
};
ScriptOptions ScriptOptionsFromEnvironment();

// Plays an input script into a machine and writes the run's screens and log, for every
// frontend: the headless runner on its virtual clock, the window and the terminal on the real
// one, so one script replays anywhere.
//
// Events are taken one at a time, as a person types: the next one when the program reads the
// keyboard or the mouse, its keyboard buffer is empty, and at least 0.1 s has passed since the
// previous one. "wait" and timed "snap" lines are due a given time after the previous line
// was taken. When the script is used up and the program reads input again, the run ends.
class ScriptSession {
public:
    static constexpr Micros kEventSpacing = 100'000;
    // How long a scripted click waits for the program to read the mouse once the script is
    // used up; a click the program never reads does not hold the run.
    static constexpr Micros kClickLife = 1'000'000;
    // The exit status of a run whose screen or snap could not be written.
    static constexpr int kOutputFailedStatus = 2;

    // Reads the script, opens the log and makes sure the screen can be written; nullptr with
    // `error` set when one of them fails.
    static std::unique_ptr<ScriptSession> Open(const ScriptOptions& options, std::string& error);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Sends the machine's sound and command lines (and utterances, when asked) to the log.
    void Attach(Machine& machine);
    bool HasScript() const { return hasScript_; }

    // At an input read: takes the lines that are due, presses the next key or moves the mouse
    // when its time has come, and throws ProgramEnd{0} when the script is used up
    // (ProgramEnd{kOutputFailedStatus} when a snap cannot be written).
    void OnInputRead(Machine& machine);
    // During a wait: takes the "wait" and timed "snap" lines due by now.
    void TakeTimedLines(Machine& machine);
    // The time a wait until `deadline` must wake at: the deadline, or earlier when a timed
    // line falls due before it (never before `now`).
    Micros WakeBy(Micros now, Micros deadline) const;
    // Writes DXV_SCREEN; false (with a line on standard error) when it cannot.
    bool Finish(Machine& machine);

private:
    explicit ScriptSession(ScriptOptions options) : options_(std::move(options)) {}
    // When the next timed line falls due; false when the script's front is not timed.
    bool NextTimedDue(Micros& due) const;
    bool Snap(Machine& machine, const std::string& path);
    void SnapOrEnd(Machine& machine, const std::string& path);
    void WriteLogLine(const std::string& line);

    ScriptOptions options_;
    bool hasScript_ = false;
    std::deque<ScriptLine> script_;
    Micros anchor_ = 0; // when the previous script line was taken
    Micros lastEvent_ = -kEventSpacing;
    bool started_ = false;
    std::FILE* log_ = nullptr;
};

} // namespace dxv

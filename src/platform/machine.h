#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock/clock.h"
#include "platform/commands/command_runner.h"
#include "platform/files/dos_files.h"
#include "platform/files/dos_paths.h"
#include "platform/graphics/graphics_plane.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse_device.h"
#include "platform/sound/sound.h"
#include "platform/speech/narrator.h"
#include "platform/text/text_plane.h"

namespace dxv {

class Frontend;

// How much of the screen a clear takes.
enum class ClearMode {
    TextAndGraphics, // the text window and the whole graphics plane
    TextWindow,      // the text window only
    Plain,           // the text window and the graphics window (the whole plane without one)
};

// Options of the line input.
struct LineInputOptions {
    bool questionMark = false; // show "? " after the prompt
    bool masked = false;       // echo "*" for each character typed (a password)
};

// Everything the program needs of the old machine, behind one object: the text and graphics
// planes, palette, keyboard, mouse, clock, beeper, files and command interpreter. The program
// talks to nothing else; the frontend renders this state and feeds input into it.
//
// Every wait and every input read services the event traps (the HELP key, the timer) and lets
// the frontend run, so waiting never spins the CPU and time keeps its pace.
class Machine {
public:
    Machine(std::unique_ptr<Clock> clock, DosPaths paths);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    void AttachFrontend(Frontend* frontend) { frontend_ = frontend; }
    // A frontend may bring its own clock (the headless runner's virtual one) before the
    // program starts.
    void SetClock(std::unique_ptr<Clock> clock);
    Frontend* AttachedFrontend() const { return frontend_; }

    // The parts.
    TextPlane& Text() { return text_; }
    const TextPlane& Text() const { return text_; }
    GraphicsPlane& Graphics() { return graphics_; }
    const GraphicsPlane& Graphics() const { return graphics_; }
    Palette& Colours() { return palette_; }
    const Palette& Colours() const { return palette_; }
    Keyboard& Keys() { return keyboard_; }
    MouseDevice& Mouse() { return mouse_; }
    const MouseDevice& Mouse() const { return mouse_; }
    // The machine clock. The program reads the time of day through LocalTimeOfDay(), so the
    // machine knows when it watches it.
    Clock& Time() { return *clock_; }
    const Clock& Time() const { return *clock_; }
    Sound& Beeper() { return sound_; }
    DosPaths& Paths() { return paths_; }
    DosFiles& Files() { return files_; }
    CommandRunner& Commands() { return commands_; }
    const CommandRunner& Commands() const { return commands_; }
    // What the player hears of the screen: it reads the rows that changed at every input
    // wait, and the program's announcements.
    Narrator& Narration() { return narrator_; }

    // Screen.
    void Clear(ClearMode mode);
    // Any change a frontend would show moves this on.
    std::uint64_t DisplayRevision() const;

    // Keyboard: the non-waiting key read ("" when no key is waiting).
    std::string InKey();
    // Line input at the text position, echoing what is typed; BS rubs out a character,
    // RETURN ends the line (and the line end is printed).
    std::string LineInput(std::string_view prompt, LineInputOptions options = {});
    // The mouse read of the driver (function 3), which lets the frontend deliver input first.
    MouseReading ReadMouse();

    // Time. Waits `seconds` (fractions allowed), servicing events; key presses stay queued.
    void Delay(double seconds);
    // Waits up to `seconds` or until a key is waiting (the key stays in the buffer); true if
    // a key ended the wait.
    bool WaitForKey(double seconds);
    std::string TimeText() const;
    std::string DateText() const;
    LocalTime LocalTimeOfDay() const;
    // When, on the machine clock, a program waiting at input reads may see a change that no
    // input brings: its timer event, the end of a timed key wait, the next second of the time
    // of day while it watches that, or now while it speaks. Until then only input changes
    // what it sees, so a frontend may sleep until then at an idle read (or until input).
    Micros NextChange();

    // The one-second timer event (ON TIMER): the handler runs every `intervalSeconds` while on.
    void SetTimerEvent(double intervalSeconds, std::function<void()> handler);
    void SetTimerTrap(TrapState state);

    // Random numbers: uniform in [0, 1); reseeding with the same number repeats the sequence.
    double Random();
    void Randomize(double seed);

    // Sound. Foreground play returns when the sound has played; background play at once.
    void PlayTune(std::string_view mml);
    void Beep();
    void Tone(double hertz, double ticks);

    // Runs a command line through the command interpreter and waits for it to end. What a
    // music command asks for (DXV_MUSIC) goes to the beeper's music voice, which plays it
    // while the program goes on.
    int RunCommand(std::string_view commandLine);
    // Whether the FM sound source is there (the external music commands can run).
    bool FmPresent() const { return fmPresent_; }
    void SetFmPresent(bool present) { fmPresent_ = present; }

    // One line per sound and command, in the order they started ("tune T120C", "beep",
    // "tone 400 1", "run BGM"); the headless runner writes it to DXV_LOG.
    void SetEventLog(std::function<void(const std::string&)> log) { eventLog_ = std::move(log); }

    // Runs the event handlers that are due; called at every wait step and input read.
    void ServiceEvents();
    // The program drew something since the last input read (so the next read is not idle).
    void NoteActivity() { ++activity_; }

    // The program's end: closes files and tells the frontend. Returns the status the program
    // exits with: `status`, or the frontend's when it could not write what it owed.
    int Shutdown(int status);

private:
    void BeforeInputRead();
    void WaitUntil(Micros deadline);
    void Log(const std::string& line);

    std::unique_ptr<Clock> clock_;
    DosPaths paths_;
    DosFiles files_;
    CommandRunner commands_;
    TextPlane text_;
    GraphicsPlane graphics_;
    Palette palette_;
    Keyboard keyboard_;
    MouseDevice mouse_;
    Sound sound_;
    Narrator narrator_{text_, keyboard_};
    Frontend* frontend_ = nullptr;
    bool fmPresent_ = false;
    std::function<void(const std::string&)> eventLog_;

    std::uint64_t activity_ = 0;
    std::uint64_t activityAtLastRead_ = ~std::uint64_t{0};
    std::uint64_t revisionAtLastRead_ = ~std::uint64_t{0};

    std::function<void()> timerHandler_;
    TrapState timerTrap_ = TrapState::Off;
    Micros timerInterval_ = kMicrosPerSecond;
    Micros timerNext_ = 0;
    bool timerPending_ = false;
    bool inTimerHandler_ = false;
    Micros keyWaitEnd_ = 0;
    mutable Micros timeOfDayRead_ = 0; // when the program last read the time of day
    mutable bool timeOfDayReadOnce_ = false;

    std::uint64_t randomState_ = 0x2545F4914F6CDD1DULL;
};

} // namespace dxv

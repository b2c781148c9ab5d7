#include "platform/machine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/frontend/frontend.h"
#include "platform/sjis.h"

namespace dxv {

namespace {

// The longest line the line input takes, as the old runtime's line buffer.
constexpr std::size_t kLineInputLimit = 255;
// A program that read the time of day this recently still watches it.
constexpr Micros kTimeOfDayWatch = 2 * kMicrosPerSecond;
// A wake for the next second of the time of day lands this long after it, past the rounding
// of the two clocks.
constexpr Micros kNextSecondMargin = 2'000;
constexpr Micros kNoChange = 3'600 * kMicrosPerSecond;

std::string CompactNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

} // namespace

// files_ and commands_ are built from the member paths_, not from the parameter, which has been
// moved from by then. This relies on paths_ being declared before both.
Machine::Machine(std::unique_ptr<Clock> clock, DosPaths paths)
    : clock_(std::move(clock)), paths_(std::move(paths)), files_(paths_), commands_(paths_) {}

Machine::~Machine() = default;

void Machine::SetClock(std::unique_ptr<Clock> clock) {
    // timerNext_ is an absolute time on the clock in use, so a swap after the timer trap is on
    // would leave it measured against the wrong clock.
    clock_ = std::move(clock);
}

void Machine::Clear(ClearMode mode) {
    text_.ClearWindow();
    if (mode == ClearMode::TextAndGraphics) {
        graphics_.ClearAll();
    } else if (mode == ClearMode::Plain) {
        graphics_.ClearWindow();
    }
    NoteActivity();
}

std::uint64_t Machine::DisplayRevision() const {
    return text_.Revision() + graphics_.Revision() + palette_.Revision() + mouse_.Revision();
}

void Machine::ServiceEvents() {
    keyboard_.ServiceHelp();
    if (timerTrap_ == TrapState::Off || !timerHandler_) {
        return;
    }
    const Micros now = clock_->Now();
    if (now >= timerNext_) {
        // The next interval counts from when this one was due, not from when it was noticed.
        timerPending_ = true;
        // With an interval of 1 s, an event due at 10 s and noticed at 13.5 s moves the next one
        // to 11 s. If the trap is held or the handler is busy, the step below adds 3 s more,
        // giving 14 s, the first due time after now.
        timerNext_ += timerInterval_;
        if (timerTrap_ != TrapState::On || inTimerHandler_) {
            // Held or busy: the intervals that pass meanwhile make one pending event.
            timerNext_ += (now - timerNext_ + timerInterval_) / timerInterval_ * timerInterval_;
        }
    }
    if (timerPending_ && timerTrap_ == TrapState::On && !inTimerHandler_) {
        timerPending_ = false;
        // The handler may wait or read input, which leads back here; the flag stops it from being
        // started inside itself. Reset clears the flag even when the handler throws.
        inTimerHandler_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{inTimerHandler_};
        timerHandler_();
    }
}

void Machine::SetTimerEvent(double intervalSeconds, std::function<void()> handler) {
    // At least one microsecond, because ServiceEvents divides by the interval.
    timerInterval_ = std::max<Micros>(1, SecondsToMicros(intervalSeconds));
    timerHandler_ = std::move(handler);
}

void Machine::SetTimerTrap(TrapState state) {
    // Leaving Off starts a full new interval and forgets any old event. Going from Held to On
    // keeps both, so an event remembered while held runs at the next service.
    if (timerTrap_ == TrapState::Off && state != TrapState::Off) {
        timerNext_ = clock_->Now() + timerInterval_;
        timerPending_ = false;
    }
    timerTrap_ = state;
}

void Machine::BeforeInputRead() {
    const bool idle = activity_ == activityAtLastRead_ && DisplayRevision() == revisionAtLastRead_;
    ServiceEvents();
    narrator_.OnInputWait();
    if (frontend_ != nullptr) {
        frontend_->OnInputRead(*this, idle);
    }
    ServiceEvents();
    activityAtLastRead_ = activity_;
    revisionAtLastRead_ = DisplayRevision();
}

std::string Machine::InKey() {
    BeforeInputRead();
    return keyboard_.Take();
}

MouseReading Machine::ReadMouse() {
    BeforeInputRead();
    // The clock is read again after the frontend ran, so the age of a tap is measured at the
    // moment of the read.
    return mouse_.Read(clock_->Now());
}

std::string Machine::LineInput(std::string_view prompt, LineInputOptions options) {
    text_.Print(prompt);
    if (options.questionMark) {
        text_.Print("? ");
    }
    // Where each typed character was echoed, so BS can rub it out: its row as it was then
    // (the window may have scrolled since), column and width.
    struct Echo {
        int row;
        std::uint64_t scrolls;
        int column;
        int width;
        std::string text;
    };
    std::vector<Echo> echoes;
    std::string line;
    text_.SetCursorVisible(true);
    for (;;) {
        const std::string key = InKey();
        if (key.empty()) {
            continue;
        }
        if (key == keys::kReturn) {
            break;
        }
        if (key == keys::kBackspace) {
            if (!echoes.empty()) {
                const Echo echo = echoes.back();
                echoes.pop_back();
                line.resize(line.size() - echo.text.size());
                const auto scrolledBy = static_cast<int>(text_.ScrollCount() - echo.scrolls);
                const int row = std::max(echo.row - scrolledBy, text_.WindowTop());
                text_.Locate(row, echo.column);
                if (echo.row - scrolledBy >= text_.WindowTop()) {
                    text_.Print(std::string(static_cast<std::size_t>(echo.width), ' '));
                    text_.Locate(row, echo.column);
                }
                narrator_.Typed(row, options.masked ? "*" : echo.text, true);
            }
            continue;
        }
        const auto first = static_cast<unsigned char>(key[0]);
        if (first < 0x20 || first == 0x7F || line.size() + key.size() > kLineInputLimit) {
            continue;
        }
        const int width = key.size() == 2 && !options.masked ? 2 : 1;
        // Start the next line first where the echo would wrap, so the noted place is where
        // the character lands.
        if (text_.WrapPending() || text_.Column() + width - 1 > TextPlane::kColumns) {
            text_.NewLine();
        }
        echoes.push_back(Echo{text_.Row(), text_.ScrollCount(), text_.Column(), width, key});
        line += key;
        text_.Print(options.masked ? std::string("*") : key);
        narrator_.Typed(text_.Row(), options.masked ? "*" : key, false);
    }
    text_.SetCursorVisible(false);
    text_.NewLine();
    NoteActivity();
    return line;
}

void Machine::WaitUntil(Micros deadline) {
    ServiceEvents();
    while (clock_->Now() < deadline) {
        // A wait wakes for every timer interval that falls inside it.
        Micros wake = deadline;
        // Only a due time still ahead may shorten the wait; a past one would give a wake time
        // behind the clock.
        if (timerTrap_ == TrapState::On && timerHandler_ && timerNext_ > clock_->Now()) {
            wake = std::min(wake, timerNext_);
        }
        if (frontend_ != nullptr) {
            frontend_->WaitUntil(*this, wake);
        } else {
            clock_->Advance(wake - clock_->Now());
        }
        ServiceEvents();
    }
}

void Machine::Delay(double seconds) {
    WaitUntil(clock_->Now() + SecondsToMicros(std::max(0.0, seconds)));
    NoteActivity();
}

bool Machine::WaitForKey(double seconds) {
    // A slice short enough that a key ends the wait promptly on every frontend.
    constexpr Micros kSlice = 50'000;
    const Micros deadline = clock_->Now() + SecondsToMicros(std::max(0.0, seconds));
    keyWaitEnd_ = deadline;
    for (;;) {
        BeforeInputRead();
        if (keyboard_.HasKey()) {
            return true;
        }
        const Micros now = clock_->Now();
        if (now >= deadline) {
            return false;
        }
        WaitUntil(std::min(deadline, now + kSlice));
    }
}

std::string Machine::TimeText() const {
    return TimeString(LocalTimeOfDay());
}

std::string Machine::DateText() const {
    return DateString(LocalTimeOfDay());
}

LocalTime Machine::LocalTimeOfDay() const {
    timeOfDayRead_ = clock_->Now();
    timeOfDayReadOnce_ = true;
    return clock_->Local();
}

Micros Machine::NextChange() {
    const Micros now = clock_->Now();
    if (narrator_.Speaking()) {
        return now;
    }
    Micros next = now + kNoChange;
    if (timerTrap_ == TrapState::On && timerHandler_) {
        next = std::min(next, std::max(now, timerNext_));
    }
    if (keyWaitEnd_ > now) {
        next = std::min(next, keyWaitEnd_);
    }
    if (timeOfDayReadOnce_ && now - timeOfDayRead_ <= kTimeOfDayWatch) {
        next = std::min(next, now + clock_->UntilNextSecond() + kNextSecondMargin);
    }
    return next;
}

double Machine::Random() {
    // xorshift64*, the top 53 bits as the fraction.
    randomState_ ^= randomState_ >> 12;
    randomState_ ^= randomState_ << 25;
    randomState_ ^= randomState_ >> 27;
    // Only the output is multiplied; the state stays a plain xorshift, which would remain at zero
    // for good if it ever got there. Randomize therefore replaces zero by 1.
    const std::uint64_t bits = randomState_ * 0x2545F4914F6CDD1DULL;
    // The factor is 2 to the power -53, so the largest result is just below 1.
    return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);
}

void Machine::Randomize(double seed) {
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(seed));
    // The whole bit pattern is the seed, so fractions count: 1.0 and 1.5 start different
    // sequences.
    std::memcpy(&bits, &seed, sizeof(bits));
    randomState_ = SplitMix(bits);
    if (randomState_ == 0) {
        randomState_ = 1;
    }
}

void Machine::Log(const std::string& line) {
    if (eventLog_) {
        eventLog_(line);
    }
}

void Machine::PlayTune(std::string_view mml) {
    const Micros end = sound_.PlayTune(mml, clock_->Now());
    Log("tune " + std::string(mml));
    // The frontend hears of the sound before the wait, so it can play while the program stands
    // still.
    if (frontend_ != nullptr) {
        frontend_->OnSound(*this);
    }
    if (!sound_.Background()) {
        WaitUntil(end);
    }
}

void Machine::Beep() {
    const Micros end = sound_.Beep(clock_->Now());
    Log("beep");
    if (frontend_ != nullptr) {
        frontend_->OnSound(*this);
    }
    // Unlike PlayTune and Tone, a beep is waited for even in background mode.
    WaitUntil(end);
}

void Machine::Tone(double hertz, double ticks) {
    const Micros end = sound_.Tone(hertz, ticks, clock_->Now());
    Log("tone " + CompactNumber(hertz) + " " + CompactNumber(ticks));
    if (frontend_ != nullptr) {
        frontend_->OnSound(*this);
    }
    if (!sound_.Background()) {
        WaitUntil(end);
    }
}

int Machine::RunCommand(std::string_view commandLine) {
    Log("run " + std::string(commandLine));
    std::string musicRequest;
    const int status = commands_.Run(commandLine, graphics_, palette_, &musicRequest);
    // The command leaves its music request in the string; the frontend is told only when the music
    // player accepts it.
    if (sound_.Music().Take(musicRequest) && frontend_ != nullptr) {
        frontend_->OnSound(*this);
    }
    NoteActivity();
    return status;
}

int Machine::Shutdown(int status) {
    // The end writes every file still open, as END does. One that cannot be written keeps what
    // stood under its name; the run then fails rather than ending in a crash.
    try {
        files_.CloseAll();
    } catch (const BasicError& error) {
        std::fprintf(stderr, "dxv: a file open at the end could not be written (error %d)\n",
                     error.code());
        // A failure status the program already chose is kept; only 0 becomes 1.
        status = status != 0 ? status : 1;
    }
    if (frontend_ != nullptr) {
        try {
            // Finish sees the status after the file check, and a ProgramEnd it throws replaces
            // that status.
            frontend_->Finish(*this, status);
        } catch (const ProgramEnd& end) {
            return end.status;
        }
    }
    return status;
}

} // namespace dxv

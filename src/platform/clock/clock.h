#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dxv {

// Microseconds on the machine's monotonic clock.
using Micros = std::int64_t;
inline constexpr Micros kMicrosPerSecond = 1'000'000;
inline Micros SecondsToMicros(double seconds) {
    return static_cast<Micros>(seconds * static_cast<double>(kMicrosPerSecond) + 0.5);
}

// A local date and time of day.
struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The machine's one clock: monotonic time for waits and the local time of day. A real clock
// follows the host; a virtual one starts at a fixed moment and moves only when told to.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros Now() const = 0;
    virtual LocalTime Local() const = 0;
    // How long until Local() shows the next second.
    virtual Micros UntilNextSecond() const = 0;
    // Lets `amount` pass: a virtual clock jumps, a real one sleeps.
    virtual void Advance(Micros amount) = 0;
    virtual bool IsVirtual() const = 0;
};

std::unique_ptr<Clock> MakeRealClock();
// A virtual clock starting at `start` local time.
std::unique_ptr<Clock> MakeVirtualClock(const LocalTime& start);
// Parses "YYYY-MM-DDTHH:MM:SS"; false when the text is not such a moment.
bool ParseLocalTime(const std::string& text, LocalTime& out);

// "HH:MM:SS" and "MM-DD-YYYY", as the old machine's time and date strings.
std::string TimeString(const LocalTime& t);
std::string DateString(const LocalTime& t);

} // namespace dxv

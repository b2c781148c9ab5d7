/*
 * Supplies two clocks behind one interface: one reads the host's clocks, the other counts
 * microseconds in memory from a given start. Calendar values pass through std::tm, whose years
 * count from 1900 and months from 0. ParseLocalTime checks a text field by field, so a moment it
 * accepts can start the virtual clock.
 */
#include "platform/clock/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace dxv {

namespace {

LocalTime FromTm(const std::tm& tm) {
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

class RealClock final : public Clock {
public:
    Micros Now() const override {
        // The steady clock does not jump when the host's time is set, so differences between two
        // readings are never negative.
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    LocalTime Local() const override {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return FromTm(tm);
    }
    Micros UntilNextSecond() const override {
        // Second boundaries belong to wall time, hence the system clock here. A reading of
        // 12,250,000 leaves 750,000; exactly on a boundary the answer is a full second, not 0.
        const Micros wall = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        return kMicrosPerSecond - wall % kMicrosPerSecond;
    }
    void Advance(Micros amount) override {
        if (amount > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(amount));
        }
    }
    bool IsVirtual() const override { return false; }
};

// Virtual time: whole seconds of the start moment plus what has been let pass. The calendar
// arithmetic goes through timegm so month and year ends roll over correctly.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(const LocalTime& start) {
        std::tm tm{};
        tm.tm_year = start.year - 1900;
        tm.tm_mon = start.month - 1;
        tm.tm_mday = start.day;
        tm.tm_hour = start.hour;
        tm.tm_min = start.minute;
        tm.tm_sec = start.second;
        // timegm reads the fields as UTC and Local turns them back with gmtime_r, so the host's
        // time zone and daylight saving never shift the virtual time.
        start_ = timegm(&tm);
    }
    Micros Now() const override { return now_; }
    LocalTime Local() const override {
        std::time_t t = start_ + static_cast<std::time_t>(now_ / kMicrosPerSecond);
        std::tm tm{};
        gmtime_r(&t, &tm);
        return FromTm(tm);
    }
    Micros UntilNextSecond() const override { return kMicrosPerSecond - now_ % kMicrosPerSecond; }
    void Advance(Micros amount) override {
        // Zero and negative amounts are ignored, so virtual time cannot run backwards.
        if (amount > 0) {
            now_ += amount;
        }
    }
    bool IsVirtual() const override { return true; }

private:
    std::time_t start_ = 0;
    Micros now_ = 0;
};

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, 2100 is not. The month must be 1 to 12, since it indexes the table;
    // ParseLocalTime tests it first in the same condition.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

std::unique_ptr<Clock> MakeRealClock() {
    return std::make_unique<RealClock>();
}

std::unique_ptr<Clock> MakeVirtualClock(const LocalTime& start) {
    return std::make_unique<VirtualClock>(start);
}

bool ParseLocalTime(const std::string& text, LocalTime& out) {
    LocalTime t;
    char tail = 0;
    // The final %c catches trailing text: a proper moment converts six fields, and one more
    // character makes seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &tail) != 6) {
        return false;
    }
    if (t.year < 1980 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
        t.hour < 0 || t.minute < 0 || t.second < 0) {
        return false;
    }
    // Written only on success, so a refused text leaves the caller's value alone.
    out = t;
    return true;
}

std::string TimeString(const LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                  t.second % 100);
    return text;
}

std::string DateString(const LocalTime& t) {
    char text[16];
    // The remainders hold the widths: year 12345 would print as 2345.
    std::snprintf(text, sizeof(text), "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return text;
}

} // namespace dxv

#pragma once

#include <algorithm>

#include "platform/clock/clock.h"

namespace dxv {

// How long a frontend may wait for input at an idle read (a read with nothing drawn or waited
// for since the previous one): 10 ms at first and twice as long at each further idle read, up
// to 100 ms; input, or a read that is not idle, starts again from nothing. Input ends a wait at
// once, so only a loop that watches the clock without waiting sees the longer steps (a
// countdown's second shows at most a tenth of a second late), and a program waiting for a key
// wakes its host about ten times a second: each wake costs more than the work it does.
class IdleBackoff {
public:
    static constexpr Micros kStep = 10'000;
    static constexpr Micros kLimit = 100'000;

    Micros Next(bool idle) {
        wait_ = idle ? std::clamp(wait_ * 2, kStep, kLimit) : 0;
        return wait_;
    }
    void Reset() { wait_ = 0; }

private:
    Micros wait_ = 0;
};

} // namespace dxv

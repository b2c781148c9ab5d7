#pragma once

#include <algorithm>

#include "platform/clock/clock.h"

namespace dxv {

// How long a frontend may wait for input at an idle read (a read with nothing drawn or waited
// for since the previous one): 10 ms at first and 10 ms more at each further idle read, up to
// 50 ms; input, or a read that is not idle, starts again from nothing. Input ends a wait at
// once, so only a loop that watches the clock without waiting sees the longer steps, and a
// program waiting for a key wakes its host a few dozen times a second at most.
class IdleBackoff {
public:
    static constexpr Micros kStep = 10'000;
    static constexpr Micros kLimit = 50'000;

    Micros Next(bool idle) {
        wait_ = idle ? std::min(wait_ + kStep, kLimit) : 0;
        return wait_;
    }
    void Reset() { wait_ = 0; }

private:
    Micros wait_ = 0;
};

} // namespace dxv

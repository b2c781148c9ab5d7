/*
 * Decides when the next frame is due by comparing the machine's display revision and two
 * clock-derived blink phases with what Shown last recorded. Wanted makes that comparison, and Wait
 * turns it into a time to sleep. After drawing, the frontend must pass Shown the options it drew
 * with, since later answers build on them.
 */
#include "platform/frontend/frame_schedule.h"

#include <algorithm>

#include "platform/machine.h"

namespace dxv {

namespace {

// On during even half periods: with 500'000, times 0 to 499'999 give true and 500'000 to 999'999
// false.
bool Phase(Micros now, Micros halfPeriod) {
    return (now / halfPeriod) % 2 == 0;
}

bool ScreenBlinks(const TextPlane& text) {
    for (int row = 1; row <= TextPlane::kRows; ++row) {
        for (int column = 1; column <= TextPlane::kColumns; ++column) {
            if ((text.AttributeAt(row, column) & colour::kBlink) != 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool FrameSchedule::Wanted(const Machine& machine, Micros now) {
    if (!shownValid_ || overlayChanged_ || machine.DisplayRevision() != shownRevision_) {
        return true;
    }
    const TextPlane& text = machine.Text();
    if (Phase(now, kCursorHalfPeriod) != shownCursor_ && text.CursorVisible()) {
        return true;
    }
    if (Phase(now, kBlinkHalfPeriod) != shownBlink_) {
        if (ScreenBlinks(text)) {
            return true;
        }
        // Storing the phase spares another scan of the cells until the next change, and keeps
        // OnlyCursorBlinks able to match.
        shownBlink_ = !shownBlink_; // nothing blinks: the new phase looks the same
    }
    return false;
}

Micros FrameSchedule::Wait(const Machine& machine, Micros now) {
    if (Wanted(machine, now)) {
        // Zero when the interval has already passed, so the wait is not negative.
        return std::max<Micros>(0, lastPresent_ + frameInterval_ - now);
    }
    Micros wait = kNoFrameDue;
    if (machine.Text().CursorVisible()) {
        wait = kCursorHalfPeriod - now % kCursorHalfPeriod;
    }
    // The blink boundary counts even if nothing blinks. At 600'000 the cursor flips in 200'001 and
    // the blink in 400'000, so the wait is 200'001.
    return std::min(wait, kBlinkHalfPeriod - now % kBlinkHalfPeriod);
}

CompositeOptions FrameSchedule::PhasesAt(Micros now) {
    return CompositeOptions{Phase(now, kBlinkHalfPeriod), Phase(now, kCursorHalfPeriod)};
}

void FrameSchedule::Shown(const Machine& machine, Micros now, const CompositeOptions& options) {
    shownValid_ = true;
    overlayChanged_ = false;
    shownRevision_ = machine.DisplayRevision();
    shownBlink_ = options.blinkVisible;
    shownCursor_ = options.textCursorVisible;
    shownCursorPlace_ = PlaceOf(machine.Text());
    lastPresent_ = now;
}

FrameSchedule::CursorPlace FrameSchedule::PlaceOf(const TextPlane& text) {
    return CursorPlace{text.Row(), text.Column(), text.CursorFirstLine(), text.CursorLastLine()};
}

bool FrameSchedule::OnlyCursorBlinks(const Machine& machine,
                                     const CompositeOptions& options) const {
    const TextPlane& text = machine.Text();
    // A blink phase that changed too rules this out, because other cells may then differ.
    return shownValid_ && !overlayChanged_ && machine.DisplayRevision() == shownRevision_ &&
           options.blinkVisible == shownBlink_ && options.textCursorVisible != shownCursor_ &&
           text.CursorVisible() && PlaceOf(text) == shownCursorPlace_;
}

} // namespace dxv

#pragma once

#include <cstdint>

#include "platform/clock/clock.h"
#include "platform/render/composite.h"

namespace dxv {

class Machine;

// When a frontend that shows the composite picture draws its next frame: when the machine's
// display changed, when blinking text or the visible text cursor changes phase, or when the
// frontend's own overlay changed; at most once a frame interval. Between changes it names
// the next phase change as the time to wake, so a still screen costs nothing.
class FrameSchedule {
public:
    static constexpr Micros kBlinkHalfPeriod = 500'000;  // blinking text: about 1 Hz
    static constexpr Micros kCursorHalfPeriod = 266'667; // the text cursor: 16 frames on, 16 off

    void SetFrameInterval(Micros interval) { frameInterval_ = interval; }
    // What is shown must be drawn again whole (a new layout, an exposed window).
    void Invalidate() { shownValid_ = false; }
    // The frontend's overlay (a composition) changed.
    void OverlayChanged() { overlayChanged_ = true; }

    // Whether the screen shows something other than what it would show now.
    bool Wanted(const Machine& machine, Micros now);
    // How long until a frame is to be drawn.
    Micros Wait(const Machine& machine, Micros now);
    // Whether a frame is due now.
    bool Due(const Machine& machine, Micros now) {
        return Wanted(machine, now) && now >= lastPresent_ + frameInterval_;
    }
    // The phases a frame drawn at `now` shows.
    static CompositeOptions PhasesAt(Micros now);
    // A frame drawn at `now` with `options` is on the screen.
    void Shown(const Machine& machine, Micros now, const CompositeOptions& options);
    // Whether a frame with `options` differs from the one shown only by a blink of the text
    // cursor, which stands where it stood: its cell can be inverted again rather than the
    // picture made anew (the picture's making is most of what an idle prompt costs).
    bool OnlyCursorBlinks(const Machine& machine, const CompositeOptions& options) const;

private:
    struct CursorPlace {
        int row = 0;
        int column = 0;
        int firstLine = 0;
        int lastLine = 0;
        bool operator==(const CursorPlace&) const = default;
    };
    static CursorPlace PlaceOf(const TextPlane& text);

    static constexpr Micros kNoFrameDue = 3'600 * kMicrosPerSecond;

    Micros frameInterval_ = kMicrosPerSecond / 60;
    bool shownValid_ = false;
    bool overlayChanged_ = false;
    std::uint64_t shownRevision_ = 0;
    bool shownBlink_ = true;
    bool shownCursor_ = true;
    CursorPlace shownCursorPlace_;
    Micros lastPresent_ = 0;
};

} // namespace dxv

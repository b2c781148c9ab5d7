#pragma once

#include <cstdint>

#include "platform/clock/clock.h"

namespace dxv {

// What a mouse read reports: position in dots of the 640 x 400 plane and both buttons.
struct MouseReading {
    int x = 0;
    int y = 0;
    bool left = false;
    bool right = false;
};

enum class MouseButton { Left, Right };

// The mouse driver: present or not, the pointer position held inside its range, the buttons,
// and the software text pointer (the cell under the pointer drawn with changed colours:
// attribute = (attribute AND screen mask) XOR pointer mask, using the high bytes).
//
// It counts as the old driver did: the pointer moves by the mouse's motion and stays inside
// the range, and a read reports the buttons as they are at that moment, so a click the
// program was not reading for (during an animation or a wait) is not seen. Only a quick tap,
// down and up again since the previous read and pressed no longer than kTapWindow before this
// one, reads as down once: a tap between two polls of a waiting loop is never lost.
//
// A frontend whose real pointer the program can follow (the window, which warps it to each
// placement) reports motion with MoveBy. One whose pointer cannot be moved (a terminal's, a
// page's) reports the pointer's place with MoveTo at every report, motion or button: the
// program's pointer is then always where the player's is, held inside the range, and a
// placement by the program holds only until the next report, so a click chooses what is under
// the pointer the player sees. Such a frontend reports a press with PressAt: a press at a place
// the program has not seen the pointer at (the player's pointer rested there while the program
// placed its own elsewhere, or came there in the same moment) is read first as the pointer
// there with the button up, and as the click at the read after, as a mouse that moved there
// and then clicked would be.
class MouseDevice {
public:
    static constexpr Micros kTapWindow = 100'000;

    explicit MouseDevice(bool present = false) : present_(present) {}

    bool Installed() const { return present_; }
    void SetInstalled(bool present) { present_ = present; }

    // Driver functions. Each one counts as a driver call.
    void Reset();
    void ShowPointer();
    void HidePointer();
    // The reading at `now` on the machine clock.
    MouseReading Read(Micros now);
    void SetPosition(int x, int y);
    void SetRangeX(int left, int right);
    void SetRangeY(int top, int bottom);
    void SetTextPointer(std::uint16_t screenMask, std::uint16_t pointerMask);

    // Frontend side. A real mouse moves by (dx, dy) dots; a button goes down at `when` on the
    // machine clock, and up again.
    void MoveBy(int dx, int dy);
    void Press(MouseButton button, Micros when);
    void Release(MouseButton button);
    // The pointer is at (x, y), held inside the range: the input script's mouse, a pointer the
    // frontend cannot move at each of its reports, or the window's whose place was not known
    // before.
    void MoveTo(int x, int y);
    // A press of a pointer the frontend cannot move, at (x, y): the pointer goes there, and the
    // press counts from the read after one that sees it there.
    void PressAt(int x, int y, MouseButton button, Micros when);
    // The input script's click: down for the next driver read only, however long after.
    void Click(bool left, bool right);

    // A click or a tap waits for the next read.
    bool ClickPending() const;
    // Moves on each time the program places the pointer (a reset or a position set), so a
    // frontend can bring the real pointer to the same place.
    std::uint64_t Placements() const { return placements_; }
    bool PointerShown() const { return shown_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    std::uint16_t ScreenMask() const { return screenMask_; }
    std::uint16_t PointerMask() const { return pointerMask_; }
    long DriverCalls() const { return driverCalls_; }
    std::uint64_t Revision() const { return revision_; }

private:
    struct Button {
        bool down = false;
        bool pressedSinceRead = false;
        bool tapped = false;     // went down and up again since the previous read
        bool clicked = false;    // the script's click
        bool waitsARead = false; // pressed where the program had not seen the pointer
        Micros pressedAt = 0;

        bool Read(Micros now);
    };

    void Clamp();
    Button& Of(MouseButton button) { return button == MouseButton::Left ? left_ : right_; }

    bool present_;
    int x_ = 320;
    int y_ = 200;
    // Where the program last saw the pointer: at its last read or placement.
    int seenX_ = 320;
    int seenY_ = 200;
    int rangeLeft_ = 0;
    int rangeRight_ = 639;
    int rangeTop_ = 0;
    int rangeBottom_ = 399;
    Button left_;
    Button right_;
    bool shown_ = false;
    std::uint16_t screenMask_ = 0x77FF;
    std::uint16_t pointerMask_ = 0x7700;
    long driverCalls_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t placements_ = 0;
};

} // namespace dxv

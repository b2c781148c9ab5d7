/*
 * Turns the frontend's motion and button reports into the readings the program polls. Presses,
 * taps and script clicks leave marks on a button that later reads use up, while the last seen
 * position, set by reads and placements, decides whether a press from PressAt must wait one read.
 */
#include "platform/input/mouse_device.h"

#include <algorithm>

namespace dxv {

bool MouseDevice::Button::Read(Micros now) {
    if (waitsARead) {
        // The other marks stay, so a press already released can still be reported by the next
        // read, if that falls within the tap window.
        waitsARead = false;
        return false;
    }
    // A tap pressed at 1,000,000 still reads as down at 1,100,000, but not later; its mark is
    // cleared either way.
    const bool reading = down || clicked || (tapped && now - pressedAt <= kTapWindow);
    pressedSinceRead = false;
    tapped = false;
    clicked = false;
    return reading;
}

void MouseDevice::Clamp() {
    x_ = std::clamp(x_, rangeLeft_, rangeRight_);
    y_ = std::clamp(y_, rangeTop_, rangeBottom_);
}

void MouseDevice::Reset() {
    ++driverCalls_;
    shown_ = false;
    rangeLeft_ = 0;
    rangeRight_ = 639;
    rangeTop_ = 0;
    rangeBottom_ = 399;
    x_ = 320;
    y_ = 200;
    seenX_ = x_;
    seenY_ = y_;
    ++placements_;
    ++revision_;
}

void MouseDevice::ShowPointer() {
    ++driverCalls_;
    shown_ = true;
    ++revision_;
}

void MouseDevice::HidePointer() {
    ++driverCalls_;
    shown_ = false;
    ++revision_;
}

MouseReading MouseDevice::Read(Micros now) {
    ++driverCalls_;
    const bool left = left_.Read(now);
    const bool right = right_.Read(now);
    seenX_ = x_;
    seenY_ = y_;
    return MouseReading{x_, y_, left, right};
}

void MouseDevice::SetPosition(int x, int y) {
    ++driverCalls_;
    x_ = x;
    y_ = y;
    Clamp();
    seenX_ = x_;
    seenY_ = y_;
    ++placements_;
    ++revision_;
}

void MouseDevice::SetRangeX(int left, int right) {
    ++driverCalls_;
    // Ordering the limits first keeps low <= high, which std::clamp needs in Clamp: (700, 100)
    // becomes 100 to 639.
    rangeLeft_ = std::clamp(std::min(left, right), 0, 639);
    rangeRight_ = std::clamp(std::max(left, right), 0, 639);
    Clamp();
    ++revision_;
}

void MouseDevice::SetRangeY(int top, int bottom) {
    ++driverCalls_;
    rangeTop_ = std::clamp(std::min(top, bottom), 0, 399);
    rangeBottom_ = std::clamp(std::max(top, bottom), 0, 399);
    Clamp();
    ++revision_;
}

void MouseDevice::SetTextPointer(std::uint16_t screenMask, std::uint16_t pointerMask) {
    ++driverCalls_;
    screenMask_ = screenMask;
    pointerMask_ = pointerMask;
    ++revision_;
}

void MouseDevice::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
    Clamp();
    ++revision_;
}

void MouseDevice::MoveBy(int dx, int dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    x_ += dx;
    y_ += dy;
    Clamp();
    ++revision_;
}

void MouseDevice::Press(MouseButton button, Micros when) {
    Button& state = Of(button);
    state.down = true;
    state.pressedSinceRead = true;
    state.pressedAt = when;
}

void MouseDevice::PressAt(int x, int y, MouseButton button, Micros when) {
    MoveTo(x, y);
    Press(button, when);
    // Compared after MoveTo has clamped, so a press beyond the range needs no wait if the pointer
    // was last seen at that edge.
    Of(button).waitsARead = x_ != seenX_ || y_ != seenY_;
}

void MouseDevice::Release(MouseButton button) {
    Button& state = Of(button);
    // Worked out before down is cleared. A read that reported the held button has reset
    // pressedSinceRead, so its release adds no second click.
    state.tapped = state.tapped || (state.down && state.pressedSinceRead);
    state.down = false;
}

void MouseDevice::Click(bool left, bool right) {
    left_.clicked = left_.clicked || left;
    right_.clicked = right_.clicked || right;
}

bool MouseDevice::ClickPending() const {
    return left_.clicked || right_.clicked || left_.tapped || right_.tapped || left_.waitsARead ||
           right_.waitsARead;
}

} // namespace dxv

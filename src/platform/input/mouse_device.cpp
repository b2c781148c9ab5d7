#include "platform/input/mouse_device.h"

#include <algorithm>

namespace dxv {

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

MouseReading MouseDevice::Read() {
    ++driverCalls_;
    MouseReading reading{x_, y_, left_ || clickLeft_, right_ || clickRight_};
    clickLeft_ = false;
    clickRight_ = false;
    return reading;
}

void MouseDevice::SetPosition(int x, int y) {
    ++driverCalls_;
    x_ = x;
    y_ = y;
    Clamp();
    ++revision_;
}

void MouseDevice::SetRangeX(int left, int right) {
    ++driverCalls_;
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

void MouseDevice::SetButtons(bool left, bool right) {
    left_ = left;
    right_ = right;
}

void MouseDevice::Click(bool left, bool right) {
    clickLeft_ = clickLeft_ || left;
    clickRight_ = clickRight_ || right;
}

} // namespace dxv

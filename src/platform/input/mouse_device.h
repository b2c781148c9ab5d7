#pragma once

#include <cstdint>

namespace dxv {

// What a mouse read reports: position in dots of the 640 x 400 plane and both buttons.
struct MouseReading {
    int x = 0;
    int y = 0;
    bool left = false;
    bool right = false;
};

// The mouse driver: present or not, the pointer position held inside its range, the buttons,
// and the software text pointer (the cell under the pointer drawn with changed colours:
// attribute = (attribute AND screen mask) XOR pointer mask, using the high bytes).
class MouseDevice {
public:
    explicit MouseDevice(bool present = false) : present_(present) {}

    bool Installed() const { return present_; }
    void SetInstalled(bool present) { present_ = present; }

    // Driver functions. Each one counts as a driver call.
    void Reset();
    void ShowPointer();
    void HidePointer();
    MouseReading Read();
    void SetPosition(int x, int y);
    void SetRangeX(int left, int right);
    void SetRangeY(int top, int bottom);
    void SetTextPointer(std::uint16_t screenMask, std::uint16_t pointerMask);

    // Frontend side: the device moved to (x, y) (held inside the range); buttons down or up.
    void MoveTo(int x, int y);
    void SetButtons(bool left, bool right);
    // A click: the buttons read as down for the next driver read only, then as released.
    void Click(bool left, bool right);

    bool ClickPending() const { return clickLeft_ || clickRight_; }
    bool PointerShown() const { return shown_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    std::uint16_t ScreenMask() const { return screenMask_; }
    std::uint16_t PointerMask() const { return pointerMask_; }
    long DriverCalls() const { return driverCalls_; }
    std::uint64_t Revision() const { return revision_; }

private:
    void Clamp();

    bool present_;
    int x_ = 320;
    int y_ = 200;
    int rangeLeft_ = 0;
    int rangeRight_ = 639;
    int rangeTop_ = 0;
    int rangeBottom_ = 399;
    bool left_ = false;
    bool right_ = false;
    bool clickLeft_ = false;
    bool clickRight_ = false;
    bool shown_ = false;
    std::uint16_t screenMask_ = 0x77FF;
    std::uint16_t pointerMask_ = 0x7700;
    long driverCalls_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace dxv

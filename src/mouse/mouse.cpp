/*
 * Routes the mouse operations through MouseDriver, which turns a function number and four register
 * values into calls on the machine's mouse device. The other operations start with a presence
 * test, and the first successful one has itself reset the device. Presence and pointer visibility
 * are remembered in program.mouse as -1 or 0, which spares repeated driver calls.
 */
#include "mouse/mouse.h"

#include "program/program.h"

namespace dxv {

namespace {

enum DriverFunction {
    kReset = 0,
    kShow = 1,
    kHide = 2,
    kRead = 3,
    kSetPosition = 4,
    kRangeX = 7,
    kRangeY = 8,
    kTextPointer = 10,
};

void RequireDriver(Program& program) {
    if (MousePresent(program) == 0) {
        throw BasicError(err::kDeviceUnavailable);
    }
}

// Takes BX, CX and DX by value, so what the driver writes there is dropped and only AX comes back;
// ReadMouse needs the others and calls MouseDriver itself.
int Call(Program& program, int function, int bx = 0, int cx = 0, int dx = 0) {
    int m1 = function;
    MouseDriver(program, m1, bx, cx, dx);
    return m1;
}

} // namespace

void MouseDriver(Program& program, int& m1, int& m2, int& m3, int& m4) {
    MouseDevice& device = program.machine.Mouse();
    if (!device.Installed()) {
        // Without a driver the interrupt returns the registers as they were: AX = 0 only for
        // the reset, which is how a probe learns there is none.
        if (m1 == kReset) {
            m1 = 0;
        }
        return;
    }
    switch (m1) {
    case kReset:
        device.Reset();
        m1 = -1;
        m2 = 2;
        break;
    case kShow:
        device.ShowPointer();
        break;
    case kHide:
        device.HidePointer();
        break;
    case kRead: {
        const MouseReading reading = program.machine.ReadMouse();
        // Bit 0 is the left button and bit 1 the right, so both together give 3; ReadMouse takes
        // them apart again.
        m2 = (reading.left ? 1 : 0) | (reading.right ? 2 : 0);
        m3 = reading.x;
        m4 = reading.y;
        break;
    }
    case kSetPosition:
        device.SetPosition(m3, m4);
        break;
    case kRangeX:
        device.SetRangeX(m3, m4);
        break;
    case kRangeY:
        device.SetRangeY(m3, m4);
        break;
    case kTextPointer:
        device.SetTextPointer(static_cast<std::uint16_t>(m3), static_cast<std::uint16_t>(m4));
        break;
    default:
        break;
    }
}

int MousePresent(Program& program) {
    if (program.mouse.PresenceCache == 0) {
        program.mouse.PresenceCache = Call(program, kReset) != 0 ? -1 : 0;
    }
    return program.mouse.PresenceCache;
}

void MouseReset(Program& program) {
    RequireDriver(program);
    Call(program, kReset);
}

void ShowPointer(Program& program) {
    RequireDriver(program);
    // The flag keeps shows and hides paired: two ShowPointer calls in a row reach the driver once,
    // and a single HidePointer undoes them.
    if (program.mouse.PointerShown == 0) {
        Call(program, kShow);
        program.mouse.PointerShown = -1;
    }
}

void HidePointer(Program& program) {
    RequireDriver(program);
    if (program.mouse.PointerShown == -1) {
        Call(program, kHide);
        program.mouse.PointerShown = 0;
    }
}

void SetPointerPos(Program& program, int y, int x) {
    RequireDriver(program);
    // The driver wants x in CX and y in DX, the reverse of this function's parameter order.
    Call(program, kSetPosition, 0, x, y);
}

void ReadMouse(Program& program, int& y, int& x, int& left, int& right) {
    RequireDriver(program);
    int m1 = kRead;
    int m2 = 0;
    int m3 = 0;
    int m4 = 0;
    MouseDriver(program, m1, m2, m3, m4);
    y = m4;
    x = m3;
    left = (m2 & 1) != 0 ? -1 : 0;
    right = (m2 & 2) != 0 ? -1 : 0;
}

void SetPointerRange(Program& program, int top, int left, int bottom, int right) {
    RequireDriver(program);
    Call(program, kRangeX, 0, left, right);
    Call(program, kRangeY, 0, top, bottom);
}

void InitPointer(Program& program, int flag) {
    // Also makes the presence test for both branches, so without a driver the error is raised
    // before the screen is cleared.
    HidePointer(program);
    if (flag != 0) {
        program.machine.Clear(ClearMode::Plain);
        Call(program, kTextPointer, 0, 0x70FF, 0x0500);
    } else {
        MouseReset(program);
    }
}

} // namespace dxv

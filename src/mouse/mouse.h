#pragma once

namespace dxv {

struct Program;

// The mouse module: small operations over the mouse driver. Coordinates are dots, x 0-639 and
// y 0-399, and every operation takes y before x. Truth values are -1 and 0.
//
// Every operation except MouseDriver and MousePresent first tests MousePresent and raises
// run-time error 68 (device unavailable) when no driver is there, without calling it.

// The one primitive: driver function m1 with BX = m2, CX = m3, DX = m4; the registers come
// back in m1 to m4. Only MousePresent calls it without knowing a driver is there.
void MouseDriver(Program& program, int& m1, int& m2, int& m3, int& m4);

// -1 when a driver answers the reset. A -1 answer is kept and later calls return it without
// calling the driver; 0 makes the next call probe again.
int MousePresent(Program& program);
void MouseReset(Program& program);
void ShowPointer(Program& program);
void HidePointer(Program& program);
void SetPointerPos(Program& program, int y, int x);
void ReadMouse(Program& program, int& y, int& x, int& left, int& right);
void SetPointerRange(Program& program, int top, int left, int bottom, int right);
// Hides the pointer; then flag != 0: clears the screen and sets the software text pointer
// (screen mask 70FF, pointer mask 0500); flag = 0: resets the driver.
void InitPointer(Program& program, int flag);

} // namespace dxv

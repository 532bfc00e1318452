// YMOUSESG: every call to the mouse driver goes through interrupt 33h with a
// freshly cleared register record; this side keeps no state of its own.
#include "toolkit/ymousesg.h"

#include "pc/screen.h"

namespace {

constexpr int16_t MouseInterrupt = 0x33;

RegType CallMouseDriver(int16_t function, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
  RegType in;
  RegType out;
  in.AX = function;
  in.BX = bx;
  in.CX = cx;
  in.DX = dx;
  SoftwareInterrupt(MouseInterrupt, in, out);
  return out;
}

}  // namespace

int16_t MouseReset() { return CallMouseDriver(0x21).AX; }

void MouseShow() { CallMouseDriver(1); }

void MouseHide() { CallMouseDriver(2); }

int16_t MousePressInfo(int16_t button, int16_t& x, int16_t& y) {
  RegType out = CallMouseDriver(5, button);
  x = out.CX;
  y = out.DX;
  return out.BX;
}

void MouseSetXRange(int16_t min, int16_t max) { CallMouseDriver(7, 0, min, max); }

void MouseSetYRange(int16_t min, int16_t max) { CallMouseDriver(8, 0, min, max); }

void MouseConfine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  MouseSetXRange(x1, x2);
  MouseSetYRange(y1, y2);
}

void MouseConfineFullScreen() {
  MouseSetXRange(0, 639);
  MouseSetYRange(0, 479);
}

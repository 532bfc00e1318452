// The mouse driver behind interrupt 33h: functions 21h (software reset),
// 1 and 2 (show and hide the pointer), 5 (press information), 7 and 8
// (horizontal and vertical range).
#include <algorithm>
#include <limits>

#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/pollhook.h"

namespace pc {

namespace {

// Answers the mouse calls from the driver state in the machine record, which front ends change
// through MoveMouse and PressMouseButton. MouseDriver picks the function by AX. Presses gather per
// button until a press-information call collects them, and a new range pulls the pointer inside
// it.
constexpr int16_t MouseButtons = 3;

void ClampPointer() {
  MouseDriverState& mouse = machine.mouse;
  mouse.x = std::clamp(mouse.x, mouse.xMin, mouse.xMax);
  mouse.y = std::clamp(mouse.y, mouse.yMin, mouse.yMax);
  mouse.pointerChanged = true;
}

void MouseSoftwareReset(RegTypeX& out) {
  MouseDriverState& mouse = machine.mouse;
  mouse.visibility = -1;
  mouse.xMin = 0;
  mouse.xMax = ScreenWidth - 1;
  mouse.yMin = 0;
  mouse.yMax = ScreenHeight - 1;
  mouse.x = ScreenWidth / 2;
  mouse.y = ScreenHeight / 2;
  for (int b = 0; b < MouseButtons; ++b) {
    mouse.pressCount[b] = 0;
    mouse.pressX[b] = mouse.pressY[b] = 0;
  }
  mouse.pointerChanged = true;
  out.AX = -1;
  out.BX = MouseButtons;
}

void MouseShowPointer() {
  MouseDriverState& mouse = machine.mouse;
  // Shows stop at 0 while hides keep counting down: after two hides from 0 the counter is -2, and
  // two shows are needed.
  if (mouse.visibility < 0) {
    ++mouse.visibility;
    mouse.pointerChanged = true;
  }
}

void MouseHidePointer() {
  MouseDriverState& mouse = machine.mouse;
  if (mouse.visibility > std::numeric_limits<int16_t>::min()) --mouse.visibility;
  mouse.pointerChanged = true;
}

void MousePressInformation(const RegTypeX& in, RegTypeX& out) {
  // Runs before the state is read, so a press made by the hook is already in this answer.
  CallPollHook(PollKind::MousePress);
  MouseDriverState& mouse = machine.mouse;
  const int16_t button = in.BX;
  out.AX = 0;  // no button is ever seen held down
  if (button < 0 || button >= MouseButtons) {
    out.BX = 0;
    out.CX = mouse.x;
    out.DX = mouse.y;
    NotePoll(false);
    return;
  }
  out.BX = mouse.pressCount[button];
  out.CX = mouse.pressX[button];
  out.DX = mouse.pressY[button];
  // Reading takes the presses: an immediate second call counts 0, but the last press position
  // stays.
  mouse.pressCount[button] = 0;
  NotePoll(out.BX > 0);
}

// Ranges stay on the screen, so the pointer always has a place to be drawn.
void MouseSetRange(int16_t low, int16_t high, int16_t& min, int16_t& max, int16_t limit) {
  // Keeps min no greater than max, which std::clamp in ClampPointer requires: 700 and 100 become
  // 100 to 639 horizontally.
  if (low > high) std::swap(low, high);
  min = std::clamp<int16_t>(low, 0, limit);
  max = std::clamp<int16_t>(high, 0, limit);
  ClampPointer();
}

}  // namespace

void MouseDriver(const RegTypeX& in, RegTypeX& out) {
  MouseDriverState& mouse = machine.mouse;
  // SoftwareInterrupt has already copied the request into out, so a function that writes no
  // result, or an unknown one, hands the caller's registers back.
  switch (in.AX) {
    case 0x21: MouseSoftwareReset(out); break;
    case 1: MouseShowPointer(); break;
    case 2: MouseHidePointer(); break;
    case 5: MousePressInformation(in, out); break;
    case 7: MouseSetRange(in.CX, in.DX, mouse.xMin, mouse.xMax, ScreenWidth - 1); break;
    case 8: MouseSetRange(in.CX, in.DX, mouse.yMin, mouse.yMax, ScreenHeight - 1); break;
    default: break;
  }
}

}  // namespace pc

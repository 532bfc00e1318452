// Keyboard BIOS, clock, random numbers and the software interrupts: the
// mouse driver (33h), the video BIOS's palette call (10h) and the hand-over
// to DOS (21h).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/pollhook.h"
#include "platform/screen.h"

namespace {

constexpr int16_t MouseButtons = 3;

int16_t LowByte(int16_t word) { return static_cast<int16_t>(word & 0xFF); }
// The mask follows the shift because a negative word shifts in sign bits: FF00h becomes -1, then
// 255.
int16_t HighByte(int16_t word) { return static_cast<int16_t>((word >> 8) & 0xFF); }

// localtime_r works in whole seconds, so the part below a second is taken from the system clock
// and added back: 01:02:03.5 gives 3723.5.
double HostSecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t whole = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction =
      duration<double>(now - system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

// ---- Mouse driver ---------------------------------------------------------

void ClampPointer() {
  pc::MouseDriverState& mouse = pc::machine.mouse;
  mouse.x = std::clamp(mouse.x, mouse.xMin, mouse.xMax);
  mouse.y = std::clamp(mouse.y, mouse.yMin, mouse.yMax);
  mouse.pointerChanged = true;
}

// Puts the pointer back in the middle of the full screen, hidden, and drops presses not yet read.
// The caller learns from AX = -1 and the button count in BX that a driver answered.
void MouseSoftwareReset(RegTypeX& out) {
  pc::MouseDriverState& mouse = pc::machine.mouse;
  mouse.visibility = -1;
  mouse.xMin = 0;
  mouse.xMax = pc::ScreenWidth - 1;
  mouse.yMin = 0;
  mouse.yMax = pc::ScreenHeight - 1;
  mouse.x = pc::ScreenWidth / 2;
  mouse.y = pc::ScreenHeight / 2;
  for (int b = 0; b < MouseButtons; ++b) {
    mouse.pressCount[b] = 0;
    mouse.pressX[b] = mouse.pressY[b] = 0;
  }
  mouse.pointerChanged = true;
  out.AX = -1;
  out.BX = MouseButtons;
}

// Visibility is a nesting count: 0 shows the pointer and anything below hides it. Two hides need
// two shows, and a show while it is already visible is not saved up.
void MouseShowPointer() {
  pc::MouseDriverState& mouse = pc::machine.mouse;
  if (mouse.visibility < 0) {
    ++mouse.visibility;
    mouse.pointerChanged = true;
  }
}

void MouseHidePointer() {
  pc::MouseDriverState& mouse = pc::machine.mouse;
  // Stops at the smallest 16-bit value so that endless hides cannot wrap round to a visible
  // pointer.
  if (mouse.visibility > std::numeric_limits<int16_t>::min()) --mouse.visibility;
  mouse.pointerChanged = true;
}

void MousePressInformation(const RegTypeX& in, RegTypeX& out) {
  // The hook runs before the counts are read, so presses it delivers are part of this answer.
  pc::CallPollHook(pc::PollKind::MousePress);
  pc::MouseDriverState& mouse = pc::machine.mouse;
  const int16_t button = in.BX;
  out.AX = 0;  // no button is ever seen held down
  if (button < 0 || button >= MouseButtons) {
    out.BX = 0;
    out.CX = mouse.x;
    out.DX = mouse.y;
    pc::NotePoll(false);
    return;
  }
  out.BX = mouse.pressCount[button];
  out.CX = mouse.pressX[button];
  out.DX = mouse.pressY[button];
  // Reading a button's count uses it up; the position of its last recorded press stays.
  mouse.pressCount[button] = 0;
  pc::NotePoll(out.BX > 0);
}

// Ranges stay on the screen, so the pointer always has a place to be drawn.
void MouseSetRange(int16_t low, int16_t high, int16_t& min, int16_t& max, int16_t limit) {
  // min and max refer to fields of the mouse state, so ClampPointer already sees the new range.
  // With limit 639, a request of 700 to -5 is swapped to -5 to 700 and then cut to 0 to 639.
  if (low > high) std::swap(low, high);
  min = std::clamp<int16_t>(low, 0, limit);
  max = std::clamp<int16_t>(high, 0, limit);
  ClampPointer();
}

void MouseDriver(const RegTypeX& in, RegTypeX& out) {
  pc::MouseDriverState& mouse = pc::machine.mouse;
  switch (in.AX) {
    case 0x21: MouseSoftwareReset(out); break;
    case 1: MouseShowPointer(); break;
    case 2: MouseHidePointer(); break;
    case 5: MousePressInformation(in, out); break;
    case 7: MouseSetRange(in.CX, in.DX, mouse.xMin, mouse.xMax, pc::ScreenWidth - 1); break;
    case 8: MouseSetRange(in.CX, in.DX, mouse.yMin, mouse.yMax, pc::ScreenHeight - 1); break;
    default: break;
  }
}

// ---- Video BIOS -----------------------------------------------------------

void VideoBios(const RegTypeX& in) {
  // Only the call that sets one palette register is handled: the low byte of BX picks the
  // attribute, the high byte its colour register. LowByte is never negative, so the upper check
  // alone protects the index, and the 3Fh mask keeps the register below 64.
  if (in.AX != 0x1000) return;
  const int16_t attribute = LowByte(in.BX);
  if (attribute > 15) return;
  pc::machine.video.attributeRegisters[attribute] = static_cast<uint8_t>(HighByte(in.BX) & 0x3F);
  pc::machine.video.paletteChanged = true;
}

RegTypeX Extended(const RegType& r) {
  RegTypeX x;
  x.AX = r.AX; x.BX = r.BX; x.CX = r.CX; x.DX = r.DX;
  x.BP = r.BP; x.SI = r.SI; x.DI = r.DI; x.FLAGS = r.FLAGS;
  return x;
}

RegType Plain(const RegTypeX& x) {
  RegType r;
  r.AX = x.AX; r.BX = x.BX; r.CX = x.CX; r.DX = x.DX;
  r.BP = x.BP; r.SI = x.SI; r.DI = x.DI; r.FLAGS = x.FLAGS;
  return r;
}

}  // namespace

// Takes the oldest waiting key, or gives an empty string at once when there is none. The hook
// comes first so that keys it pushes can be read in this same call.
std::string ReadKey() {
  pc::CallPollHook(pc::PollKind::Key);
  std::deque<std::string>& keyboard = pc::machine.keyboard;
  if (keyboard.empty()) {
    pc::NotePoll(false);
    return {};
  }
  std::string key = keyboard.front();
  keyboard.pop_front();
  pc::NotePoll(true);
  return key;
}

float ReadTimer() {
  const pc::ClockState& clock = pc::machine.clock;
  if (clock.realTime) {
    // Host time is cut down to a whole tick, so the reading moves in timer steps and two reads
    // within one tick are equal.
    const double ticks = std::floor(HostSecondsSinceMidnight() * pc::TicksPerSecond);
    return static_cast<float>(ticks / pc::TicksPerSecond);
  }
  return static_cast<float>(clock.startSeconds + clock.ticks / pc::TicksPerSecond);
}

// splitmix64; the top 24 bits make a float that is exact, so never 1.0.
float RandomUnit() {
  // The state itself only ever grows by this constant; the mixing below works on the copy z. The
  // same starting state therefore gives the same sequence.
  uint64_t z = (pc::machine.randomState += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

void SoftwareInterrupt(int16_t number, const RegType& in, RegType& out) {
  RegTypeX extendedOut;
  SoftwareInterrupt(number, Extended(in), extendedOut);
  out = Plain(extendedOut);
}

void SoftwareInterrupt(int16_t number, const RegTypeX& in, RegTypeX& out) {
  const RegTypeX request = in;  // in and out may be the same record
  // Registers that no service sets come back as they went in, and an interrupt without a handler
  // just echoes the request.
  out = request;
  switch (number) {
    case 0x33: MouseDriver(request, out); break;
    case 0x10: VideoBios(request); break;
    case 0x21: pc::DosInterrupt(request, out); break;
    default: break;
  }
}

// The emulated PC's state, its reset, and the front ends' ways of feeding it
// input.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/pollhook.h"

namespace pc {

// Holds the one machine record that the emulated devices share and feeds input into it. Keys and
// button presses wait there until a poll takes them; the poll calls the hook first, so a front end
// can supply input just in time, then reports to NotePoll. ChangedArea gathers what drawing has
// touched, and ResetMachine restores state and hooks together.
MachineState machine;

namespace {

// The generator starts here after every reset, so runs repeat exactly.
constexpr uint64_t RandomSeed = 0x2545F4914F6CDD1DULL;

std::function<void(PollKind)> pollHook;

// Takes an int so that a large position is clamped before it is narrowed: 40000 gives high, not a
// negative number.
int16_t ClampTo(int value, int16_t low, int16_t high) {
  return static_cast<int16_t>(std::clamp<int>(value, low, high));
}

}  // namespace

void ChangedArea::Add(const Rect& r) {
  Rect::Add(r);
  const Rect on = ClippedToScreen(r);
  if (on.Empty()) return;
  const int first = on.x1 / ChangeBlockWidth, last = on.x2 / ChangeBlockWidth;
  // Sets bits first to last: x 20 to 50 touches blocks 1 to 3, so 15 & ~1 = 14. The highest block
  // is 39, so the shifts fit in 64 bits.
  const uint64_t blocks = ((uint64_t{2} << last) - 1) & ~((uint64_t{1} << first) - 1);
  for (int y = on.y1; y <= on.y2; ++y) rowBlocks[y] |= blocks;
}

ChangedArea& ChangedArea::operator=(const Rect& r) {
  // Only rows inside the old rectangle are cleared, so it must cover every marked row and be read
  // before it is reset.
  const Rect on = ClippedToScreen(*this);
  for (int y = on.y1; y <= on.y2; ++y) rowBlocks[y] = 0;
  static_cast<Rect&>(*this) = Rect{};
  Add(r);
  return *this;
}

Rect ClippedToScreen(Rect r) {
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, ScreenWidth - 1);
  r.y2 = std::min(r.y2, ScreenHeight - 1);
  return r;
}

void ResetMachine() {
  ResetVideoAdapter();
  machine.keyboard.clear();
  machine.mouse = MouseDriverState{};
  machine.clock = ClockState{};
  machine.polls = PollState{};
  machine.randomState = RandomSeed;
  ResetDos();
  ForgetPictureFile();
  pollHook = nullptr;
  SetInterruptHook(nullptr);
}

void SetPollHook(std::function<void(PollKind)> hook) { pollHook = std::move(hook); }

void CallPollHook(PollKind kind) {
  if (pollHook) pollHook(kind);
}

bool PushKey(const std::string& key) {
  if (static_cast<int>(machine.keyboard.size()) >= KeyboardBufferSize) return false;
  machine.keyboard.push_back(key);
  return true;
}

std::string ExtendedKey(uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

void MoveMouse(int x, int y) {
  MouseDriverState& mouse = machine.mouse;
  mouse.x = ClampTo(x, mouse.xMin, mouse.xMax);
  mouse.y = ClampTo(y, mouse.yMin, mouse.yMax);
  mouse.pointerChanged = true;
}

void PressMouseButton(int button) {
  if (button < 0 || button > 2) return;
  MouseDriverState& mouse = machine.mouse;
  // The count stops at 32767 instead of wrapping; the position still follows the latest press.
  if (mouse.pressCount[button] < std::numeric_limits<int16_t>::max()) ++mouse.pressCount[button];
  mouse.pressX[button] = mouse.x;
  mouse.pressY[button] = mouse.y;
}

void AdvanceClockTick() { ++machine.clock.ticks; }

void NotePoll(bool foundSomething) {
  if (foundSomething)
    machine.polls.nothingStreak = 0;
  else if (machine.polls.nothingStreak < std::numeric_limits<int>::max())
    ++machine.polls.nothingStreak;
}

}  // namespace pc

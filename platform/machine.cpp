// Placeholder until this file is written.
#include "platform/internal.h"
#include "platform/machine.h"

namespace pc {
// The one machine record that the platform code shares; DOS names, input and the display reader
// all work on it directly.
MachineState machine;
void Rect::Add(int, int) {}
void Rect::Add(const Rect&) {}
void ResetMachine() {}
void SetPollHook(std::function<void(PollKind)>) {}
bool PushKey(const std::string&) { return false; }
std::string ExtendedKey(uint8_t) { return {}; }
void MoveMouse(int, int) {}
void PressMouseButton(int) {}
void AdvanceClockTick() {}
void NotePoll(bool) {}
}

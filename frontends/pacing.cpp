/*
 * Works out whether a polling program may sleep and for how long; the timer must be noted first at
 * each poll, since the other two steps rely on the tick and quiet count kept there.
 */
#include "frontends/pacing.h"

#include <algorithm>
#include <cmath>

#include "pc/machine.h"
#include "pc/screen.h"

namespace frontends {

void NoteTimerReading(IdlePacing& pacing) {
  const float reading = ReadTimer();
  if (reading == pacing.timerSeen) return;
  pacing.timerSeen = reading;
  pacing.quietPollsThisTick = 0;
  // Rounded, not cut off, because a float reading can lie just below its whole tick.
  pacing.tickAtTimerChange = std::llround(static_cast<double>(reading) * pc::TicksPerSecond);
}

bool MayRest(IdlePacing& pacing) {
  const pc::MachineState& m = pc::machine;
  if (!m.keyboard.empty() || m.mouse.pressCount[0] > 0) return false;
  // Tested before the count goes up, so the third quiet poll after a tick is the first that may
  // rest.
  const bool rest = m.polls.nothingStreak >= 2 && pacing.quietPollsThisTick >= 2;
  ++pacing.quietPollsThisTick;
  return rest;
}

uint32_t MillisecondsUntilNextTick(const IdlePacing& pacing, double nowSeconds, uint32_t longestMs) {
  const auto hostTick = static_cast<int64_t>(std::floor(nowSeconds * pc::TicksPerSecond));
  if (hostTick > pacing.tickAtTimerChange) return 1;
  const double next = static_cast<double>(pacing.tickAtTimerChange + 1) / pc::TicksPerSecond;
  // Rounded up so that the rest does not end just short of the tick: at 18.2065 ticks a second,
  // tick 100 and 5.5 s give 47.5, so 48 ms.
  return static_cast<uint32_t>(std::clamp(std::ceil((next - nowSeconds) * 1000.0), 1.0, double(longestMs)));
}

void ClearChangeFlags() {
  // A default Rect is empty, so the next present starts with no area to paint.
  pc::machine.video.changed = pc::Rect{};
  pc::machine.video.paletteChanged = false;
  pc::machine.mouse.pointerChanged = false;
}

}  // namespace frontends

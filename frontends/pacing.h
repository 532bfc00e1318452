// What the window and the browser share, as front ends on the host's clock:
// when a program that keeps finding nothing may rest and for how long, and
// the machine's change flags cleared once a present has shown the changes.
#pragma once

#include <cstdint>

namespace frontends {

struct IdlePacing {
  float timerSeen = -1;           // the timer reading at the last poll
  int quietPollsThisTick = 0;     // quiet polls since that reading changed
  int64_t tickAtTimerChange = 0;  // the clock tick of that reading
};

// At the start of every poll.
void NoteTimerReading(IdlePacing& pacing);
// Once the poll's input is taken: true when no key or left press waits, the
// last two polls found nothing, and the program has had one quiet turn of
// its loop since the last tick (its animation steps then). A poll with
// input waiting is not a quiet one.
bool MayRest(IdlePacing& pacing);
// How long a rest may last at the host time nowSeconds: until the tick
// after the one the program last read, so that it reads every tick; 1 ms
// when the host's clock has reached that tick already. At most longestMs.
uint32_t MillisecondsUntilNextTick(const IdlePacing& pacing, double nowSeconds, uint32_t longestMs);

// After a present has shown every change: no changed area, palette or
// pointer change left.
void ClearChangeFlags();

}  // namespace frontends

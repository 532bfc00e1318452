// Runs of code that waits for input, stopped once it would wait for good:
// the test's poll hook feeds it, and gives up when the machine's polls keep
// finding nothing.
#pragma once

#include <functional>

#include "pc/machine.h"

namespace support {

// Polls in a row that found nothing, after which a run counts as waiting
// for good. A program that reacts to its input does so within a few polls;
// with no clock tick given, nothing changes after them.
constexpr int IdlePollsBeforeGivingUp = 400;

// Stops a guarded run from inside its poll hook.
[[noreturn]] void StopWaiting();

// Counts, at each poll it is shown, whether the polls before found nothing;
// stops the run past IdlePollsBeforeGivingUp of them in a row.
class IdleGuard {
 public:
  void Poll();

 private:
  int idlePolls_ = 0;
};

// Runs code with hook as the poll hook until code returns (true) or the
// hook stops it (false). The hook is removed afterwards, also when code
// ends by an exception.
bool RunUntilIdle(const std::function<void()>& code, std::function<void(pc::PollKind)> hook);

}  // namespace support

/*
 * Ends a waiting run by throwing a private type through the code under test, which RunUntilIdle
 * alone turns into false.
 */
#include "support/idle.h"

#include <utility>

namespace support {

namespace {

struct StillWaiting {};

struct HookRemover {
  ~HookRemover() { pc::SetPollHook(nullptr); }
};

}  // namespace

void StopWaiting() { throw StillWaiting{}; }

void IdleGuard::Poll() {
  idlePolls_ = pc::machine.polls.nothingStreak == 0 ? 0 : idlePolls_ + 1;
  // The 401st idle poll in a row throws; one successful poll restarts the count.
  if (idlePolls_ > IdlePollsBeforeGivingUp) StopWaiting();
}

bool RunUntilIdle(const std::function<void()>& code, std::function<void(pc::PollKind)> hook) {
  HookRemover remover;
  pc::SetPollHook(std::move(hook));
  try {
    code();
  } catch (const StillWaiting&) {
    return false;
  }
  return true;
}

}  // namespace support

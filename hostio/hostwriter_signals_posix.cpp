// Holding termination signals while bytes are being written, so that a
// write is never cut off between its runs, and watching for them while a
// writer waits for the lock, so that the wait ends at once. Held, the
// signals are blocked in the calling thread; one sent to another thread of
// the process meanwhile is caught, remembered and raised again at the
// release. Watched, they are only caught and remembered.
#include <pthread.h>

#include <csignal>

#include "hostio/hostwriter.h"

namespace pc {

namespace {

constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr size_t SignalCount = sizeof TerminationSignals / sizeof TerminationSignals[0];

struct HoldState {
  bool holding = false;
  bool blocked = false;
  sigset_t previousMask{};
  struct sigaction previousActions[SignalCount]{};
};

HoldState hold;
volatile sig_atomic_t caughtSignal = 0;

void RememberSignal(int number) { caughtSignal = number; }

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : TerminationSignals) sigaddset(&set, number);
  return set;
}

void CatchTermination(bool block) {
  if (hold.holding) return;
  caughtSignal = 0;
  hold.blocked = block;
  if (block) {
    sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, &hold.previousMask);
  }
  struct sigaction remember {};
  remember.sa_handler = RememberSignal;
  sigemptyset(&remember.sa_mask);
  for (size_t i = 0; i < SignalCount; ++i) {
    sigaction(TerminationSignals[i], nullptr, &hold.previousActions[i]);
    // An ignored signal stays ignored.
    if (hold.previousActions[i].sa_handler != SIG_IGN) sigaction(TerminationSignals[i], &remember, nullptr);
  }
  hold.holding = true;
}

}  // namespace

void HoldTermination() { CatchTermination(true); }

void WatchTermination() { CatchTermination(false); }

void ReleaseTermination() {
  if (!hold.holding) return;
  hold.holding = false;
  for (size_t i = 0; i < SignalCount; ++i) sigaction(TerminationSignals[i], &hold.previousActions[i], nullptr);
  // A signal pending for this thread acts as soon as it is unblocked.
  if (hold.blocked) pthread_sigmask(SIG_SETMASK, &hold.previousMask, nullptr);
  if (int number = caughtSignal; number != 0) {
    caughtSignal = 0;
    std::raise(number);
  }
}

bool TerminationHeld() { return hold.holding && hold.blocked; }

bool TerminationSignalWaiting() {
  if (!hold.holding) return false;
  if (caughtSignal != 0) return true;
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int number : TerminationSignals)
    if (sigismember(&pending, number) == 1) return true;
  return false;
}

// Once for the process: nothing else sets it back.
void IgnoreFileSizeSignal() {
  static bool ignored = false;
  if (!ignored) std::signal(SIGXFSZ, SIG_IGN);
  ignored = true;
}

}  // namespace pc

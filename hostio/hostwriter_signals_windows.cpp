// Holding termination on Windows while bytes are being written, so that a
// write is never cut off between its runs, and watching for it while a
// writer waits for the lock. The console's events come on a thread of
// their own: Ctrl+C and Ctrl+Break are remembered and act at the release;
// closing the console, logging off and shutting down end the process once
// the handler returns, so while held the handler waits for the release.
#include <windows.h>

#include <csignal>

#include "hostio/hostwriter.h"

namespace pc {

namespace {

struct HoldState {
  CRITICAL_SECTION lock;
  CONDITION_VARIABLE released;
  bool holding = false;
  bool blocking = false;  // held, not only watched
  DWORD caughtEvent = 0;
  bool caught = false;
  HoldState() {
    InitializeCriticalSection(&lock);
    InitializeConditionVariable(&released);
  }
};

HoldState& Hold() {
  static HoldState hold;
  return hold;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  HoldState& hold = Hold();
  EnterCriticalSection(&hold.lock);
  BOOL handled = FALSE;
  if (hold.holding && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) {
    hold.caught = true;
    hold.caughtEvent = event;
    handled = TRUE;
  } else {
    while (hold.holding && hold.blocking) SleepConditionVariableCS(&hold.released, &hold.lock, INFINITE);
  }
  LeaveCriticalSection(&hold.lock);
  return handled;
}

// What the event would have done: the C library's handler of its signal
// where one is set, else the end that the system gives a console program.
void ActOn(DWORD event) {
  const int number = event == CTRL_BREAK_EVENT ? SIGBREAK : SIGINT;
  auto previous = std::signal(number, SIG_DFL);
  std::signal(number, previous);
  if (previous == SIG_IGN) return;
  if (previous != SIG_DFL && previous != SIG_ERR) {
    std::raise(number);
    return;
  }
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

void CatchTermination(bool block) {
  HoldState& hold = Hold();
  EnterCriticalSection(&hold.lock);
  const bool already = hold.holding;
  if (!already) {
    hold.holding = true;
    hold.blocking = block;
    hold.caught = false;
  }
  LeaveCriticalSection(&hold.lock);
  if (!already) SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace

void HoldTermination() { CatchTermination(true); }

void WatchTermination() { CatchTermination(false); }

void ReleaseTermination() {
  HoldState& hold = Hold();
  EnterCriticalSection(&hold.lock);
  const bool was = hold.holding;
  hold.holding = false;
  const bool caught = hold.caught;
  hold.caught = false;
  const DWORD event = hold.caughtEvent;
  WakeAllConditionVariable(&hold.released);
  LeaveCriticalSection(&hold.lock);
  if (!was) return;
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (caught) ActOn(event);
}

bool TerminationHeld() {
  HoldState& hold = Hold();
  EnterCriticalSection(&hold.lock);
  const bool holding = hold.holding && hold.blocking;
  LeaveCriticalSection(&hold.lock);
  return holding;
}

bool TerminationSignalWaiting() {
  HoldState& hold = Hold();
  EnterCriticalSection(&hold.lock);
  const bool waiting = hold.holding && hold.caught;
  LeaveCriticalSection(&hold.lock);
  return waiting;
}

// Windows has no signal for a file-size limit: a write past one fails.
void IgnoreFileSizeSignal() {}

}  // namespace pc

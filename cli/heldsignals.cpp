#include "cli/heldsignals.h"

namespace cli {

namespace {

// Every signal whose default action ends the process and that can be held.
constexpr int TerminatingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM,
                                      SIGUSR1, SIGUSR2, SIGPIPE, SIGXFSZ, SIGXCPU};

}  // namespace

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : TerminatingSignals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

// A signal that came meanwhile is delivered here.
HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace cli

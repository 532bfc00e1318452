// Termination signals held back while a file's bytes are written, so that
// the writes are done, or put back, as a whole before the process can end.
#pragma once

#include <signal.h>

namespace cli {

class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace cli

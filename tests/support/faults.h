// The table of injected faults of a save: every host call that a run of a
// writer makes, failed in turn with each error that call can really give,
// and the process killed at each (through the writer's fault seam,
// pc::SetHostCallFault), with what must hold after each run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hostio/hostwriter.h"

namespace support {

struct HostFault {
  size_t at = 0;  // the call's place among the run's calls, from 0
  pc::HostCall call = pc::HostCall::None;
  int error = 0;  // an errno value or pc::ShortWrite; 0 for a kill
  bool kill = false;
  std::string Name() const;
  // The host gives these back to be tried again; nothing may fail of them.
  bool Retried() const;
};

// The host calls body makes through the seam, in order, with no fault.
std::vector<pc::HostCall> CallsOf(const std::function<void()>& body);
// Each call failed with each of its errors, and a kill at each.
std::vector<HostFault> EveryFault(const std::vector<pc::HostCall>& calls);
// The seam set so that fault happens at its call (a kill is SIGKILL);
// until ClearFault.
void Inject(const HostFault& fault);
void ClearFault();

// Beneath the seam: the host's own fsync fails with error (0: it works
// again). A test program that links these helpers takes fsync from here.
// POSIX hosts only.
void FailDiskFlush(int error);

// Runs body in a child process with the fault injected; true when the
// child ended by SIGKILL at that call. POSIX hosts only.
bool KilledThere(const HostFault& fault, const std::function<void()>& body);

// Empty when now holds, for each value of a variant file (the byte runs at
// offsets 0-1, 4, 8, 12 and 24), its bytes of before or of after, and
// every other byte of before; else what is wrong.
std::string EachValueOldOrNew(const std::string& before, const std::string& after, const std::string& now);

// The signal mask and the actions of the termination signals.
std::string SignalState();

// Outcomes counted by name, for the test log.
class FaultTally {
 public:
  void Count(const std::string& outcome) { ++counts_[outcome]; }
  std::string Text(const std::string& table) const;

 private:
  std::map<std::string, int> counts_;
};

}  // namespace support

/*
 * Lists the faults a sequence of host calls can meet, sets one at a time through the
 * pc::SetHostCallFault hook, and judges what a run left behind. CallsOf records a run's calls,
 * EveryFault turns that list into faults, and Inject or KilledThere plays one back. A fault is
 * matched by position alone, so the run under test must make the same calls in the same order as
 * the recorded one. The hook and diskFlushError are process-wide and stay set until cleared.
 */
#include "support/faults.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>

#ifndef _WIN32
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#endif

namespace support {

namespace {

#ifndef _WIN32
std::atomic<int> diskFlushError{0};
#endif

#ifdef EDQUOT
constexpr int QuotaExceeded = EDQUOT;
#else
constexpr int QuotaExceeded = ENOSPC;  // Windows has none of its own
#endif

// What each call can really give: the errors, then those retried.
std::vector<int> ErrorsOnEveryHost(pc::HostCall call) {
  switch (call) {
    case pc::HostCall::Status: return {EIO, EOVERFLOW, EINTR};
    case pc::HostCall::Lock: return {ENOLCK, EIO, EINTR};
    case pc::HostCall::Read: return {EIO, EINTR};
    case pc::HostCall::Write: return {EIO, ENOSPC, QuotaExceeded, EFBIG, EINTR, pc::ShortWrite};
    case pc::HostCall::Flush: return {EIO, ENOSPC, QuotaExceeded, EINTR};
    case pc::HostCall::Close: return {EIO, ENOSPC, QuotaExceeded, EINTR};
    // Any other call has no errors here, so EveryFault gives it a kill alone.
    default: return {};
  }
}

// Windows gives no EINTR, and has no quota error of its own.
std::vector<int> ErrorsOf(pc::HostCall call) {
  std::vector<int> errors = ErrorsOnEveryHost(call);
#ifdef _WIN32
  std::erase(errors, EINTR);
  // With QuotaExceeded equal to ENOSPC the list holds it twice, and the later copy goes. base()
  // points one past the element found, hence the - 1.
  if (std::count(errors.begin(), errors.end(), ENOSPC) > 1) errors.erase(std::find(errors.rbegin(), errors.rend(), ENOSPC).base() - 1);
#endif
  return errors;
}

const char* ErrorName(int error) {
  switch (error) {
    case EIO: return "EIO";
    case EOVERFLOW: return "EOVERFLOW";
    case ENOLCK: return "ENOLCK";
    case ENOSPC: return "ENOSPC";
#ifdef EDQUOT
    // A case on QuotaExceeded would repeat the ENOSPC label where the two are equal, which does
    // not compile.
    case EDQUOT: return "EDQUOT";
#endif
    case EFBIG: return "EFBIG";
    case EINTR: return "EINTR";
    case pc::ShortWrite: return "a short write";
    default: return "?";
  }
}

}  // namespace

std::string HostFault::Name() const {
  return std::string(pc::HostCallName(call)) + " (call " + std::to_string(at + 1) + ") " +
         (kill ? "killed" : ErrorName(error));
}

bool HostFault::Retried() const { return error == EINTR || error == pc::ShortWrite; }

std::vector<pc::HostCall> CallsOf(const std::function<void()>& body) {
  std::vector<pc::HostCall> calls;
  pc::SetHostCallFault([&calls](pc::HostCall call) {
    calls.push_back(call);
    return 0;
  });
  body();
  // The recorder holds a reference to the local calls, so it must come off before the return.
  ClearFault();
  return calls;
}

std::vector<HostFault> EveryFault(const std::vector<pc::HostCall>& calls) {
  std::vector<HostFault> faults;
  for (size_t at = 0; at < calls.size(); at++) {
    // On POSIX a Status then a Read give (3 + 1) + (2 + 1) = 7 faults.
    for (int error : ErrorsOf(calls[at])) faults.push_back({at, calls[at], error, false});
    faults.push_back({at, calls[at], 0, true});
  }
  return faults;
}

void Inject(const HostFault& fault) {
  size_t seen = 0;
  pc::SetHostCallFault([fault, seen](pc::HostCall) mutable {
    // The count lives in the hook, so each Inject starts from 0. Calls after the chosen one
    // succeed, which lets a retry go through.
    if (seen++ != fault.at) return 0;
#ifndef _WIN32
    if (fault.kill) ::kill(::getpid(), SIGKILL);
#endif
    return fault.error;
  });
}

void ClearFault() { pc::SetHostCallFault({}); }

#ifndef _WIN32
void FailDiskFlush(int error) { diskFlushError = error; }
#else
void FailDiskFlush(int) {}
#endif

bool KilledThere(const HostFault& fault, const std::function<void()>& body) {
#ifdef _WIN32
  (void)fault;
  (void)body;
  return false;
#else
  // The hook is set in the child's copy of memory only. _exit then skips exit handlers and stdio
  // flushing, so output buffered before the fork is not written twice.
  const pid_t child = ::fork();
  if (child == 0) {
    Inject(fault);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
#endif
}

std::string EachValueOldOrNew(const std::string& before, const std::string& after, const std::string& now) {
  if (now.size() != before.size()) return "the length changed";
  const std::vector<std::pair<size_t, size_t>> values = {{0, 2}, {4, 1}, {8, 1}, {12, 1}, {24, 1}};
  std::string inValue(now.size(), 0);
  std::ostringstream wrong;
  for (const auto& [offset, width] : values) {
    const std::string value = now.substr(offset, width);
    // Each value is judged whole: old "AB", new "CD" and now "AD" is reported, while one value new
    // and another old passes.
    if (value != before.substr(offset, width) && value != after.substr(offset, width))
      wrong << "the value at " << offset << " is neither old nor new; ";
    inValue.replace(offset, width, width, 1);
  }
  for (size_t i = 0; i < now.size(); i++)
    if (!inValue[i] && now[i] != before[i]) wrong << "byte " << i << " changed; ";
  return wrong.str();
}

std::string SignalState() {
  std::ostringstream state;
#ifndef _WIN32
  sigset_t mask;
  // A null new set only reads the mask, as the null action below only reads the handler.
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    sigaction(number, nullptr, &action);
    state << number << (sigismember(&mask, number) ? " blocked " : " open ")
          << reinterpret_cast<void*>(action.sa_handler) << "; ";
  }
#endif
  return state.str();
}

std::string FaultTally::Text(const std::string& table) const {
  int runs = 0;
  // Counts of kept 2 and saved 3 print as "5 runs, 2 kept, 3 saved", in name order.
  for (const auto& [outcome, count] : counts_) runs += count;
  std::ostringstream text;
  text << table << ": " << runs << " runs";
  for (const auto& [outcome, count] : counts_) text << ", " << count << " " << outcome;
  return text.str();
}

}  // namespace support

#ifndef _WIN32
// This definition takes the place of the C library's for the program's calls.
extern "C" int fsync(int fd) {
  if (const int error = support::diskFlushError.load(); error != 0) {
    errno = error;
    return -1;
  }
  using Fsync = int (*)(int);
  // RTLD_NEXT finds the definition after this one; calling fsync by name would recurse.
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}
#endif

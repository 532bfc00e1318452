// tonnager set with each host call of its write failed in turn, with each
// error that call can give, and with the process killed at each: the file
// holds each value old or new and no other byte changed, a failure is
// named and never taken for success, the lock is let go, the signals are
// as before, and set works again afterwards. The count of runs and their
// outcomes go to the log.
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "cli_support.h"
#include "hostio/hostfiles.h"
#include "support/faults.h"
#include "support/locks.h"

namespace cli_test {
namespace {

class SetFaultsTest : public CliTest {
 protected:
  Result SetAll() const {
    return Run({"set", "--max-weight", "256", "--speed", "21", "--jump-capacity", "22", "--heat-sinks", "23",
                "--head-armor", "24", Path("mek/TBR00.MEK")});
  }

  bool OthersCouldLock() const {
    const int fd = pc::OpenExisting(Drive() / "mek/TBR00.MEK", true);
    const bool locked = fd >= 0 && support::TryWriterLock(fd);
    if (fd >= 0) ::close(fd);
    return locked;
  }
};

// The calls up to the close of the file written; the look at the name
// afterwards (was the file replaced meanwhile?) writes nothing.
std::vector<pc::HostCall> UpToTheClose(std::vector<pc::HostCall> calls) {
  while (!calls.empty() && calls.back() != pc::HostCall::Close) calls.pop_back();
  return calls;
}

TEST_F(SetFaultsTest, EveryHostCallOfItsWriteFailedOrKilledInTurn) {
  const std::string original = Read("mek/TBR00.MEK");
  Result result;
  const std::vector<pc::HostCall> calls = UpToTheClose(support::CallsOf([&] { result = SetAll(); }));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string saved = Read("mek/TBR00.MEK");
  ASSERT_NE(saved, original);
  support::FaultTally tally;
  const std::string signalsBefore = support::SignalState();
  for (const support::HostFault& fault : support::EveryFault(calls)) {
    SCOPED_TRACE(fault.Name());
    Put("mek/TBR00.MEK", original);
    if (fault.kill) {
#ifndef _WIN32
      EXPECT_TRUE(support::KilledThere(fault, [&] { SetAll(); }));
      const std::string now = Read("mek/TBR00.MEK");
      EXPECT_EQ(support::EachValueOldOrNew(original, saved, now), "");
      tally.Count(now == original ? "killed, the file as it was" : now == saved ? "killed, the file set" : "killed between values");
      EXPECT_TRUE(OthersCouldLock());
#endif
      continue;
    }
    support::Inject(fault);
    result = SetAll();
    support::ClearFault();
    const std::string now = Read("mek/TBR00.MEK");
    EXPECT_EQ(support::EachValueOldOrNew(original, saved, now), "");
    if (fault.Retried()) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(now, saved);
      tally.Count("set after the host's retry");
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "") << "a file not set is not said to be";
      EXPECT_NE(result.err.find(pc::ErrnoReason(fault.error)), std::string::npos) << result.err;
      const bool closeFailed = fault.call == pc::HostCall::Close;
      EXPECT_EQ(now, closeFailed ? saved : original);
      if (closeFailed) {
        EXPECT_NE(result.err.find("closing it failed"), std::string::npos) << result.err;
      }
      tally.Count(closeFailed ? "refused after the bytes were on disk" : "refused, the file as it was");
    }
    EXPECT_TRUE(OthersCouldLock());
    EXPECT_EQ(support::SignalState(), signalsBefore);
    Put("mek/TBR00.MEK", original);
    EXPECT_EQ(SetAll().status, 0) << "set goes on";
    EXPECT_EQ(Read("mek/TBR00.MEK"), saved);
  }
#ifndef _WIN32
  // Beneath the seam: the disk's own fsync fails.
  Put("mek/TBR00.MEK", original);
  support::FailDiskFlush(EIO);
  result = SetAll();
  support::FailDiskFlush(0);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot be made safe on disk: " + pc::ErrnoReason(EIO)), std::string::npos) << result.err;
  EXPECT_EQ(Read("mek/TBR00.MEK"), original);
  tally.Count("refused, the disk's own flush failing");
#endif
  std::cout << tally.Text("set, " + std::to_string(calls.size()) + " host calls") << "\n";
}

}  // namespace
}  // namespace cli_test

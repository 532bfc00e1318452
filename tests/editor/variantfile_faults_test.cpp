// The editor's save with each of its host calls failed in turn, with each
// error that call can give, and with the process killed at each: the file
// holds each value old or new and no other byte changed, a failure is
// named on standard error and in a window and never taken for success,
// the lock is let go, the signals are as before, and the program saves
// again afterwards. The count of runs and their outcomes go to the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "hostio/hostfiles.h"
#include "support/faults.h"
#include "support/locks.h"

namespace editor_test {
namespace {

const char* const Variant = "mech2/mek/TBR00.MEK";

class SaveFaultsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    original = DistinctRecord();
    saved = original;
    // Max weight 50 -> 256 changes both of its bytes.
    saved[0] = 0;
    saved[1] = 1;
    saved[4] = 21;
    saved[8] = 22;
    saved[12] = 23;
    saved[24] = 24;
  }

  // The file as it was, loaded, and the five values raised.
  void LoadAndChange() {
    WriteFile(Variant, original);
    VariantPath = "C:\\MECH2\\MEK\\";
    VariantFileName = "TBR00.MEK";
    RunWithInput({}, [] { ReadVariantFile(); });
    ASSERT_EQ(VariantRecord.MechTypeName, "TIMBER WOLF");
    VariantRecord.MaxWeight = 256;
    VariantRecord.Speed = 21;
    VariantRecord.JumpCapacity = 22;
    VariantRecord.HeatSinks = 23;
    VariantRecord.HeadArmor = 24;
  }

  // The save, a window's OK pressed when one shows.
  Outcome Save(bool& result) {
    return RunWithInput({Key("o"), Key("o")}, [&result] { result = WriteVariantFile(); });
  }

  bool OthersCouldLock() const {
    const int fd = pc::OpenExisting(root / Variant, true);
    const bool locked = fd >= 0 && support::TryWriterLock(fd);
    if (fd >= 0) ::close(fd);
    return locked;
  }

  std::string original, saved;
};

TEST_F(SaveFaultsTest, EveryHostCallOfASaveFailedOrKilledInTurn) {
  LoadAndChange();
  bool result = false;
  const std::vector<pc::HostCall> calls = support::CallsOf([&] { Save(result); });
  ASSERT_TRUE(result);
  ASSERT_EQ(ReadFile(Variant), saved);
  ASSERT_GE(calls.size(), 10u);
  support::FaultTally tally;
  const std::string signalsBefore = support::SignalState();
  for (const support::HostFault& fault : support::EveryFault(calls)) {
    SCOPED_TRACE(fault.Name());
    LoadAndChange();
    if (fault.kill) {
#ifndef _WIN32
      EXPECT_TRUE(support::KilledThere(fault, [&] { Save(result); }));
      const std::string now = ReadFile(Variant);
      EXPECT_EQ(support::EachValueOldOrNew(original, saved, now), "");
      tally.Count(now == original ? "killed, the file as it was" : now == saved ? "killed, the file saved" : "killed between values");
      EXPECT_TRUE(OthersCouldLock());
#endif
      continue;
    }
    testing::internal::CaptureStderr();
    support::Inject(fault);
    result = false;
    const Outcome run = Save(result);
    support::ClearFault();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string now = ReadFile(Variant);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(support::EachValueOldOrNew(original, saved, now), "");
    if (fault.Retried()) {
      EXPECT_TRUE(result);
      EXPECT_EQ(now, saved);
      EXPECT_EQ(said, "");
      tally.Count("saved after the host's retry");
    } else {
      EXPECT_FALSE(result);
      EXPECT_FALSE(Showed(run, "File Successfully Saved!"));
      EXPECT_TRUE(Showed(run, "File Acces Error!") || Showed(run, "File Save Error!"));
      EXPECT_NE(said.find(pc::ErrnoReason(fault.error)), std::string::npos) << said;
      const bool closeFailed = fault.call == pc::HostCall::Close;
      EXPECT_EQ(now, closeFailed ? saved : original);
      if (closeFailed) {
        EXPECT_NE(said.find("closing it failed"), std::string::npos) << said;
      }
      tally.Count(closeFailed ? "refused after the bytes were on disk" : "refused, the file as it was");
    }
    EXPECT_TRUE(OthersCouldLock());
    EXPECT_EQ(support::SignalState(), signalsBefore);
    // The program goes on: the same save again, with no fault.
    LoadAndChange();
    EXPECT_TRUE(Save(result).finished && result);
    EXPECT_EQ(ReadFile(Variant), saved);
  }
#ifndef _WIN32
  // Beneath the seam: the disk's own fsync fails.
  LoadAndChange();
  testing::internal::CaptureStderr();
  support::FailDiskFlush(EIO);
  result = true;
  const Outcome run = Save(result);
  support::FailDiskFlush(0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(result);
  EXPECT_TRUE(Showed(run, "File Acces Error!"));
  EXPECT_NE(said.find("cannot be made safe on disk: " + pc::ErrnoReason(EIO)), std::string::npos) << said;
  EXPECT_EQ(ReadFile(Variant), original);
  tally.Count("refused, the disk's own flush failing");
#endif
  std::cout << tally.Text("the editor's save, " + std::to_string(calls.size()) + " host calls") << "\n";
}

}  // namespace
}  // namespace editor_test

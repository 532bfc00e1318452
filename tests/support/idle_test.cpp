// The guard of runs that wait: a program that keeps finding nothing is
// stopped, one that still gets input or returns is not, and the hook is
// gone afterwards however the run ended.
#include "support/idle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pc/screen.h"

namespace {

class IdleGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
  void TearDown() override { pc::SetPollHook(nullptr); }
};

void WaitForKeys(int keys) {
  for (int read = 0; read < keys;)
    if (!ReadKey().empty()) ++read;
}

TEST_F(IdleGuardTest, AWaitForGoodIsStoppedAfterItsIdlePolls) {
  int polls = 0;
  support::IdleGuard guard;
  EXPECT_FALSE(support::RunUntilIdle([] { WaitForKeys(1); }, [&](pc::PollKind) {
    ++polls;
    guard.Poll();
  }));
  EXPECT_GT(polls, support::IdlePollsBeforeGivingUp);
  EXPECT_LT(polls, support::IdlePollsBeforeGivingUp + 5);
  EXPECT_EQ(ReadKey(), "") << "the hook is gone: this poll is not stopped";
}

// Keys given now and then, each after fewer idle polls than the limit, keep
// the run going past the limit in all; it then returns.
TEST_F(IdleGuardTest, InputNowAndThenKeepsTheRunGoing) {
  int polls = 0;
  support::IdleGuard guard;
  EXPECT_TRUE(support::RunUntilIdle([] { WaitForKeys(5); }, [&](pc::PollKind) {
    if (++polls % 300 == 0) pc::PushKey("k");
    guard.Poll();
  }));
  EXPECT_EQ(polls, 1500);
}

TEST_F(IdleGuardTest, AnotherExceptionPassesAndTheHookIsGone) {
  EXPECT_THROW(support::RunUntilIdle([] { throw std::runtime_error("ended"); }, [](pc::PollKind) {}),
               std::runtime_error);
  EXPECT_THROW(support::RunUntilIdle([] { WaitForKeys(1); }, [](pc::PollKind) { throw std::logic_error("x"); }),
               std::logic_error);
  EXPECT_EQ(ReadKey(), "");
}

}  // namespace

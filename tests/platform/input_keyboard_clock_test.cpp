// Typeahead buffer, ReadKey, the clock and the random number source.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/machine.h"
#include "platform/screen.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeysAndGivesThemInOrder) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(pc::PushKey(std::string(1, static_cast<char>('a' + i))));
  // The sixteenth key is refused rather than replacing an older one, so the reads below give a to
  // o and then an empty string.
  EXPECT_FALSE(pc::PushKey("z"));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(ReadKey(), "");
  EXPECT_TRUE(pc::PushKey("z"));  // room again
}

TEST_F(KeyboardTest, ExtendedKeysAreAZeroByteAndTheScanCode) {
  const std::string up = pc::ExtendedKey(72);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(up[1], 72);
  pc::PushKey(up);
  pc::PushKey("\r");
  EXPECT_EQ(ReadKey(), up);
  EXPECT_EQ(ReadKey(), "\r");
}

TEST_F(KeyboardTest, ReadKeyAsksThePollHookFirstAndCountsEmptyPolls) {
  std::vector<pc::PollKind> seen;
  pc::SetPollHook([&](pc::PollKind kind) {
    seen.push_back(kind);
    // The first two polls find nothing and raise the streak to 2; the third finds the key and sets
    // it back to 0.
    if (seen.size() == 3) pc::PushKey("q");
  });
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(pc::machine.polls.nothingStreak, 2);
  EXPECT_EQ(ReadKey(), "q");  // pushed by the hook of this very poll
  EXPECT_EQ(pc::machine.polls.nothingStreak, 0);
  EXPECT_EQ(seen, std::vector<pc::PollKind>(3, pc::PollKind::Key));
  // The hook holds a reference to the local vector, so it has to be gone before this test returns.
  pc::ResetMachine();  // also removes the hook
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(KeyboardTest, HeadlessClockStartsAtNoonAndMovesOnlyByTicks) {
  EXPECT_FLOAT_EQ(ReadTimer(), 43200.0f);
  EXPECT_EQ(ReadTimer(), ReadTimer());
  float previous = ReadTimer();
  for (int i = 1; i <= 40; ++i) {
    pc::AdvanceClockTick();
    const float now = ReadTimer();
    EXPECT_GT(now, previous) << "tick " << i;
    // Near 43200 neighbouring floats are 1/256 s apart, about 0.0039, so the tolerance is roughly
    // one float step.
    EXPECT_NEAR(now, 43200.0 + i / 18.2065, 0.004);
    previous = now;
  }
  // Goes on from the 40 ticks already made, 18207 in all: 18207 / 18.2065 is about 1000.03 s. An
  // error that adds up from tick to tick would show here.
  for (int i = 40; i < 18207; ++i) pc::AdvanceClockTick();  // about 1000 s
  EXPECT_NEAR(ReadTimer(), 43200.0 + 18207 / 18.2065, 0.004);
}

TEST_F(KeyboardTest, RealTimeClockIsSecondsSinceMidnightInWholeTicks) {
  pc::machine.clock.realTime = true;
  const float t = ReadTimer();
  EXPECT_GE(t, 0.0f);
  EXPECT_LT(t, 86400.0f);
  // Late in the day a float is off by up to 0.0039 s, which is 0.07 ticks and still within the 0.1
  // allowed.
  const double ticks = t * 18.2065;
  EXPECT_NEAR(ticks, std::round(ticks), 0.1);
}

TEST_F(KeyboardTest, RandomUnitStaysInRangeAndRepeatsAfterReset) {
  std::vector<float> first;
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float r = RandomUnit();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    sum += r;
    if (i < 10) first.push_back(r);
  }
  // The mean of 20000 even draws strays by about 0.002, so 0.02 leaves wide room.
  EXPECT_NEAR(sum / 20000, 0.5, 0.02);
  pc::ResetMachine();
  for (float r : first) EXPECT_EQ(RandomUnit(), r);
}

}  // namespace

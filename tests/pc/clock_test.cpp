// The clock: ticks counted in headless runs, the host's time in the window.
#include <gtest/gtest.h>

#include <cmath>

#include "pc/machine.h"
#include "pc/screen.h"

namespace {

// Reads the program's timer on a machine reset before each test, so that ticks counted or real
// time switched on in one test do not reach the next.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
};

TEST_F(ClockTest, HeadlessClockStartsAtNoonAndMovesOnlyByTicks) {
  EXPECT_FLOAT_EQ(ReadTimer(), 43200.0f);
  EXPECT_EQ(ReadTimer(), ReadTimer());
  float previous = ReadTimer();
  for (int i = 1; i <= 40; ++i) {
    pc::AdvanceClockTick();
    const float now = ReadTimer();
    EXPECT_GT(now, previous) << "tick " << i;
    // Tick 40 should read about 43202.197. A float of this size moves in steps of 1/256 s, about
    // 0.0039, hence the tolerance.
    EXPECT_NEAR(now, 43200.0 + i / 18.2065, 0.004);
    previous = now;
  }
  // Starts at 40 because the loop above has already made that many ticks.
  for (int i = 40; i < 18207; ++i) pc::AdvanceClockTick();  // about 1000 s
  EXPECT_NEAR(ReadTimer(), 43200.0 + 18207 / 18.2065, 0.004);
}

TEST_F(ClockTest, RealTimeClockIsSecondsSinceMidnightInWholeTicks) {
  pc::machine.clock.realTime = true;
  const float t = ReadTimer();
  EXPECT_GE(t, 0.0f);
  EXPECT_LT(t, 86400.0f);
  const double ticks = t * 18.2065;
  // Late in the day a float is off by up to 0.004 s, about 0.07 ticks.
  EXPECT_NEAR(ticks, std::round(ticks), 0.1);
}

}  // namespace

// The pacing that the window and the browser share: a program that keeps
// finding nothing rests once it has had its quiet turn after a tick, and
// only until the next tick it has not read yet.
#include <gtest/gtest.h>

#include "frontends/pacing.h"
#include "pc/machine.h"

namespace {

constexpr uint32_t Longest = 100;

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
  // A poll at which the program found nothing again.
  bool QuietPoll() {
    frontends::NoteTimerReading(pacing);
    pc::machine.polls.nothingStreak = 5;
    return frontends::MayRest(pacing);
  }

  frontends::IdlePacing pacing;
};

TEST_F(PacingTest, TheProgramRestsAfterTwoQuietPollsSinceEachTick) {
  EXPECT_FALSE(QuietPoll());
  EXPECT_FALSE(QuietPoll());
  EXPECT_TRUE(QuietPoll());
  EXPECT_TRUE(QuietPoll());
  pc::AdvanceClockTick();
  EXPECT_FALSE(QuietPoll()) << "its animation steps after the tick";
  EXPECT_FALSE(QuietPoll());
  EXPECT_TRUE(QuietPoll());
}

TEST_F(PacingTest, NoRestWhileInputWaitsOrThePollsFoundSomething) {
  QuietPoll();
  QuietPoll();
  pc::PushKey("a");
  EXPECT_FALSE(QuietPoll()) << "a key waits";
  pc::machine.keyboard.clear();
  pc::PressMouseButton(0);
  EXPECT_FALSE(QuietPoll()) << "a left press waits";
  pc::machine.mouse.pressCount[0] = 0;
  EXPECT_TRUE(QuietPoll()) << "polls with input waiting were not quiet ones, and two had been";
  frontends::NoteTimerReading(pacing);
  pc::machine.polls.nothingStreak = 1;
  EXPECT_FALSE(frontends::MayRest(pacing)) << "the poll before found something";
}

TEST_F(PacingTest, ARestLastsUntilTheTickAfterTheOneLastRead) {
  pacing.tickAtTimerChange = 1000;
  const double tick = 1 / pc::TicksPerSecond;
  const struct {
    double now;
    uint32_t longest, ms;
  } cases[] = {
      {1000.5 * tick, Longest, 28},  // halfway through the tick: the rest of it
      {1000.99 * tick, Longest, 1},
      {1000 * tick + 1e-6, 20, 20},  // never longer than asked
      {1001.2 * tick, Longest, 1},   // the host is past the tick the program has not read yet
      {1005 * tick, Longest, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frontends::MillisecondsUntilNextTick(pacing, c.now, c.longest), c.ms) << c.now / tick;
}

TEST_F(PacingTest, APresentClearsEveryChangeFlag) {
  pc::machine.video.changed = pc::Rect{1, 2, 3, 4};
  pc::machine.video.paletteChanged = true;
  pc::machine.mouse.pointerChanged = true;
  frontends::ClearChangeFlags();
  EXPECT_TRUE(pc::machine.video.changed.Empty());
  EXPECT_FALSE(pc::machine.video.paletteChanged);
  EXPECT_FALSE(pc::machine.mouse.pointerChanged);
}

}  // namespace

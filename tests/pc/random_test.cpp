// The random number source.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/screen.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
};

TEST_F(RandomTest, RandomUnitStaysInRangeAndRepeatsAfterReset) {
  std::vector<float> first;
  double sum = 0;
  // The mean of 20000 even draws strays from 0.5 by about 0.002 as a rule, so the 0.02 allowed
  // below is roughly ten times that.
  for (int i = 0; i < 20000; ++i) {
    const float r = RandomUnit();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    sum += r;
    if (i < 10) first.push_back(r);
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.02);
  pc::ResetMachine();
  // Exact equality holds only if the reset restores the generator's whole state.
  for (float r : first) EXPECT_EQ(RandomUnit(), r);
}

}  // namespace

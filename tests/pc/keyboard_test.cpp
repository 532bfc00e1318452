// The typeahead buffer and ReadKey.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/screen.h"
#include "support/scancodes.h"

namespace {

// Every test starts from a reset machine, with no keys waiting and no poll hook left from the test
// before.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeysAndGivesThemInOrder) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(pc::PushKey(std::string(1, static_cast<char>('a' + i))));
  // The sixteenth key is refused and does not push out the oldest, as the loop below shows by
  // getting all fifteen back.
  EXPECT_FALSE(pc::PushKey("z"));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(ReadKey(), "");
  EXPECT_TRUE(pc::PushKey("z"));  // room again
}

TEST_F(KeyboardTest, ExtendedKeysAreAZeroByteAndTheScanCode) {
  const std::string up = pc::ExtendedKey(support::scancode::Up);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(up[1], support::scancode::Up);
  pc::PushKey(up);
  pc::PushKey("\r");
  EXPECT_EQ(ReadKey(), up);
  EXPECT_EQ(ReadKey(), "\r");
}

TEST_F(KeyboardTest, ReadKeyAsksThePollHookFirstAndCountsEmptyPolls) {
  std::vector<pc::PollKind> seen;
  // The hook runs before ReadKey looks in the buffer, so the key pushed on the third poll is
  // returned by that same poll. It holds a reference to the local list, so it must be removed
  // before the test ends.
  pc::SetPollHook([&](pc::PollKind kind) {
    seen.push_back(kind);
    if (seen.size() == 3) pc::PushKey("q");
  });
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(pc::machine.polls.nothingStreak, 2);
  EXPECT_EQ(ReadKey(), "q");  // pushed by the hook of this very poll
  EXPECT_EQ(pc::machine.polls.nothingStreak, 0);
  EXPECT_EQ(seen, std::vector<pc::PollKind>(3, pc::PollKind::Key));
  pc::ResetMachine();  // also removes the hook
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace

// The mouse driver as the program reaches it: interrupt 33h only.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/screen.h"

namespace {

// The tests change the mouse with MoveMouse and PressMouseButton, as a user would, and ask about
// it through Call, which goes by way of interrupt 33h. Results that no register carries are read
// from pc::machine.mouse.
class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetMachine(); }

  // The registers come in the order AX, BX, CX, DX. Functions 7 and 8 take their range in CX and
  // DX, so BX has to be filled with a placeholder before it.
  static RegType Call(int16_t ax, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
    RegType in, out;
    in.AX = ax;
    in.BX = bx;
    in.CX = cx;
    in.DX = dx;
    SoftwareInterrupt(0x33, in, out);
    return out;
  }
  static RegType PressInfo(int16_t button) { return Call(5, button); }
};

TEST_F(MouseDriverTest, ResetAnswersPresentAndRestoresTheDriverState) {
  Call(7, 10, 20);
  Call(8, 30, 40);
  Call(1);
  pc::PressMouseButton(0);

  // The reset hides the pointer, centres it at 320,240, opens the range to the whole 640 by 480
  // screen and forgets the press counted above. It answers -1 in AX and the number of buttons, 3,
  // in BX.
  const RegType out = Call(0x21);
  EXPECT_EQ(out.AX, -1);
  EXPECT_EQ(out.BX, 3);
  const pc::MouseDriverState& mouse = pc::machine.mouse;
  EXPECT_EQ(mouse.visibility, -1);
  EXPECT_EQ(mouse.x, 320);
  EXPECT_EQ(mouse.y, 240);
  EXPECT_EQ(mouse.xMin, 0);
  EXPECT_EQ(mouse.xMax, 639);
  EXPECT_EQ(mouse.yMin, 0);
  EXPECT_EQ(mouse.yMax, 479);
  EXPECT_EQ(PressInfo(0).BX, 0);
}

// The driver keeps a count and the last press position, not a queue: two presses give one answer
// with BX 2 and the second position. That answer sets the count back to zero.
TEST_F(MouseDriverTest, SeveralPressesGiveOneCountAtTheLastPositionAndTheCallClearsIt) {
  pc::MoveMouse(10, 20);
  pc::PressMouseButton(0);
  pc::MoveMouse(30, 40);
  pc::PressMouseButton(0);
  pc::MoveMouse(50, 60);  // moved after the last press: not its position
  RegType out = PressInfo(0);
  EXPECT_EQ(out.BX, 2);
  EXPECT_EQ(out.CX, 30);
  EXPECT_EQ(out.DX, 40);

  out = PressInfo(0);
  EXPECT_EQ(out.BX, 0);
}

TEST_F(MouseDriverTest, ButtonsAreCountedApart) {
  pc::MoveMouse(100, 200);
  pc::PressMouseButton(1);
  EXPECT_EQ(PressInfo(0).BX, 0);
  const RegType right = PressInfo(1);
  EXPECT_EQ(right.BX, 1);
  EXPECT_EQ(right.CX, 100);
  EXPECT_EQ(right.DX, 200);
  EXPECT_EQ(PressInfo(7).BX, 0);  // no such button
}

TEST_F(MouseDriverTest, PressInfoAsksThePollHookFirst) {
  // The press happens inside the call that asks for it, so it is reported only if the hook runs
  // before the count is read.
  pc::SetPollHook([](pc::PollKind kind) {
    if (kind == pc::PollKind::MousePress) {
      pc::MoveMouse(5, 6);
      pc::PressMouseButton(0);
    }
  });
  const RegType out = PressInfo(0);
  EXPECT_EQ(out.BX, 1);
  EXPECT_EQ(out.CX, 5);
  EXPECT_EQ(out.DX, 6);
  pc::SetPollHook(nullptr);
}

TEST_F(MouseDriverTest, PollsThatFindNothingAreCountedInARow) {
  PressInfo(0);
  PressInfo(0);
  EXPECT_EQ(pc::machine.polls.nothingStreak, 2);
  pc::PressMouseButton(0);
  PressInfo(0);
  EXPECT_EQ(pc::machine.polls.nothingStreak, 0);
}

// A range call on one axis, the limits it must leave there, and where the pointer must then stand
// on both axes, starting from 320,240.
struct RangeCase {
  int16_t function, low, high;
  int16_t wantMin, wantMax, wantX, wantY;
};

class MouseRangeTest : public MouseDriverTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(MouseRangeTest, RangeIsSetAndClampsThePointer) {
  const RangeCase& c = GetParam();
  Call(c.function, 0, c.low, c.high);
  const pc::MouseDriverState& mouse = pc::machine.mouse;
  if (c.function == 7) {
    EXPECT_EQ(mouse.xMin, c.wantMin);
    EXPECT_EQ(mouse.xMax, c.wantMax);
  } else {
    EXPECT_EQ(mouse.yMin, c.wantMin);
    EXPECT_EQ(mouse.yMax, c.wantMax);
  }
  EXPECT_EQ(mouse.x, c.wantX);
  EXPECT_EQ(mouse.y, c.wantY);
}

// A range given backwards is swapped: 200 to 10 becomes 10 to 200, and the pointer moves from 320
// to 200. Limits beyond the screen are cut to it, so -50 to 900 becomes 0 to 639. The other axis
// keeps its place.
INSTANTIATE_TEST_SUITE_P(Ranges, MouseRangeTest,
                         ::testing::Values(RangeCase{7, 0, 350, 0, 350, 320, 240},
                                           RangeCase{7, 0, 100, 0, 100, 100, 240},
                                           RangeCase{7, 400, 500, 400, 500, 400, 240},
                                           RangeCase{7, 200, 10, 10, 200, 200, 240},  // swapped
                                           RangeCase{8, 0, 335, 0, 335, 320, 240},
                                           RangeCase{8, 300, 479, 300, 479, 320, 300},
                                           RangeCase{8, 100, 50, 50, 100, 320, 100},
                                           RangeCase{7, -50, 900, 0, 639, 320, 240}),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                           // Test names may not hold a minus sign, so -50 is spelled out and the
                           // last case is named "XMinus50To900".
                           auto number = [](int v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); };
                           const RangeCase& c = info.param;
                           return (c.function == 7 ? "X" : "Y") + number(c.low) + "To" + number(c.high);
                         });

TEST_F(MouseDriverTest, MovesStayInsideTheConfinedRectangle) {
  Call(7, 0, 0, 350);
  Call(8, 0, 0, 335);
  // Each row holds the position asked for and then the one expected: 500,400 ends at the corner
  // 350,335.
  const int moves[][4] = {{500, 400, 350, 335}, {-10, -20, 0, 0}, {100, 335, 100, 335}};
  for (const auto& m : moves) {
    pc::MoveMouse(m[0], m[1]);
    EXPECT_EQ(pc::machine.mouse.x, m[2]) << m[0] << "," << m[1];
    EXPECT_EQ(pc::machine.mouse.y, m[3]) << m[0] << "," << m[1];
  }
}

TEST_F(MouseDriverTest, VisibilityCountNestsAndNeverRisesAboveZero) {
  Call(0x21);
  Call(1);
  EXPECT_EQ(pc::machine.mouse.visibility, 0);
  Call(1);  // a second show does not bank a credit
  EXPECT_EQ(pc::machine.mouse.visibility, 0);
  // Two hides take the count from 0 to -2, so it needs two shows to bring the pointer back.
  Call(2);
  Call(2);
  Call(1);
  EXPECT_EQ(pc::machine.mouse.visibility, -1);
  Call(1);
  EXPECT_EQ(pc::machine.mouse.visibility, 0);
}

TEST_F(MouseDriverTest, ExtendedFormAnswersTheSame) {
  pc::MoveMouse(7, 8);
  pc::PressMouseButton(0);
  RegTypeX in, out;
  in.AX = 5;
  in.DS = 123;
  SoftwareInterrupt(0x33, in, out);
  EXPECT_EQ(out.BX, 1);
  EXPECT_EQ(out.CX, 7);
  EXPECT_EQ(out.DX, 8);
  EXPECT_EQ(out.DS, 123);
}

TEST_F(MouseDriverTest, UnknownFunctionsAndInterruptsLeaveEverythingAlone) {
  // This is a copy, unlike the references taken in other tests, so it keeps the old values for the
  // comparison at the end.
  const pc::MouseDriverState before = pc::machine.mouse;
  for (const int16_t number : {0x33, 0x16, 0x10}) {
    RegType in, out;
    in.AX = 0x99;
    in.BX = 11;
    in.CX = 22;
    SoftwareInterrupt(number, in, out);
    EXPECT_EQ(out.AX, 0x99);
    EXPECT_EQ(out.BX, 11);
    EXPECT_EQ(out.CX, 22);
  }
  EXPECT_EQ(pc::machine.mouse.visibility, before.visibility);
  EXPECT_EQ(pc::machine.mouse.x, before.x);
}

}  // namespace

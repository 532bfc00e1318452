// The mouse calls, observed in the driver's state and in the registers they
// hand to interrupt 33h.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/screen.h"
#include "toolkit/ymousesg.h"
#include "toolkit_support.h"

using namespace toolkit_test;

namespace {

// A press and a shown pointer are set up first, so that the zero press count and the visibility of
// -1 afterwards are the work of the reset.
TEST_F(ToolkitTest, ResetAnswersMinusOneAndClearsTheDriver) {
  pc::MoveMouse(10, 10);
  pc::PressMouseButton(0);
  MouseShow();
  EXPECT_EQ(MouseReset(), -1);
  int16_t x = 1, y = 1;
  EXPECT_EQ(MousePressInfo(0, x, y), 0);
  EXPECT_EQ(pc::machine.mouse.visibility, -1);
}

// Visibility is a counter and not a flag. From -1 the calls take it through 0, -1, -2, -1 and back
// to 0, so each hide needs a show of its own.
TEST_F(ToolkitTest, ShowAndHideNest) {
  MouseShow();
  EXPECT_EQ(pc::machine.mouse.visibility, 0);
  MouseHide();
  MouseHide();
  MouseShow();
  EXPECT_EQ(pc::machine.mouse.visibility, -1) << "still hidden: one hide not caught up";
  MouseShow();
  EXPECT_EQ(pc::machine.mouse.visibility, 0);
}

// The pointer moves on to (300, 70) before button 0 is queried, so an answer of (200, 60) shows
// that the position is kept per button at the moment of its last press, not read from the pointer.
TEST_F(ToolkitTest, PressInfoCountsPerButtonAtTheLastPress) {
  pc::MoveMouse(100, 50);
  pc::PressMouseButton(0);
  pc::MoveMouse(200, 60);
  pc::PressMouseButton(0);
  pc::MoveMouse(300, 70);
  pc::PressMouseButton(1);
  int16_t x = 0, y = 0;
  EXPECT_EQ(MousePressInfo(0, x, y), 2);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(MousePressInfo(0, x, y), 0) << "the driver clears its count";
  // Button 1 still reports its press, so the two queries before it cleared the count of button 0
  // alone.
  EXPECT_EQ(MousePressInfo(1, x, y), 1);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 70);
}

TEST_F(ToolkitTest, ConfineTakesTwoCornersAndFullScreenFreesThePointer) {
  MouseConfine(0, 0, 350, 335);
  EXPECT_EQ(pc::machine.mouse.xMin, 0);
  EXPECT_EQ(pc::machine.mouse.xMax, 350);
  EXPECT_EQ(pc::machine.mouse.yMin, 0);
  EXPECT_EQ(pc::machine.mouse.yMax, 335);
  // The point lies beyond both maxima, so each axis has to be clamped to its own limit.
  pc::MoveMouse(600, 400);
  EXPECT_EQ(pc::machine.mouse.x, 350);
  EXPECT_EQ(pc::machine.mouse.y, 335);

  // Four different values, none of them zero, show which argument reaches which limit; the two
  // zeros of the first call could be swapped unnoticed.
  MouseConfine(10, 20, 30, 40);
  EXPECT_EQ(pc::machine.mouse.xMin, 10);
  EXPECT_EQ(pc::machine.mouse.xMax, 30);
  EXPECT_EQ(pc::machine.mouse.yMin, 20);
  EXPECT_EQ(pc::machine.mouse.yMax, 40);

  MouseConfineFullScreen();
  // This corner lies far outside the 10-30 by 20-40 box, so the pointer reaches it only if both
  // axes were freed.
  pc::MoveMouse(639, 479);
  EXPECT_EQ(pc::machine.mouse.x, 639);
  EXPECT_EQ(pc::machine.mouse.y, 479);
  EXPECT_EQ(pc::machine.mouse.xMin, 0);
  EXPECT_EQ(pc::machine.mouse.yMin, 0);
}

TEST_F(ToolkitTest, RangesSetEachAxisAlone) {
  MouseSetXRange(5, 100);
  EXPECT_EQ(pc::machine.mouse.xMin, 5);
  EXPECT_EQ(pc::machine.mouse.xMax, 100);
  EXPECT_EQ(pc::machine.mouse.yMax, 479);
  MouseSetYRange(7, 200);
  EXPECT_EQ(pc::machine.mouse.yMin, 7);
  EXPECT_EQ(pc::machine.mouse.yMax, 200);
  EXPECT_EQ(pc::machine.mouse.xMax, 100);
}

// The driver orders a range given high to low, so only the registers show
// which of CX and DX carries the minimum.
struct DriverCall {
  const char* name;
  std::function<void()> call;
  // One entry per interrupt, in the order they are raised: a confine call takes two, first the X
  // range, then the Y range.
  std::vector<RegTypeX> expected;  // AX, BX, CX, DX; every other register 0
};

RegTypeX Registers(int16_t ax, int16_t bx, int16_t cx, int16_t dx) {
  RegTypeX r;
  r.AX = ax;
  r.BX = bx;
  r.CX = cx;
  r.DX = dx;
  return r;
}

bool SameRegisters(const RegTypeX& a, const RegTypeX& b) {
  return a.AX == b.AX && a.BX == b.BX && a.CX == b.CX && a.DX == b.DX && a.BP == b.BP && a.SI == b.SI &&
         a.DI == b.DI && a.FLAGS == b.FLAGS && a.DS == b.DS && a.ES == b.ES;
}

std::string Text(const RegTypeX& r) {
  std::ostringstream out;
  out << "AX " << r.AX << " BX " << r.BX << " CX " << r.CX << " DX " << r.DX << " BP " << r.BP << " SI " << r.SI
      << " DI " << r.DI << " FLAGS " << r.FLAGS << " DS " << r.DS << " ES " << r.ES;
  return out.str();
}

TEST_F(ToolkitTest, EachCallHandsTheDriverItsRegistersAndZeroElsewhere) {
  int16_t x = 0, y = 0;
  const DriverCall calls[] = {
      {"MouseReset", [] { MouseReset(); }, {Registers(0x21, 0, 0, 0)}},
      {"MouseShow", [] { MouseShow(); }, {Registers(1, 0, 0, 0)}},
      {"MouseHide", [] { MouseHide(); }, {Registers(2, 0, 0, 0)}},
      {"MousePressInfo", [&] { MousePressInfo(1, x, y); }, {Registers(5, 1, 0, 0)}},
      {"MouseSetXRange", [] { MouseSetXRange(5, 100); }, {Registers(7, 0, 5, 100)}},
      {"MouseSetYRange", [] { MouseSetYRange(7, 200); }, {Registers(8, 0, 7, 200)}},
      {"MouseConfine", [] { MouseConfine(10, 20, 350, 335); },
       {Registers(7, 0, 10, 350), Registers(8, 0, 20, 335)}},
      {"MouseConfineFullScreen", [] { MouseConfineFullScreen(); },
       {Registers(7, 0, 0, 639), Registers(8, 0, 0, 479)}},
  };
  for (const DriverCall& c : calls) {
    SCOPED_TRACE(c.name);
    std::vector<RegTypeX> seen;
    // The hook keeps a reference to a vector that lives for one pass of the loop, so it is removed
    // right after the call, before an assertion can leave the test.
    pc::SetInterruptHook([&seen](int16_t number, const RegTypeX& in) {
      EXPECT_EQ(number, 0x33);
      seen.push_back(in);
    });
    c.call();
    pc::SetInterruptHook(nullptr);
    // The loop below indexes the expected list by the position in the recorded one, so unequal
    // lengths must end the test here.
    ASSERT_EQ(seen.size(), c.expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_TRUE(SameRegisters(seen[i], c.expected[i])) << "got " << Text(seen[i]) << "\nwanted " << Text(c.expected[i]);
  }
}

}  // namespace

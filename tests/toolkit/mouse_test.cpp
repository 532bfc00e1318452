// The mouse calls, observed in the driver's state.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "toolkit/ymousesg.h"
#include "toolkit_support.h"

using namespace toolkit_test;

namespace {

// The press and MouseShow give the reset something to clear: a waiting press count and a visible
// pointer. Afterwards the count is 0 and visibility is back at -1, hidden.
TEST_F(ToolkitTest, ResetAnswersMinusOneAndClearsTheDriver) {
  pc::MoveMouse(10, 10);
  pc::PressMouseButton(0);
  MouseShow();
  EXPECT_EQ(MouseReset(), -1);
  int16_t x = 1, y = 1;
  EXPECT_EQ(MousePressInfo(0, x, y), 0);
  EXPECT_EQ(pc::machine.mouse.visibility, -1);
}

// Visibility is a counter, with the pointer shown at 0. Here it goes from 0 to -2 by two hides,
// then through -1 back to 0.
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

TEST_F(ToolkitTest, PressInfoCountsPerButtonAtTheLastPress) {
  pc::MoveMouse(100, 50);
  pc::PressMouseButton(0);
  pc::MoveMouse(200, 60);
  pc::PressMouseButton(0);
  pc::MoveMouse(300, 70);
  pc::PressMouseButton(1);
  int16_t x = 0, y = 0;
  // The position is that of button 0's last press, (200, 60), although the pointer has since moved
  // to (300, 70) for button 1.
  EXPECT_EQ(MousePressInfo(0, x, y), 2);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(MousePressInfo(0, x, y), 0) << "the driver clears its count";
  // Reading button 0 has left button 1's count alone.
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
  // A move beyond the box stops at its edges, so (600, 400) becomes (350, 335).
  pc::MoveMouse(600, 400);
  EXPECT_EQ(pc::machine.mouse.x, 350);
  EXPECT_EQ(pc::machine.mouse.y, 335);

  // Four different values, none of them zero, would show up swapped arguments.
  MouseConfine(10, 20, 30, 40);
  EXPECT_EQ(pc::machine.mouse.xMin, 10);
  EXPECT_EQ(pc::machine.mouse.xMax, 30);
  EXPECT_EQ(pc::machine.mouse.yMin, 20);
  EXPECT_EQ(pc::machine.mouse.yMax, 40);

  MouseConfineFullScreen();
  // The far corner of the 640x480 screen can be reached only if the earlier box is gone.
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
  // The y limit still has its full-screen value, so setting x did not touch it; the last check
  // shows the same for x.
  EXPECT_EQ(pc::machine.mouse.yMax, 479);
  MouseSetYRange(7, 200);
  EXPECT_EQ(pc::machine.mouse.yMin, 7);
  EXPECT_EQ(pc::machine.mouse.yMax, 200);
  EXPECT_EQ(pc::machine.mouse.xMax, 100);
}

}  // namespace

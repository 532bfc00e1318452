// Touches on the window, as SDL delivers them: each touch as its finger's
// events and, made from those, the mouse's (from the touch mouse). The
// PC's mouse driver sees a tap as one press at the tapped point, and a
// drag as the pointer following the finger after one press.
#include <gtest/gtest.h>

#include <vector>

#include "frontends/window/window.h"
#include "pc/machine.h"

namespace {

using pc::machine;
using frontends::window::state;

// A 1280x960 window without a display: the screen twice enlarged.
class WindowTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    pc::ResetMachine();
    frontends::window::ResetSdlState();
    state.window = SDL_CreateWindow("touch", 0, 0, 1280, 960, SDL_WINDOW_HIDDEN);
    ASSERT_NE(state.window, nullptr) << SDL_GetError();
    frontends::window::FollowWindowSize();
  }
  void TearDown() override {
    if (state.window != nullptr) SDL_DestroyWindow(state.window);
    frontends::window::ResetSdlState();
    SDL_Quit();
  }
};

SDL_Event Finger(uint32_t type, int x, int y) {
  SDL_Event event{};
  event.tfinger.type = type;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = 7;
  event.tfinger.x = static_cast<float>(x) / 1280;
  event.tfinger.y = static_cast<float>(y) / 960;
  event.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
  return event;
}

SDL_Event TouchMouseMotion(int x, int y, bool held) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.which = SDL_TOUCH_MOUSEID;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = held ? SDL_BUTTON_LMASK : 0;
  return event;
}

SDL_Event TouchMouseButton(uint32_t type, int x, int y) {
  SDL_Event event{};
  event.button.type = type;
  event.button.which = SDL_TOUCH_MOUSEID;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// What SDL sends for a finger put down at one window point, moved through
// the others, and lifted at the last.
std::vector<SDL_Event> Touch(const std::vector<SDL_Point>& path) {
  const SDL_Point& first = path.front();
  std::vector<SDL_Event> events{Finger(SDL_FINGERDOWN, first.x, first.y), TouchMouseMotion(first.x, first.y, false),
                                TouchMouseButton(SDL_MOUSEBUTTONDOWN, first.x, first.y)};
  for (size_t i = 1; i < path.size(); ++i) {
    events.push_back(Finger(SDL_FINGERMOTION, path[i].x, path[i].y));
    events.push_back(TouchMouseMotion(path[i].x, path[i].y, true));
  }
  const SDL_Point& last = path.back();
  events.push_back(Finger(SDL_FINGERUP, last.x, last.y));
  events.push_back(TouchMouseButton(SDL_MOUSEBUTTONUP, last.x, last.y));
  return events;
}

void Deliver(const std::vector<SDL_Event>& events) {
  for (SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  frontends::window::PumpEvents();
}

TEST_F(WindowTouch, ATapIsOnePressAtTheTappedPoint) {
  Deliver(Touch({{601, 403}}));
  EXPECT_EQ(machine.mouse.pressCount[0], 1);
  EXPECT_EQ(machine.mouse.pressCount[1], 0);
  EXPECT_EQ(machine.mouse.pressX[0], 300);
  EXPECT_EQ(machine.mouse.pressY[0], 201);
  Deliver(Touch({{100, 900}}));
  EXPECT_EQ(machine.mouse.pressCount[0], 2) << "a second tap";
  EXPECT_EQ(machine.mouse.pressX[0], 50);
  EXPECT_EQ(machine.mouse.pressY[0], 450);
}

TEST_F(WindowTouch, ADragMovesThePointerAfterOnePressWhereItBegan) {
  Deliver(Touch({{200, 200}, {400, 300}, {800, 600}}));
  EXPECT_EQ(machine.mouse.pressCount[0], 1);
  EXPECT_EQ(machine.mouse.pressX[0], 100);
  EXPECT_EQ(machine.mouse.pressY[0], 100);
  EXPECT_EQ(machine.mouse.x, 400);
  EXPECT_EQ(machine.mouse.y, 300);
}

}  // namespace

// YMOUSESG: the program's calls to the resident mouse driver (interrupt 33h).
#pragma once

#include <cstdint>

int16_t MouseReset();  // -1 when a driver answered
void MouseShow();
void MouseHide();
// Presses of button since the last call; x and y receive the position of
// the most recent one.
int16_t MousePressInfo(int16_t button, int16_t& x, int16_t& y);
void MouseSetXRange(int16_t min, int16_t max);
void MouseSetYRange(int16_t min, int16_t max);
// Top-left corner (x1, y1), then bottom-right corner (x2, y2).
void MouseConfine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void MouseConfineFullScreen();

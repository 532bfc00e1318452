// Variables that every module of the program shares.
#pragma once

#include <cstdint>

// Frame colours of panels, windows and buttons: 0 while the graphics data
// file loads, 1 from then on.
extern int16_t ColourMode;
// How an error handler reports to the code it interrupted: 0 nothing,
// 1 a failure was trapped, 2 the sprite data failed every verification.
extern float ErrorFlag;

void ResetCommonState();

// The display memory as the drawing code of the platform layer sees it:
// one attribute byte a pixel, with the record of what changed kept up to
// date for the front ends.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

inline bool OnScreen(int x, int y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// Sets one pixel that is known to be on the screen.
inline void StorePixel(int x, int y, int attribute) {
  machine.video.pixels[y][x] = uint8_t(attribute & 15);
  machine.video.changed.Add(x, y);
}

// Fills an inclusive rectangle already inside the screen.
void FillPixels(int x1, int y1, int x2, int y2, int attribute);

// Height in pixels of one text cell of the grid in force.
inline int CellHeight() { return machine.video.textRows == 60 ? 8 : 16; }

}  // namespace pc

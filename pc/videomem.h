// The display memory as the drawing code of the platform layer sees it:
// one attribute byte a pixel, with the record of what changed kept up to
// date for the front ends.
#pragma once

#include <bit>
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

// A byte of eight pixels' bits (a plane of a block, a row of a glyph)
// spread over eight pixels, bit 7 to pixel 0, as bytes of 0 or 1: pixel k
// in byte k of the number, its place in memory on a little-endian host.
struct SpreadTable {
  uint64_t spread[256] = {};
  constexpr SpreadTable() {
    for (int byte = 0; byte < 256; ++byte)
      for (int bit = 0; bit < 8; ++bit)
        if (byte & (0x80 >> bit)) spread[byte] |= uint64_t(1) << (8 * bit);
  }
};
inline constexpr SpreadTable Spread;
static_assert(std::endian::native == std::endian::little, "spread pixels are stored as bytes in memory order");

// Height in pixels of one text cell of the grid in force.
inline int CellHeight() { return machine.video.textRows == 60 ? 8 : 16; }

}  // namespace pc

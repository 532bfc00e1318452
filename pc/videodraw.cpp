// Graphics on the screen: clearing (within the viewport), lines, points and
// the flood fill.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "pc/videomem.h"

namespace pc {

namespace {

// Graphics coordinates are 16-bit on the adapter; fractions round to the
// nearest pixel, halves to the even one, as the coprocessor does.
int RoundCoordinate(float value) {
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);
  return int(std::clamp(rounded, -32768.0f, 32767.0f));
}

void PlotClipped(int x, int y) {
  if (OnScreen(x, y)) StorePixel(x, y, machine.video.colour);
}

// A row or column of pixels, ends included, clipped to the screen: a
// line's common case, set at once.
void DrawStraightLine(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), ScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), ScreenHeight - 1);
  if (left > right || top > bottom) return;
  const auto colour = uint8_t(machine.video.colour & 15);
  for (int y = top; y <= bottom; ++y) std::memset(&machine.video.pixels[y][left], colour, size_t(right - left + 1));
  machine.video.changed.Add(Rect{left, top, right, bottom});
}

// Bresenham's line from (x1, y1) to (x2, y2), both ends included: each
// point given to plot.
template <typename Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y1 += stepY;
    }
  }
}

// Points off the screen are skipped. With both ends on the screen every
// point is, and what changed is the rectangle of the ends.
void DrawClippedLine(int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) {
    DrawStraightLine(x1, y1, x2, y2);
    return;
  }
  if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) {
    WalkLine(x1, y1, x2, y2, PlotClipped);
    return;
  }
  VideoState& video = machine.video;
  const auto colour = uint8_t(video.colour & 15);
  WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    video.pixels[y][x] = colour;
    video.changed.MarkBlock(x, y);
  });
  video.changed.ExtendTo(Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void MoveGraphicsCursor(int x, int y) {
  machine.video.cursorX = float(x);
  machine.video.cursorY = float(y);
}

}  // namespace

}  // namespace pc

void ClearScreen() {
  pc::VideoState& video = pc::machine.video;
  if (video.viewportSet)
    pc::FillPixels(video.viewX1, video.viewY1, video.viewX2, video.viewY2, 0);
  else
    pc::FillPixels(0, 0, pc::ScreenWidth - 1, pc::ScreenHeight - 1, 0);
  video.cursorRow = 1;
  video.cursorColumn = 1;
}

void SetViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int left = std::max<int>(std::min(x1, x2), 0);
  const int top = std::max<int>(std::min(y1, y2), 0);
  const int right = std::min<int>(std::max(x1, x2), pc::ScreenWidth - 1);
  const int bottom = std::min<int>(std::max(y1, y2), pc::ScreenHeight - 1);
  if (right < left || bottom < top) {
    pc::RaiseFailure("SetViewport", "", "the viewport lies off the screen");
    return;
  }
  pc::VideoState& video = pc::machine.video;
  video.viewportSet = true;
  video.viewX1 = int16_t(left);
  video.viewY1 = int16_t(top);
  video.viewX2 = int16_t(right);
  video.viewY2 = int16_t(bottom);
}

void ResetViewport() {
  pc::VideoState& video = pc::machine.video;
  video.viewportSet = false;
  video.viewX1 = 0;
  video.viewY1 = 0;
  video.viewX2 = pc::ScreenWidth - 1;
  video.viewY2 = pc::ScreenHeight - 1;
}

void DrawLine(float x1, float y1, float x2, float y2) {
  const int fromX = pc::RoundCoordinate(x1), fromY = pc::RoundCoordinate(y1);
  const int toX = pc::RoundCoordinate(x2), toY = pc::RoundCoordinate(y2);
  pc::DrawClippedLine(fromX, fromY, toX, toY);
  pc::MoveGraphicsCursor(toX, toY);
}

void DrawLine(float x2, float y2) {
  DrawLine(pc::machine.video.cursorX, pc::machine.video.cursorY, x2, y2);
}

void PlotPixel(float x, float y) {
  const int px = pc::RoundCoordinate(x), py = pc::RoundCoordinate(y);
  pc::PlotClipped(px, py);
  pc::MoveGraphicsCursor(px, py);
}

// Span by span with an explicit stack of seeds, so a fill of the whole
// screen needs no deep recursion; every pixel is visited once.
void FloodFill(int16_t x, int16_t y, int16_t paint, int16_t border) {
  using pc::ScreenWidth;
  auto& pixels = pc::machine.video.pixels;
  const uint8_t borderColour = uint8_t(border & 15);
  if (!pc::OnScreen(x, y) || pixels[y][x] == borderColour) return;

  std::vector<bool> visited(size_t(ScreenWidth) * pc::ScreenHeight, false);
  auto open = [&](int px, int py) {
    return !visited[size_t(py) * ScreenWidth + px] && pixels[py][px] != borderColour;
  };
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < ScreenWidth - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      visited[size_t(sy) * ScreenWidth + px] = true;
      pixels[sy][px] = uint8_t(paint & 15);
    }
    pc::machine.video.changed.Add(pc::Rect{left, sy, right, sy});
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= pc::ScreenHeight) continue;
      for (int px = left; px <= right; ++px)
        if (open(px, ny) && (px == left || !open(px - 1, ny))) seeds.emplace_back(px, ny);
    }
  }
}

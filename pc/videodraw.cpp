// Graphics on the screen: clearing (within the viewport), lines, points and
// the flood fill.
#include <algorithm>
#include <bit>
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
  if (left == right)
    for (int y = top; y <= bottom; ++y) machine.video.pixels[y][left] = colour;
  else
    for (int y = top; y <= bottom; ++y) std::memset(&machine.video.pixels[y][left], colour, size_t(right - left + 1));
  machine.video.changed.Add(Rect{left, top, right, bottom});
}

// Bresenham's line, both ends included; points off the screen are skipped.
// The rectangle round what it sets grows once; each pixel's block is marked.
void DrawClippedLine(int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) {
    DrawStraightLine(x1, y1, x2, y2);
    return;
  }
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  VideoState& video = machine.video;
  const auto colour = uint8_t(video.colour & 15);
  Rect plotted;
  int error = dx + dy;
  for (;;) {
    if (OnScreen(x1, y1)) {
      video.pixels[y1][x1] = colour;
      video.changed.MarkBlock(x1, y1);
      plotted.Add(x1, y1);
    }
    if (x1 == x2 && y1 == y2) break;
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
  video.changed.ExtendTo(plotted);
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

namespace pc {

namespace {

constexpr uint64_t LowBits = 0x0101010101010101, HighBits = LowBits * 0x80;

// Bit 7 of each byte of v that is 0, and of no other byte.
uint64_t ZeroBytes(uint64_t v) { return ~(((v & ~HighBits) + ~HighBits) | v) & HighBits; }

// The first x from `from` to `to` whose pixel is colour (or, with
// `equal` false, is not); to + 1 when there is none. Eight pixels at a time.
int FindInRow(const uint8_t* row, int from, int to, uint8_t colour, bool equal) {
  int x = from;
  for (; x + 8 <= to + 1; x += 8) {
    uint64_t eight;
    std::memcpy(&eight, row + x, sizeof eight);
    const uint64_t same = ZeroBytes(eight ^ (LowBits * colour));
    if (const uint64_t found = equal ? same : ~same & HighBits) return x + std::countr_zero(found) / 8;
  }
  while (x <= to && (row[x] == colour) != equal) ++x;
  return x;
}

// The leftmost x at or before `from` with no pixel of colour from there
// to `from`.
int RunStartInRow(const uint8_t* row, int from, uint8_t colour) {
  int x = from;
  for (; x >= 8; x -= 8) {
    uint64_t eight;
    std::memcpy(&eight, row + x - 8, sizeof eight);
    if (const uint64_t found = ZeroBytes(eight ^ (LowBits * colour))) return x - std::countl_zero(found) / 8;
  }
  while (x > 0 && row[x - 1] != colour) --x;
  return x;
}

// A fill in the border's colour: a pixel painted turns into border, so
// the screen alone tells what is still to be painted.
struct FillToBorder {
  uint8_t border;
  const uint8_t* Row(int y) const { return machine.video.pixels[y]; }
  bool Open(int x, int y) const { return Row(y)[x] != border; }
  int RunStart(int x, int y) const { return RunStartInRow(Row(y), x, border); }
  // The first x from `from` to `to` that is open (or, with `open` false,
  // closed); to + 1 when none.
  int Find(int from, int to, int y, bool open) const { return FindInRow(Row(y), from, to, border, !open); }
  void Paint(int left, int right, int y) const {
    std::memset(&machine.video.pixels[y][left], border, size_t(right - left + 1));
  }
};

// A fill in another colour than the border's, with a map of what it has
// visited.
struct FillVisiting {
  uint8_t border, paint;
  std::vector<bool> visited = std::vector<bool>(size_t(ScreenWidth) * ScreenHeight, false);
  bool Open(int x, int y) const {
    return !visited[size_t(y) * ScreenWidth + x] && machine.video.pixels[y][x] != border;
  }
  int RunStart(int x, int y) const {
    while (x > 0 && Open(x - 1, y)) --x;
    return x;
  }
  int Find(int from, int to, int y, bool open) const {
    while (from <= to && Open(from, y) != open) ++from;
    return from;
  }
  void Paint(int left, int right, int y) {
    for (int x = left; x <= right; ++x) visited[size_t(y) * ScreenWidth + x] = true;
    std::memset(&machine.video.pixels[y][left], paint, size_t(right - left + 1));
  }
};

// Span by span with an explicit stack of seeds, one at the start of each
// open run next to a painted span, so a fill of the whole screen needs no
// deep recursion; every pixel is visited once.
template <typename Fill>
void FillSpans(int x, int y, Fill& fill) {
  std::vector<std::pair<int, int>> seeds{{x, y}};
  Rect painted;
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!fill.Open(sx, sy)) continue;
    const int left = fill.RunStart(sx, sy), right = fill.Find(sx, ScreenWidth - 1, sy, false) - 1;
    fill.Paint(left, right, sy);
    painted.Add(Rect{left, sy, right, sy});
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= ScreenHeight) continue;
      for (int px = fill.Find(left, right, ny, true); px <= right; px = fill.Find(px, right, ny, true)) {
        seeds.emplace_back(px, ny);
        px = fill.Find(px, right, ny, false);
      }
    }
  }
  machine.video.changed.Add(painted);
}

}  // namespace

}  // namespace pc

void FloodFill(int16_t x, int16_t y, int16_t paint, int16_t border) {
  const uint8_t borderColour = uint8_t(border & 15), paintColour = uint8_t(paint & 15);
  if (!pc::OnScreen(x, y) || pc::machine.video.pixels[y][x] == borderColour) return;
  if (paintColour == borderColour) {
    pc::FillToBorder fill{borderColour};
    pc::FillSpans(x, y, fill);
  } else {
    pc::FillVisiting fill{borderColour, paintColour};
    pc::FillSpans(x, y, fill);
  }
}

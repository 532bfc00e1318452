// Change tracking: what the surface shows of the screen, kept to compare
// with; the pixels that differ from it in the blocks the machine marked
// changed are scaled, and the tiles they touch sent.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

uint8_t* ShownRow(int y) { return state.changes.shown.data() + y * ScreenWidth; }

// Screen pixels that differ from what the surface shows, in tiles: only
// the image pixels that sample a differing pixel are scaled, and the tiles
// they touch are sent.
constexpr int TileSize = 16;
static_assert(BlendJoinGap < TileSize);
constexpr int TileColumns = ScreenWidth / TileSize, TileRows = ScreenHeight / TileSize;

// Per row of tiles, a bit for each tile that has a differing pixel.
using Tiles = uint64_t[TileRows];
static_assert(TileColumns <= 64 && ScreenWidth % TileSize == 0);

// Of the sixteen pixels from a and b on, a bit for each that differs.
uint32_t DifferMask(const uint8_t* a, const uint8_t* b) {
  static_assert(TileSize == 16);
#if defined(__SSE2__)
  const __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(same)) & 0xFFFF;
#else
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= uint32_t{a[i] != b[i]} << i;
  return mask;
#endif
}

// Runs of differing pixels this close together are scaled as one, the
// pixels between again as they were: fewer, longer runs cost less.
constexpr int JoinGap = 2;  // screen pixels

// The pixels of screen row y in the tiles the machine marked changed that
// differ from what the surface shows: their tiles marked, their runs
// added to the row runs, joined where they are close; the shown row takes
// the screen's.
void DifferingRuns(int y, Tiles& dirty) {
  static_assert(TileSize == ChangeBlockWidth);
  const uint8_t* now = machine.video.pixels[y];
  uint8_t* was = ShownRow(y);
  if (y + RowsAhead < ScreenHeight)
    for (uint64_t marked = machine.video.changed.rowBlocks[y + RowsAhead]; marked != 0; marked &= marked - 1)
      for (uint8_t* ahead : {ShownRow(y + RowsAhead), machine.video.pixels[y + RowsAhead]})
        __builtin_prefetch(ahead + std::countr_zero(marked) * TileSize, 1);
  std::vector<Run>& runs = state.scaler.screenRuns;
  int firstTile = -1, lastTile = -1;
  int start = 0, stop = -1;  // the run being gathered, stop past its end
  for (uint64_t marked = machine.video.changed.rowBlocks[y]; marked != 0; marked &= marked - 1) {
    const int t = std::countr_zero(marked);
    uint32_t differ = DifferMask(now + t * TileSize, was + t * TileSize);
    if (differ == 0) continue;
    dirty[y / TileSize] |= uint64_t{1} << t;
    if (firstTile < 0) firstTile = t;
    lastTile = t;
    while (differ != 0) {
      const int first = std::countr_zero(differ);
      const int length = std::countr_one(differ >> first);
      differ &= ~(((uint32_t{1} << length) - 1) << first);
      const int x = t * TileSize + first;
      if (stop >= 0 && x - stop > JoinGap) {
        runs.push_back(Run{start, stop - 1});
        stop = -1;
      }
      if (stop < 0) start = x;
      stop = x + length;
    }
  }
  if (stop >= 0) runs.push_back(Run{start, stop - 1});
  EndRowRuns(y);
  if (firstTile >= 0)
    std::memcpy(was + firstTile * TileSize, now + firstTile * TileSize,
                static_cast<size_t>(lastTile - firstTile + 1) * TileSize);
}

// The touched tiles as few screen rectangles: each stretch of a row of
// tiles, a lone untouched tile between two touched ones sent with them,
// and a stretch carried down over the rows below it that have the same.
// Every put of a rectangle costs about as much as a few tiles do.
void TileRectangles(const Tiles& dirty, std::vector<Rect>& rects) {
  rects.clear();
  // The rectangles down to the row above, and to this one; kept, as
  // tileRects below, for the room they have.
  static std::vector<size_t> reachingAbove, reaching;
  reachingAbove.clear();
  for (int row = 0; row < TileRows; ++row) {
    const uint64_t touched = dirty[row] | ((dirty[row] << 1) & (dirty[row] >> 1));
    reaching.clear();
    for (uint64_t left = touched; left != 0;) {
      const int first = std::countr_zero(left);
      const int last = first + std::countr_one(left >> first) - 1;
      left &= ~((uint64_t{2} << last) - 1);
      const Rect stretch{first * TileSize, row * TileSize, (last + 1) * TileSize - 1, (row + 1) * TileSize - 1};
      const auto same = std::find_if(reachingAbove.begin(), reachingAbove.end(), [&](size_t i) {
        return rects[i].x1 == stretch.x1 && rects[i].x2 == stretch.x2;
      });
      if (same != reachingAbove.end()) {
        rects[*same].y2 = stretch.y2;
        reaching.push_back(*same);
      } else {
        reaching.push_back(rects.size());
        rects.push_back(stretch);
      }
    }
    std::swap(reaching, reachingAbove);
  }
}

}  // namespace

// Screen rectangle `area` scaled into the surface whole.
void ScaleArea(SDL_Surface* surface, const Rect& area) {
  BeginRowRuns(area.y1, area.y2);
  for (int y = area.y1; y <= area.y2; ++y) {
    std::memcpy(ShownRow(y) + area.x1, &machine.video.pixels[y][area.x1], static_cast<size_t>(area.x2 - area.x1 + 1));
    state.scaler.screenRuns.push_back(Run{area.x1, area.x2});
    EndRowRuns(y);
  }
  ScaleRows(surface, FirstRow(area.y1), LastRow(area.y2));
}

void ScaleDifferences(SDL_Surface* surface, const Rect& area, std::vector<SDL_Rect>& rects) {
  Tiles dirty = {};
  BeginRowRuns(area.y1, area.y2);
  for (int y = area.y1; y <= area.y2; ++y) DifferingRuns(y, dirty);
  ScaleRows(surface, FirstRow(area.y1), LastRow(area.y2));
  static std::vector<Rect> tileRects;
  TileRectangles(dirty, tileRects);
  for (const Rect& tiles : tileRects) AddSurfaceRect(rects, tiles);
}

}  // namespace frontends::window

// Presentation: the screen's attribute numbers, through the colour
// registers, scaled into the window surface; only what changed is scaled
// and sent. The pointer is drawn over the scaled image, never into the
// screen itself.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frontends/pacing.h"
#include "frontends/window/window.h"

namespace pc::sdl {

namespace {

// First and last image column (or row) whose nearest source pixel is s
// when `source` pixels are spread over `image` ones; first > last when none
// is. The drawn pointer keeps to these, sharp in every scaling.
int FirstImagePixel(int s, int image, int source) { return (s * image + source - 1) / source; }
int LastImagePixel(int s, int image, int source) { return FirstImagePixel(s + 1, image, source) - 1; }

// The image pixels whose samples take part of source pixels x1 to x2.
int FirstColumn(int x) { return state.layout.firstColumn[x]; }
int LastColumn(int x) { return state.layout.lastColumn[x]; }
int FirstRow(int y) { return state.layout.firstRow[y]; }
int LastRow(int y) { return state.layout.lastRow[y]; }

// Smooth scaling samples a picture first enlarged by the whole factor
// `prescale` (each screen pixel a sharp block), linearly: only the image
// pixels on a block's edge blend two screen pixels.
Sample SmoothSample(int d, int image, int source, int prescale) {
  const double u = (d + 0.5) * source * prescale / image - 0.5;
  const double block = std::floor(u);
  const auto toSource = [&](double b) {
    return std::clamp(static_cast<int>(std::floor(b / prescale)), 0, source - 1);
  };
  Sample sample{toSource(block), toSource(block + 1), 0};
  if (sample.first != sample.second) sample.weight = static_cast<int>(std::lround((u - block) * 256));
  if (sample.weight == 256) sample.first = sample.second;
  if (sample.weight == 0 || sample.weight == 256) sample = Sample{sample.first, sample.first, 0};
  return sample;
}

void MakeSamples(int image, int source, Scaling scaling, std::vector<int>& nearest,
                 std::vector<Sample>& samples, std::vector<int>& first, std::vector<int>& last) {
  const int prescale = std::max(1, (image + source - 1) / source);
  nearest.resize(image);
  samples.resize(image);
  for (int d = 0; d < image; ++d) {
    nearest[d] = d * source / image;
    samples[d] = scaling == Scaling::Smooth ? SmoothSample(d, image, source, prescale)
                                            : Sample{nearest[d], nearest[d], 0};
  }
  // first[s]: the first image pixel sampling s or later; last[s]: the last
  // sampling s or earlier. Samples only grow with d.
  first.resize(source);
  last.resize(source);
  int d = 0;
  for (int s = 0; s < source; ++s) {
    while (d < image && samples[d].second < s) ++d;
    first[s] = d;
  }
  d = image - 1;
  for (int s = source - 1; s >= 0; --s) {
    while (d >= 0 && samples[d].first > s) --d;
    last[s] = d;
  }
}

// Crisp: a whole zoom factor whenever the surface holds one; below 640x480,
// and always with smooth scaling, the largest 4:3 rectangle. Centred, with
// black bars around it.
Layout MakeLayout(int surfaceWidth, int surfaceHeight, Scaling scaling) {
  Layout layout;
  layout.surfaceWidth = surfaceWidth;
  layout.surfaceHeight = surfaceHeight;
  const int factor = std::min(surfaceWidth / ScreenWidth, surfaceHeight / ScreenHeight);
  if (factor >= 1 && scaling == Scaling::Crisp) {
    layout.width = ScreenWidth * factor;
    layout.height = ScreenHeight * factor;
  } else if (surfaceWidth * 3 <= surfaceHeight * 4) {
    layout.width = surfaceWidth;
    layout.height = surfaceWidth * 3 / 4;
  } else {
    layout.height = surfaceHeight;
    layout.width = surfaceHeight * 4 / 3;
  }
  layout.width = std::max(layout.width, 1);
  layout.height = std::max(layout.height, 1);
  layout.left = (surfaceWidth - layout.width) / 2;
  layout.top = (surfaceHeight - layout.height) / 2;
  MakeSamples(layout.width, ScreenWidth, scaling, layout.sourceColumn, layout.columnSample,
              layout.firstColumn, layout.lastColumn);
  MakeSamples(layout.height, ScreenHeight, scaling, layout.sourceRow, layout.rowSample,
              layout.firstRow, layout.lastRow);
  layout.blendsWithNext.assign(ScreenHeight, 0);
  for (const Sample& row : layout.rowSample)
    if (row.weight != 0) layout.blendsWithNext[row.first] = 1;
  const auto blended = [](const Sample& sample) { return sample.weight != 0; };
  layout.blends = std::any_of(layout.columnSample.begin(), layout.columnSample.end(), blended) ||
                  std::any_of(layout.rowSample.begin(), layout.rowSample.end(), blended);
  return layout;
}

uint32_t PackedLevels(const Rgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

void UpdateColours(const SDL_PixelFormat* format) {
  for (int a = 0; a < 16; ++a) {
    const Rgb c = AttributeRgb(a);
    state.packedLevels[a] = PackedLevels(c);
    state.colours[a] = SDL_MapRGB(format, c.r, c.g, c.b);
  }
  state.black = SDL_MapRGB(format, 0, 0, 0);
  state.white = SDL_MapRGB(format, 255, 255, 255);
}

void StorePixel(uint8_t* p, int bytesPerPixel, uint32_t value) {
  switch (bytesPerPixel) {
    case 4: std::memcpy(p, &value, 4); break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        p[0] = value & 0xFF, p[1] = (value >> 8) & 0xFF, p[2] = (value >> 16) & 0xFF;
      } else {
        p[0] = (value >> 16) & 0xFF, p[1] = (value >> 8) & 0xFF, p[2] = value & 0xFF;
      }
      break;
    default: *p = static_cast<uint8_t>(value);
  }
}

uint8_t* ShownRow(int y) { return state.shown.data() + y * ScreenWidth; }

uint8_t* SurfacePixel(SDL_Surface* surface, int column, int row) {
  return static_cast<uint8_t*>(surface->pixels) + (state.layout.top + row) * surface->pitch +
         (state.layout.left + column) * surface->format->BytesPerPixel;
}

// Levels packed as 0x00RRGGBB. p and q mixed, weight/256 of q, each channel
// rounded: red and blue side by side in one product, green in another.
uint32_t MixLevels(uint32_t p, uint32_t q, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((p & 0xFF00FF) * keep + (q & 0xFF00FF) * weight + 0x800080) >> 8) & 0xFF00FF;
  const uint32_t green = (((p & 0xFF00) * keep + (q & 0xFF00) * weight + 0x8000) >> 8) & 0xFF00;
  return redBlue | green;
}

// Runs of image columns, first and last, in order and apart.
using Runs = std::vector<std::pair<int, int>>;

// The union of two lists of runs, runs that touch joined.
void MergeRuns(const Runs& a, const Runs& b, Runs& merged) {
  merged.clear();
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const bool fromA = j == b.size() || (i < a.size() && a[i].first <= b[j].first);
    const std::pair<int, int>& next = fromA ? a[i++] : b[j++];
    if (!merged.empty() && next.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, next.second);
    } else {
      merged.push_back(next);
    }
  }
}

// Screen row y, image columns c1 to c2, scaled across into packed levels.
void ScaleAcross(int y, int c1, int c2, uint32_t* out) {
  const uint8_t* source = machine.video.pixels[y];
  const Sample* columns = state.layout.columnSample.data();
  const uint32_t* levels = state.packedLevels;
  for (int d = c1; d <= c2; ++d) {
    const Sample& column = columns[d];
    out[d] = MixLevels(levels[source[column.first] & 15], levels[source[column.second] & 15],
                       static_cast<uint32_t>(column.weight));
  }
}

// The screen rows scaled across in one present, three at a time: image
// rows go down the screen, each blending two neighbouring screen rows.
// Screen row y is scaled across once, over every run that an image row
// sampling it scales: its own, and those of rows y-1 and y+1 where an
// image row blends it with them.
struct AcrossRow {
  int y = -1;
  std::vector<uint32_t> levels;
};
AcrossRow acrossRows[3];

void ForgetAcrossRows() {
  for (AcrossRow& row : acrossRows) row.y = -1;
}

const uint32_t* Across(int y) {
  AcrossRow& row = acrossRows[y % 3];
  if (row.y == y) return row.levels.data();
  row.y = y;
  row.levels.resize(static_cast<size_t>(state.layout.width));
  const std::vector<Runs>& rowRuns = state.rowRuns;
  Runs& nearby = state.nearRuns;
  const std::vector<uint8_t>& blendsWithNext = state.layout.blendsWithNext;
  MergeRuns(y > 0 && blendsWithNext[y - 1] ? rowRuns[y - 1] : Runs{}, rowRuns[y], state.mergedRuns);
  MergeRuns(state.mergedRuns, y + 1 < ScreenHeight && blendsWithNext[y] ? rowRuns[y + 1] : Runs{}, nearby);
  for (const auto& [c1, c2] : nearby) ScaleAcross(y, c1, c2, row.levels.data());
  return row.levels.data();
}

// Whether the surface's pixels are packed levels as they are: 0x00RRGGBB,
// with or without alpha above.
bool PixelsArePackedLevels(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 && format->Bmask == 0xFF;
}

// Packed levels as the surface's pixel values: shifted into place where
// the surface has four bytes a pixel and 8-bit channels, else mapped by SDL.
void StoreLevels(SDL_Surface* surface, int row, int c1, int c2, const uint32_t* levels) {
  const SDL_PixelFormat* format = surface->format;
  uint8_t* p = SurfacePixel(surface, c1, row);
  if (PixelsArePackedLevels(format)) {
    auto* pixel = reinterpret_cast<uint32_t*>(p);
    const uint32_t alpha = format->Amask;
    for (int d = c1; d <= c2; ++d) *pixel++ = levels[d] | alpha;
    return;
  }
  if (format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0) {
    auto* pixel = reinterpret_cast<uint32_t*>(p);
    const int rs = format->Rshift, gs = format->Gshift, bs = format->Bshift;
    const uint32_t alpha = format->Amask;
    for (int d = c1; d <= c2; ++d) {
      const uint32_t v = levels[d];
      *pixel++ = (v >> 16) << rs | ((v >> 8) & 0xFF) << gs | (v & 0xFF) << bs | alpha;
    }
    return;
  }
  const int bytesPerPixel = format->BytesPerPixel;
  for (int d = c1; d <= c2; ++d, p += bytesPerPixel) {
    const uint32_t v = levels[d];
    StorePixel(p, bytesPerPixel, SDL_MapRGB(format, v >> 16, (v >> 8) & 0xFF, v & 0xFF));
  }
}

// Image row `row` over its runs: the screen row it samples scaled across,
// blended with the next one where the row's sample does.
void ScaleRowSmooth(SDL_Surface* surface, int row, const Runs& runs) {
  const Sample& sample = state.layout.rowSample[row];
  const uint32_t* upper = Across(sample.first);
  if (sample.weight == 0) {
    for (const auto& [c1, c2] : runs) StoreLevels(surface, row, c1, c2, upper);
    return;
  }
  const uint32_t* lower = Across(sample.second);
  const auto weight = static_cast<uint32_t>(sample.weight);
  if (PixelsArePackedLevels(surface->format)) {
    const uint32_t alpha = surface->format->Amask;
    for (const auto& [c1, c2] : runs) {
      auto* pixel = reinterpret_cast<uint32_t*>(SurfacePixel(surface, c1, row));
      for (int d = c1; d <= c2; ++d) *pixel++ = MixLevels(upper[d], lower[d], weight) | alpha;
    }
    return;
  }
  std::vector<uint32_t>& blended = state.blendedRow;
  blended.resize(static_cast<size_t>(state.layout.width));
  for (const auto& [c1, c2] : runs) {
    for (int d = c1; d <= c2; ++d) blended[d] = MixLevels(upper[d], lower[d], weight);
    StoreLevels(surface, row, c1, c2, blended.data());
  }
}

// Crisp scaling samples no blend: each image pixel is one screen pixel's
// colour.
void ScaleRowCrisp(SDL_Surface* surface, int row, const Runs& runs) {
  const uint8_t* source = machine.video.pixels[state.layout.rowSample[row].first];
  const Sample* columns = state.layout.columnSample.data();
  const int bytesPerPixel = surface->format->BytesPerPixel;
  for (const auto& [c1, c2] : runs) {
    uint8_t* p = SurfacePixel(surface, c1, row);
    if (bytesPerPixel == 4) {
      auto* pixel = reinterpret_cast<uint32_t*>(p);
      for (int d = c1; d <= c2; ++d) *pixel++ = state.colours[source[columns[d].first] & 15];
      continue;
    }
    for (int d = c1; d <= c2; ++d, p += bytesPerPixel)
      StorePixel(p, bytesPerPixel, state.colours[source[columns[d].first] & 15]);
  }
}

// Image rows r1 to r2, each over the runs of the screen rows it samples
// (state.rowRuns); an image row sampled as the one above it is a copy of
// it.
void ScaleRows(SDL_Surface* surface, int r1, int r2) {
  const std::vector<Sample>& rows = state.layout.rowSample;
  const size_t bytesPerPixel = surface->format->BytesPerPixel;
  ForgetAcrossRows();
  Runs& runs = state.runs;
  for (int r = r1; r <= r2; ++r) {
    const Sample& sample = rows[r];
    if (r > r1 && sample == rows[r - 1]) {
      for (const auto& [c1, c2] : runs)
        std::memcpy(SurfacePixel(surface, c1, r), SurfacePixel(surface, c1, r - 1), (c2 - c1 + 1) * bytesPerPixel);
      continue;
    }
    MergeRuns(state.rowRuns[sample.first], sample.second == sample.first ? Runs{} : state.rowRuns[sample.second],
              runs);
    if (runs.empty()) continue;
    if (state.layout.blends) {
      ScaleRowSmooth(surface, r, runs);
    } else {
      ScaleRowCrisp(surface, r, runs);
    }
  }
}

void ClearRowRuns() {
  state.rowRuns.resize(ScreenHeight);
  for (Runs& runs : state.rowRuns) runs.clear();
}

// Screen rectangle `area` scaled into the surface whole.
void ScaleArea(SDL_Surface* surface, const Rect& area) {
  ClearRowRuns();
  const int c1 = FirstColumn(area.x1), c2 = LastColumn(area.x2);
  for (int y = area.y1; y <= area.y2; ++y) {
    std::memcpy(ShownRow(y) + area.x1, &machine.video.pixels[y][area.x1], static_cast<size_t>(area.x2 - area.x1 + 1));
    if (c1 <= c2) state.rowRuns[y].emplace_back(c1, c2);
  }
  ScaleRows(surface, FirstRow(area.y1), LastRow(area.y2));
}

void AddSurfaceRect(std::vector<SDL_Rect>& rects, const Rect& area) {
  const int c1 = FirstColumn(area.x1), c2 = LastColumn(area.x2);
  const int r1 = FirstRow(area.y1), r2 = LastRow(area.y2);
  if (c1 <= c2 && r1 <= r2) {
    rects.push_back(SDL_Rect{state.layout.left + c1, state.layout.top + r1, c2 - c1 + 1, r2 - r1 + 1});
  }
}

// Screen pixels that differ from what the surface shows, in tiles: only
// the image pixels that sample a differing pixel are scaled, and the tiles
// they touch are sent.
constexpr int TileSize = 16;
constexpr int TileColumns = ScreenWidth / TileSize, TileRows = ScreenHeight / TileSize;

void MarkTiles(bool (&dirty)[TileRows][TileColumns], int y, int x1, int x2) {
  for (int t = x1 / TileSize; t <= x2 / TileSize; ++t) dirty[y / TileSize][t] = true;
}

constexpr int JoinGap = 2;  // screen pixels

// The runs of screen row y within x1 to x2 that differ from what the
// surface shows, as runs of the image columns that sample them; the shown
// row takes the screen's. Runs a pixel or two apart are scaled as one,
// the pixels between again as they were: fewer, longer runs cost less.
void DifferingRuns(int y, int x1, int x2, bool (&dirty)[TileRows][TileColumns], Runs& runs) {
  const uint8_t* now = machine.video.pixels[y];
  uint8_t* was = ShownRow(y);
  const int joinColumns = JoinGap * state.layout.width / ScreenWidth;
  for (int x = x1; x <= x2;) {
    while (x + 8 <= x2 + 1 && std::memcmp(now + x, was + x, 8) == 0) x += 8;
    if (x > x2) break;
    if (now[x] == was[x]) {
      ++x;
      continue;
    }
    const int start = x;
    while (x <= x2 && now[x] != was[x]) ++x;
    MarkTiles(dirty, y, start, x - 1);
    std::memcpy(was + start, now + start, static_cast<size_t>(x - start));
    const int c1 = FirstColumn(start), c2 = LastColumn(x - 1);
    if (c1 > c2) continue;
    if (!runs.empty() && c1 <= runs.back().second + 1 + joinColumns) {
      runs.back().second = std::max(runs.back().second, c2);
    } else {
      runs.emplace_back(c1, c2);
    }
  }
}

void ScaleDifferences(SDL_Surface* surface, const Rect& area, std::vector<SDL_Rect>& rects) {
  bool dirty[TileRows][TileColumns] = {};
  ClearRowRuns();
  for (int y = area.y1; y <= area.y2; ++y) DifferingRuns(y, area.x1, area.x2, dirty, state.rowRuns[y]);
  ScaleRows(surface, FirstRow(area.y1), LastRow(area.y2));
  for (int row = 0; row < TileRows; ++row) {
    for (int t = 0; t < TileColumns; ++t) {
      if (!dirty[row][t]) continue;
      const int first = t;
      while (t + 1 < TileColumns && dirty[row][t + 1]) ++t;
      AddSurfaceRect(rects, Rect{first * TileSize, row * TileSize, (t + 1) * TileSize - 1,
                                 (row + 1) * TileSize - 1});
    }
  }
}

void FillImageBlock(SDL_Surface* surface, int x, int y, uint32_t value) {
  const int bytesPerPixel = surface->format->BytesPerPixel;
  const Layout& layout = state.layout;
  for (int r = FirstImagePixel(y, layout.height, ScreenHeight);
       r <= LastImagePixel(y, layout.height, ScreenHeight); ++r) {
    for (int c = FirstImagePixel(x, layout.width, ScreenWidth);
         c <= LastImagePixel(x, layout.width, ScreenWidth); ++c) {
      StorePixel(SurfacePixel(surface, c, r), bytesPerPixel, value);
    }
  }
}

Rect PointerArea(int x, int y) {
  return Rect{x, y, std::min(x + PointerWidth - 1, ScreenWidth - 1),
              std::min(y + PointerHeight - 1, ScreenHeight - 1)};
}

void DrawPointer(SDL_Surface* surface, int x, int y) {
  for (int py = 0; py < PointerHeight && y + py < ScreenHeight; ++py) {
    for (int px = 0; px < PointerWidth && x + px < ScreenWidth; ++px) {
      const char shade = PointerShape[py][px];
      if (shade == '1') FillImageBlock(surface, x + px, y + py, state.black);
      if (shade == '2') FillImageBlock(surface, x + px, y + py, state.white);
    }
  }
}

bool PointerShown() { return machine.mouse.installed && machine.mouse.visibility >= 0; }

bool PointerNeedsRedraw() {
  if (PointerShown() != state.pointerDrawn) return true;
  return state.pointerDrawn &&
         (state.pointerArea.x1 != machine.mouse.x || state.pointerArea.y1 != machine.mouse.y);
}

bool SameRect(const Rect& a, const Rect& b) {
  if (a.Empty() || b.Empty()) return a.Empty() == b.Empty();
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The layout and colours follow the surface, which SDL replaces when the
// window changes size.
void PrepareSurface(SDL_Surface* surface) {
  if (surface != state.surface || surface->w != state.layout.surfaceWidth ||
      surface->h != state.layout.surfaceHeight) {
    state.layout = MakeLayout(surface->w, surface->h, ScalingInUse());
    state.surface = surface;
    state.redrawAll = true;
  }
  if (state.redrawAll || machine.video.paletteChanged) {
    UpdateColours(surface->format);
    state.redrawAll = true;
  }
}

// Rebuilds what changed (all of it when needed), the pointer on top, and
// gives the surface rectangles to send.
std::vector<SDL_Rect> RebuildSurface(SDL_Surface* surface) {
  std::vector<SDL_Rect> rects;
  const Rect whole{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  if (state.redrawAll) {
    SDL_FillRect(surface, nullptr, state.black);
    ScaleArea(surface, whole);
    rects.push_back(SDL_Rect{0, 0, surface->w, surface->h});
  } else if (!machine.video.changed.Empty()) {
    ScaleDifferences(surface, ClippedToScreen(machine.video.changed), rects);
  }
  if (state.pointerDrawn && !state.redrawAll) {
    ScaleArea(surface, state.pointerArea);
    AddSurfaceRect(rects, state.pointerArea);
  }
  state.pointerDrawn = PointerShown();
  if (state.pointerDrawn) {
    state.pointerArea = PointerArea(machine.mouse.x, machine.mouse.y);
    DrawPointer(surface, machine.mouse.x, machine.mouse.y);
    AddSurfaceRect(rects, state.pointerArea);
  }
  return rects;
}

bool Present() {
  state.lastPresentMs = SDL_GetTicks();
  state.presentedOnce = true;
  SDL_Surface* surface = SDL_GetWindowSurface(state.window);
  if (surface == nullptr) return false;  // tried again a refresh later
  const bool programDrew = state.redrawAll || machine.video.paletteChanged ||
                           !SameRect(machine.video.changed, state.stats.changedAtInput);
  std::vector<SDL_Rect> rects;
  if (!DrawIntoSurface(surface, rects)) return false;
  SDL_UpdateWindowSurfaceRects(state.window, rects.data(), static_cast<int>(rects.size()));
  NotePresent(programDrew);
  return true;
}

}  // namespace

bool DrawIntoSurface(SDL_Surface* surface, std::vector<SDL_Rect>& rects) {
  PrepareSurface(surface);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  rects = RebuildSurface(surface);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  frontends::ClearChangeFlags();
  state.redrawAll = false;
  return true;
}

void FollowWindowSize() {
  int width = 0, height = 0;
  SDL_GetWindowSize(state.window, &width, &height);
  if (width != state.layout.surfaceWidth || height != state.layout.surfaceHeight) {
    state.layout = MakeLayout(width, height, ScalingInUse());
    state.redrawAll = true;
  }
}

bool PresentationPending() {
  return state.redrawAll || machine.video.paletteChanged || !machine.video.changed.Empty() ||
         PointerNeedsRedraw();
}

uint32_t MillisecondsUntilPresentDue() {
  if (!PresentationPending()) return UINT32_MAX;
  if (!state.presentedOnce) return 0;
  const uint32_t since = SDL_GetTicks() - state.lastPresentMs;
  return since >= state.refreshMs ? 0 : state.refreshMs - since;
}

bool PresentIfDue() {
  if (MillisecondsUntilPresentDue() != 0) return false;
  return Present();
}

}  // namespace pc::sdl

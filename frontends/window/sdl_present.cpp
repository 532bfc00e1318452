// Presentation: the screen's attribute numbers, through the colour
// registers, scaled into the window surface; only what changed is scaled
// and sent. The pointer is drawn over the scaled image, never into the
// screen itself.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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
  return layout;
}

void UpdateColours(const SDL_PixelFormat* format) {
  for (int a = 0; a < 16; ++a) {
    const Rgb c = AttributeRgb(a);
    state.colourLevels[a] = c;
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

// a and b mixed, weight/256 of b.
Rgb Blend(const Rgb& a, const Rgb& b, int weight) {
  const auto mix = [weight](uint8_t p, uint8_t q) {
    return static_cast<uint8_t>((p * (256 - weight) + q * weight + 128) >> 8);
  };
  return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// One image pixel blended from up to four screen pixels.
uint32_t BlendedPixel(const SDL_PixelFormat* format, const Sample& row, const Sample& column) {
  const auto level = [](int y, int x) { return state.colourLevels[machine.video.pixels[y][x] & 15]; };
  const Rgb upper = Blend(level(row.first, column.first), level(row.first, column.second), column.weight);
  const Rgb lower = Blend(level(row.second, column.first), level(row.second, column.second), column.weight);
  const Rgb both = Blend(upper, lower, row.weight);
  return SDL_MapRGB(format, both.r, both.g, both.b);
}

void ScaleRow(SDL_Surface* surface, int row, int firstColumn, int lastColumn) {
  const Sample& rowSample = state.layout.rowSample[row];
  const uint8_t* source = machine.video.pixels[rowSample.first];
  const int bytesPerPixel = surface->format->BytesPerPixel;
  uint8_t* p = SurfacePixel(surface, firstColumn, row);
  for (int d = firstColumn; d <= lastColumn; ++d, p += bytesPerPixel) {
    const Sample& column = state.layout.columnSample[d];
    const uint32_t value = rowSample.weight == 0 && column.weight == 0
                               ? state.colours[source[column.first] & 15]
                               : BlendedPixel(surface->format, rowSample, column);
    StorePixel(p, bytesPerPixel, value);
  }
}

// Scales screen row y, columns x1 to x2, into the surface; an image row
// sampled as the one above it is a copy of it.
void ScaleSpan(SDL_Surface* surface, int y, int x1, int x2) {
  const int c1 = FirstColumn(x1), c2 = LastColumn(x2);
  const int r1 = FirstRow(y), r2 = LastRow(y);
  std::memcpy(ShownRow(y) + x1, &machine.video.pixels[y][x1], static_cast<size_t>(x2 - x1 + 1));
  if (c1 > c2 || r1 > r2) return;
  const std::vector<Sample>& rows = state.layout.rowSample;
  const size_t bytes = static_cast<size_t>(c2 - c1 + 1) * surface->format->BytesPerPixel;
  for (int r = r1; r <= r2; ++r) {
    if (r > r1 && rows[r] == rows[r - 1]) {
      std::memcpy(SurfacePixel(surface, c1, r), SurfacePixel(surface, c1, r - 1), bytes);
    } else {
      ScaleRow(surface, r, c1, c2);
    }
  }
}

void ScaleArea(SDL_Surface* surface, const Rect& area) {
  for (int y = area.y1; y <= area.y2; ++y) ScaleSpan(surface, y, area.x1, area.x2);
}

void AddSurfaceRect(std::vector<SDL_Rect>& rects, const Rect& area) {
  const int c1 = FirstColumn(area.x1), c2 = LastColumn(area.x2);
  const int r1 = FirstRow(area.y1), r2 = LastRow(area.y2);
  if (c1 <= c2 && r1 <= r2) {
    rects.push_back(SDL_Rect{state.layout.left + c1, state.layout.top + r1, c2 - c1 + 1, r2 - r1 + 1});
  }
}

// Screen pixels that differ from what the surface shows, in tiles: only
// the differing runs are scaled, and the tiles they touch are sent.
constexpr int TileSize = 16;
constexpr int TileColumns = ScreenWidth / TileSize, TileRows = ScreenHeight / TileSize;

void MarkTiles(bool (&dirty)[TileRows][TileColumns], int y, int x1, int x2) {
  for (int t = x1 / TileSize; t <= x2 / TileSize; ++t) dirty[y / TileSize][t] = true;
}

void ScaleDifferingRuns(SDL_Surface* surface, int y, int x1, int x2,
                        bool (&dirty)[TileRows][TileColumns]) {
  const uint8_t* now = machine.video.pixels[y];
  const uint8_t* was = ShownRow(y);
  int x = x1;
  while (x <= x2) {
    while (x + 8 <= x2 + 1 && std::memcmp(now + x, was + x, 8) == 0) x += 8;
    if (x > x2) break;
    if (now[x] == was[x]) {
      ++x;
      continue;
    }
    const int start = x;
    while (x <= x2 && now[x] != was[x]) ++x;
    ScaleSpan(surface, y, start, x - 1);
    MarkTiles(dirty, y, start, x - 1);
  }
}

void ScaleDifferences(SDL_Surface* surface, const Rect& area, std::vector<SDL_Rect>& rects) {
  bool dirty[TileRows][TileColumns] = {};
  for (int y = area.y1; y <= area.y2; ++y) ScaleDifferingRuns(surface, y, area.x1, area.x2, dirty);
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
  PrepareSurface(surface);
  const bool programDrew = state.redrawAll || machine.video.paletteChanged ||
                           !SameRect(machine.video.changed, state.stats.changedAtInput);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const std::vector<SDL_Rect> rects = RebuildSurface(surface);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(state.window, rects.data(), static_cast<int>(rects.size()));
  machine.video.changed = Rect{};
  machine.video.paletteChanged = false;
  machine.mouse.pointerChanged = false;
  state.redrawAll = false;
  NotePresent(programDrew);
  return true;
}

}  // namespace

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

// The window's scaler, without a display: whatever the surface's pixel
// format and however the changes come (pixels here and there, runs a few
// pixels apart, rows at tile edges, the pointer moving, a colour
// register, pixels changed back), a present draws what a redraw of the
// whole screen draws, whether redraws come between the presents or not,
// and every format shows the same colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "frontends/window/window.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace {

using pc::machine;
using pc::ScreenHeight;
using pc::ScreenWidth;
using frontends::window::Scaling;
using frontends::window::state;

// A surface's pixels as 0x00RRGGBB, whatever its format.
std::vector<uint32_t> Levels(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  std::vector<uint32_t> levels;
  levels.reserve(static_cast<size_t>(surface->w) * surface->h);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                        y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const uint32_t v = row[x];
      levels.push_back(((v & f->Rmask) >> f->Rshift) << 16 | ((v & f->Gmask) >> f->Gshift) << 8 |
                       ((v & f->Bmask) >> f->Bshift));
    }
  }
  return levels;
}

// Where two pictures of the same size first differ, or "" when they do not.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "at %zu,%zu: %06x against %06x", i % width, i / width, a[i], b[i]);
      return text;
    }
  }
  return "";
}

void SetPixel(int x, int y, uint8_t attribute) {
  machine.video.pixels[y][x] = attribute;
  machine.video.changed.Add(x, y);
}

// Another colour than it has, so that the pixel differs from what is shown.
void Flip(int x, int y) { SetPixel(x, y, static_cast<uint8_t>((machine.video.pixels[y][x] + 5) & 15)); }
// Back to the colour it had before Flip.
void FlipBack(int x, int y) { SetPixel(x, y, static_cast<uint8_t>((machine.video.pixels[y][x] + 11) & 15)); }

// Nearly every pixel another colour than its neighbours': blends everywhere.
void FillScreen(uint32_t seed) {
  std::mt19937 random(seed);
  for (auto& row : machine.video.pixels)
    for (uint8_t& pixel : row) pixel = static_cast<uint8_t>(random() & 15);
  machine.video.changed = pc::Rect{0, 0, ScreenWidth - 1, ScreenHeight - 1};
}

struct Step {
  const char* what;
  std::function<void()> change;
};

// The changes a present must follow, one present each.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"a random screen, drawn whole",
       [] {
         FillScreen(7);
         state.redrawAll = true;
       }},
      {"single pixels at the screen's corners and edges",
       [] {
         for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 0}, {0, 240}, {639, 241}})
           Flip(x, y);
       }},
      {"runs 1 to 20 pixels apart on one row, and on rows side by side",
       [] {
         int x = 2;
         for (int gap = 1; gap <= 20; ++gap, x += gap + 3) {
           Flip(x, 100), Flip(x + 1, 100);
           Flip(x + 2, 101);
           Flip(x + gap / 2, 103);
         }
       }},
      {"runs across the edges of 64-pixel words and of 16-pixel tiles",
       [] {
         for (const int x : {62, 63, 64, 127, 128, 191, 192, 575, 576, 638})
           for (const int y : {15, 16, 31, 32, 47}) Flip(x, y);
         for (int x = 60; x <= 70; ++x) Flip(x, 200);
       }},
      {"lines of every slope",
       [] {
         for (int i = 0; i < 200; ++i) {
           Flip(300 + i, 250 + i / 3);
           Flip(300 + i / 4, 250 + i);
           Flip(500 - i, 260 + i / 2);
         }
       }},
      {"the pointer shown",
       [] {
         machine.mouse.installed = true;
         machine.mouse.visibility = 0;
         machine.mouse.x = 100, machine.mouse.y = 90;
       }},
      {"the pointer moved, pixels beside it and under it changed",
       [] {
         machine.mouse.x = 104, machine.mouse.y = 93;
         for (int x = 90; x < 130; x += 3) Flip(x, 95);
         for (int y = 80; y < 120; y += 2) Flip(120, y);
       }},
      {"pixels under the pointer changed while it stays",
       [] {
         for (int x = 100; x < 112; ++x) Flip(x, 97);
       }},
      {"a colour register changed, no pixel",
       [] {
         uint8_t* level = machine.video.colourRegisters[machine.video.attributeRegisters[1]];
         level[0] = 63, level[1] = 10, level[2] = 40;
         machine.video.paletteChanged = true;
       }},
      {"a band of text lines changed",
       [] {
         for (int y = 300; y < 332; ++y)
           for (int x = 0; x < ScreenWidth; ++x) SetPixel(x, y, static_cast<uint8_t>((x / 8 + y) & 15));
       }},
      {"a run changed",
       [] {
         for (int x = 200; x < 260; ++x) Flip(x, 400);
       }},
      {"the run changed back to the colours shown before it",
       [] {
         for (int x = 200; x < 260; ++x) FlipBack(x, 400);
       }},
  };
  return steps;
}

// The pictures of every step, presented into a surface of `format`; each
// present's picture must be what a redraw of the whole screen then draws.
// Without the redraws, the presents follow one another alone.
std::vector<std::vector<uint32_t>> Present(int width, int height, Scaling scaling, uint32_t format,
                                           bool redrawAfterEach = true) {
  pc::ResetMachine();
  SetScreenMode();
  frontends::window::ResetSdlState();
  machine.mouse.installed = false;
  state.scaling = scaling;
  state.scalingChosen = true;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
  EXPECT_NE(surface, nullptr) << SDL_GetError();
  if (surface == nullptr) return {};
  std::vector<std::vector<uint32_t>> pictures;
  std::vector<SDL_Rect> rects;
  for (const Step& step : Steps()) {
    step.change();
    EXPECT_TRUE(frontends::window::DrawIntoSurface(surface, rects));
    pictures.push_back(Levels(surface));
    if (!redrawAfterEach) continue;
    // The redraw draws every pixel: none of what the surface held shows.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
    state.redrawAll = true;
    EXPECT_TRUE(frontends::window::DrawIntoSurface(surface, rects));
    EXPECT_EQ(FirstDifference(pictures.back(), Levels(surface), width), "")
        << SDL_GetPixelFormatName(format) << ", " << step.what << ": the present and a redraw differ";
  }
  SDL_FreeSurface(surface);
  return pictures;
}

TEST(WindowScaler, EveryFormatShowsWhatARedrawShowsAfterEveryKindOfChange) {
  const struct {
    int width, height;
    Scaling scaling;
  } cases[] = {
      {1400, 1050, Scaling::Smooth},  // 2.1875 times, blends on both axes
      {1920, 1080, Scaling::Smooth},  // 2.25 times, bars at the sides
      {1366, 768, Scaling::Smooth},   // 1.6 times: some screen pixels with no image pixel of their own
      {600, 450, Scaling::Smooth},    // smaller than the screen
      {1280, 960, Scaling::Smooth},   // a whole zoom, nothing to blend
      {500, 400, Scaling::Crisp},     // smaller than the screen, no zoom
      {1400, 1050, Scaling::Crisp},
  };
  // Levels as they are (the fast path), with alpha above, shifted apart.
  const uint32_t formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.scaling == Scaling::Smooth ? " smooth" : " crisp"));
    const auto packed = Present(c.width, c.height, c.scaling, formats[0]);
    const auto alone = Present(c.width, c.height, c.scaling, formats[0], false);
    ASSERT_EQ(alone.size(), packed.size());
    for (size_t i = 0; i < packed.size(); ++i)
      EXPECT_EQ(FirstDifference(packed[i], alone[i], c.width), "")
          << "presents alone against presents each followed by a redraw, after " << Steps()[i].what;
    for (const uint32_t format : {formats[1], formats[2]}) {
      const auto other = Present(c.width, c.height, c.scaling, format);
      ASSERT_EQ(other.size(), packed.size());
      for (size_t i = 0; i < packed.size(); ++i)
        EXPECT_EQ(FirstDifference(packed[i], other[i], c.width), "")
            << SDL_GetPixelFormatName(format) << " against RGB888, after " << Steps()[i].what;
    }
  }
}

}  // namespace

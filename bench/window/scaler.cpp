// The window's scaler on its own, without a display: the processor time
// one present takes to scale the screen into a window surface, at the
// sizes of common displays and in both scalings, set against one 60 Hz
// refresh (16.7 ms). Three cases a size: the whole surface redrawn (a
// resize, full screen), every screen pixel changed (the about screen to
// the editor), one text line changed, and a wire frame turning as the
// editor's animation does. Prints min, median and max over
// the rounds, and a checksum of every surface the first two rounds drew,
// so that a change to the scaler can show that it draws the same pixels.
//
//   window_scaler_bench [ROUNDS]         (default 30)
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/window/window.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace {

using pc::machine;
using pc::ScreenHeight;
using pc::ScreenWidth;

constexpr double RefreshMs = 1000.0 / 60;

double ProcessorMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A screen with an edge between two colours at nearly every pixel, the
// smooth scaling's worst case; seeded, so every run draws the same.
void FillScreen(uint32_t seed) {
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      machine.video.pixels[y][x] = static_cast<uint8_t>((seed >> 24) & 15);
    }
  }
  machine.video.changed = pc::Rect{0, 0, ScreenWidth - 1, ScreenHeight - 1};
}

void ChangeLine(int round) {
  for (int y = 200; y < 216; ++y)
    for (int x = 0; x < ScreenWidth; ++x) machine.video.pixels[y][x] = static_cast<uint8_t>((x / 8 + round + y) & 15);
  machine.video.changed = pc::Rect{0, 200, ScreenWidth - 1, 215};
}

// A wire frame of a dozen lines in a 200-pixel box, turned a little each
// round over a fixed picture, as the editor's animation draws.
void DrawWireFrame(int round) {
  SetColour(0);
  for (int y = 70; y < 300; ++y)
    for (int x = 380; x < 610; ++x) machine.video.pixels[y][x] = static_cast<uint8_t>(((x / 16) ^ (y / 16)) & 1 ? 1 : 0);
  machine.video.changed.Add(pc::Rect{380, 70, 609, 299});
  SetColour(10);
  for (int i = 0; i < 12; ++i) {
    const double a = (round * 3 + i * 30) * 3.14159265 / 180;
    DrawLine(static_cast<float>(495 + 100 * std::cos(a)), static_cast<float>(185 + 100 * std::sin(a)),
             static_cast<float>(495 - 60 * std::sin(a * 2)), static_cast<float>(185 + 60 * std::cos(a)));
  }
}

uint64_t Checksum(const SDL_Surface* surface) {
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int i = 0; i < surface->w * 4; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  return hash;
}

struct Figures {
  std::vector<double> ms;
  void Add(double value) { ms.push_back(value); }
  std::string Text() {
    std::sort(ms.begin(), ms.end());
    char text[64];
    std::snprintf(text, sizeof text, "%6.2f %6.2f %6.2f", ms.front(), ms[ms.size() / 2], ms.back());
    return text;
  }
  double Median() {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  }
};

// Of every surface the first rounds drew, one after the other.
uint64_t drawnChecksum = 0;
bool checking = false;

// One present, timed.
double Draw(SDL_Surface* surface) {
  std::vector<SDL_Rect> rects;
  const double start = ProcessorMs();
  frontends::window::DrawIntoSurface(surface, rects);
  const double ms = ProcessorMs() - start;
  if (checking) drawnChecksum = drawnChecksum * 31 + Checksum(surface);
  return ms;
}

void Measure(int width, int height, frontends::window::Scaling scaling, int rounds, bool& allWithin) {
  using frontends::window::state;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) {
    std::fprintf(stderr, "window_scaler_bench: no surface: %s\n", SDL_GetError());
    std::exit(1);
  }
  state.scaling = scaling;
  state.scalingChosen = true;
  state.scaler.layout = frontends::window::Layout{};
  state.presenter.surface = nullptr;
  Figures redraw, whole, line, wire;
  bool consistent = true;  // what the changes drew is what a redraw draws
  drawnChecksum = 0;
  for (int round = 0; round < rounds; ++round) {
    checking = round < 2;
    FillScreen(1);
    state.redrawAll = true;
    redraw.Add(Draw(surface));
    FillScreen(2 + round % 2);
    whole.Add(Draw(surface));
    ChangeLine(round);
    line.Add(Draw(surface));
    DrawWireFrame(2 * round);  // from the line's screen to the wire frame's
    Draw(surface);
    DrawWireFrame(2 * round + 1);
    wire.Add(Draw(surface));
    if (round < 2) {
      const uint64_t changed = Checksum(surface);
      state.redrawAll = true;
      Draw(surface);
      consistent = consistent && Checksum(surface) == changed;
    }
  }
  const bool within = whole.Median() <= RefreshMs && redraw.Median() <= RefreshMs;
  allWithin = allWithin && within && consistent;
  std::printf("%4dx%-4d %-6s  %s   %s   %s   %s   %4.2f   %016llx%s\n", width, height,
              scaling == frontends::window::Scaling::Smooth ? "smooth" : "crisp", redraw.Text().c_str(), whole.Text().c_str(),
              line.Text().c_str(), wire.Text().c_str(), std::max(whole.Median(), redraw.Median()) / RefreshMs,
              static_cast<unsigned long long>(drawnChecksum), consistent ? "" : "  CHANGES DREW OTHER PIXELS THAN A REDRAW");
  SDL_FreeSurface(surface);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
  pc::ResetMachine();
  SetScreenMode();
  frontends::window::ResetSdlState();
  std::printf("Processor time of one present, ms: min median max over %d rounds; one refresh is %.1f ms\n",
              rounds, RefreshMs);
  std::printf("surface   scaling  redraw all             every pixel changed    one text line          "
              "wire frame             worst/refresh  checksum (every surface drawn)\n");
  bool allWithin = true;
  for (const auto& [width, height] :
       {std::pair{1920, 1080}, std::pair{1366, 768}, std::pair{1400, 1050}, std::pair{1280, 960}})
    for (frontends::window::Scaling scaling : {frontends::window::Scaling::Crisp, frontends::window::Scaling::Smooth})
      Measure(width, height, scaling, rounds, allWithin);
  std::printf("every size and scaling within one refresh (medians), changes drawn as a redraw: %s\n",
              allWithin ? "yes" : "no");
  return allWithin ? 0 : 1;
}

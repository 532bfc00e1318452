// Presentation on the page: the screen's attribute numbers, through the
// colour registers, into an RGBA copy of the screen of which only the
// pixels that differ from what the canvas shows are painted onto the
// 640x480 canvas, a span of tiles a row of tiles. The page scales the
// canvas by a whole factor. The pointer is a small canvas of its own over
// it, drawn once and moved, so the screen canvas holds the screen alone.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontends/pacing.h"
#include "frontends/web/web.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace pc::web {

namespace {

constexpr size_t RgbaBytes = size_t(ScreenWidth) * ScreenHeight * 4;
constexpr int TileSize = 16;
constexpr int TileColumns = ScreenWidth / TileSize;

struct PresentState {
  std::vector<uint8_t> rgba = std::vector<uint8_t>(RgbaBytes);
  std::vector<uint8_t> shown = std::vector<uint8_t>(size_t(ScreenWidth) * ScreenHeight);  // as painted
  std::vector<int32_t> areas;  // x, y, width, height of each area to paint
  bool paintedOnce = false;
  uint8_t colours[16][4] = {};
  bool pointerShapeSent = false;
  bool pointerShown = false;
  int pointerX = -1, pointerY = -1;
};

PresentState present;

EM_JS(void, PaintCanvasAreas, (const uint8_t* rgba, const int32_t* areas, int count),
      { Module.tonnagerPage.paint(rgba, areas, count); });
EM_JS(void, PlacePointer, (int x, int y, int shown), { Module.tonnagerPage.placePointer(x, y, shown != 0); });
EM_JS(void, ShowLoadedFileOnPage, (const char* name, int changed),
      { Module.tonnagerPage.showLoadedFile(UTF8ToString(name), changed != 0); });
EM_JS(void, SendPointerShape, (const char* rows, int width, int height),
      { Module.tonnagerPage.setPointerShape(UTF8ToString(rows), width, height); });

void UpdateColours() {
  for (int a = 0; a < 16; ++a) {
    const Rgb c = AttributeRgb(a);
    present.colours[a][0] = c.r;
    present.colours[a][1] = c.g;
    present.colours[a][2] = c.b;
    present.colours[a][3] = 255;
  }
}

void ConvertArea(const Rect& area) {
  for (int y = area.y1; y <= area.y2; ++y) {
    uint8_t* out = present.rgba.data() + (size_t(y) * ScreenWidth + area.x1) * 4;
    const uint8_t* pixel = &machine.video.pixels[y][area.x1];
    uint8_t* shown = present.shown.data() + size_t(y) * ScreenWidth + area.x1;
    for (int x = area.x1; x <= area.x2; ++x, out += 4, ++pixel, ++shown) {
      const uint8_t* colour = present.colours[*pixel & 15];
      std::copy(colour, colour + 4, out);
      *shown = *pixel;
    }
  }
  present.areas.insert(present.areas.end(), {area.x1, area.y1, area.x2 - area.x1 + 1, area.y2 - area.y1 + 1});
}

// Whether screen row y differs from what the canvas shows in tile column t.
bool TileRowDiffers(int y, int t) {
  return std::memcmp(&machine.video.pixels[y][t * TileSize], present.shown.data() + size_t(y) * ScreenWidth + t * TileSize,
                     TileSize) != 0;
}

// Per row of tiles within area, the span from the first to the last tile
// that differs from what the canvas shows; painted as one rectangle round
// them all, since the browser redraws that much of the canvas anyway.
void ConvertDifferences(const Rect& area) {
  const size_t before = present.areas.size();
  for (int row = area.y1 / TileSize; row <= area.y2 / TileSize; ++row) {
    int first = TileColumns, last = -1;
    for (int y = std::max(row * TileSize, area.y1); y <= std::min(row * TileSize + TileSize - 1, area.y2); ++y) {
      for (int t = area.x1 / TileSize; t <= area.x2 / TileSize; ++t) {
        if ((t < first || t > last) && TileRowDiffers(y, t)) {
          first = std::min(first, t);
          last = std::max(last, t);
        }
      }
    }
    if (first <= last)
      ConvertArea(Rect{first * TileSize, row * TileSize, last * TileSize + TileSize - 1, row * TileSize + TileSize - 1});
  }
  if (present.areas.size() - before <= 4) return;
  Rect round;
  for (size_t i = before; i < present.areas.size(); i += 4) {
    const int32_t* a = &present.areas[i];
    round.Add(Rect{a[0], a[1], a[0] + a[2] - 1, a[1] + a[3] - 1});
  }
  present.areas.resize(before);
  present.areas.insert(present.areas.end(), {round.x1, round.y1, round.x2 - round.x1 + 1, round.y2 - round.y1 + 1});
}

void Paint() {
  if (present.areas.empty()) return;
  PaintCanvasAreas(present.rgba.data(), present.areas.data(), static_cast<int>(present.areas.size() / 4));
  present.areas.clear();
}

// Rows of '0', '1' and '2' (transparent, black, white), one after another.
void SendPointerShapeOnce() {
  if (present.pointerShapeSent) return;
  std::string rows;
  for (int y = 0; y < PointerHeight; ++y) rows += PointerShape[y];
  SendPointerShape(rows.c_str(), PointerWidth, PointerHeight);
  present.pointerShapeSent = true;
}

void FollowPointer() {
  const MouseDriverState& mouse = machine.mouse;
  const bool shown = mouse.installed && mouse.visibility >= 0;
  if (shown == present.pointerShown && (!shown || (mouse.x == present.pointerX && mouse.y == present.pointerY)))
    return;
  SendPointerShapeOnce();
  PlacePointer(mouse.x, mouse.y, shown);
  present.pointerShown = shown;
  present.pointerX = mouse.x;
  present.pointerY = mouse.y;
}

}  // namespace

void Present() {
  VideoState& video = machine.video;
  const Rect whole{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  if (video.paletteChanged || !present.paintedOnce) {
    UpdateColours();
    ConvertArea(whole);
    present.paintedOnce = true;
  } else if (const Rect area = ClippedToScreen(video.changed); !area.Empty()) {
    ConvertDifferences(area);
  }
  Paint();
  FollowPointer();
  frontends::ClearChangeFlags();
}

void InstallHostHooks() {
  HostHooks hooks;
  hooks.showLoadedFile = [](const std::string& name, bool changed) {
    ShowLoadedFileOnPage(name.c_str(), changed ? 1 : 0);
  };
  SetHostHooks(std::move(hooks));
}

}  // namespace pc::web

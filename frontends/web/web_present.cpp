// Presentation on the page: the screen's attribute numbers, through the
// colour registers, into an RGBA copy of the screen, of which the one
// rectangle round the pixels that differ from what the canvas shows is
// painted onto the 640x480 canvas (the browser redraws one rectangle round
// a frame's changes anyway). The page scales the canvas by a whole factor,
// draws the pointer over the screen in the same canvas and puts back what
// it covered from the RGBA copy.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontends/pacing.h"
#include "frontends/web/web.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace frontends::web {

using namespace pc;  // the page shows the emulated PC

namespace {

constexpr size_t ScreenPixels = size_t(ScreenWidth) * ScreenHeight;

struct PresentState {
  std::vector<uint32_t> rgba = std::vector<uint32_t>(ScreenPixels);  // R, G, B, A bytes a pixel
  std::vector<uint8_t> shown = std::vector<uint8_t>(ScreenPixels);   // attribute numbers as painted
  bool paintedOnce = false;
  uint32_t colours[16] = {};  // as the bytes of an RGBA pixel
  bool pointerShapeSent = false;
  bool pointerShown = false;
  int pointerX = -1, pointerY = -1;
};

PresentState present;

EM_JS(void, PaintCanvasArea, (const uint32_t* rgba, int x, int y, int width, int height),
      { Module.tonnagerPage.paint(rgba, x, y, width, height); });
EM_JS(void, PlacePointer, (int x, int y, int shown), { Module.tonnagerPage.placePointer(x, y, shown != 0); });
EM_JS(void, ShowLoadedFileOnPage, (const char* name, int changed),
      { Module.tonnagerPage.showLoadedFile(UTF8ToString(name), changed != 0); });
EM_JS(void, SendPointerShape, (const char* rows, int width, int height),
      { Module.tonnagerPage.setPointerShape(UTF8ToString(rows), width, height); });

void UpdateColours() {
  for (int a = 0; a < 16; ++a) {
    const Rgb c = AttributeRgb(a);
    const uint8_t bytes[4] = {c.r, c.g, c.b, 255};
    std::memcpy(&present.colours[a], bytes, sizeof bytes);
  }
}

uint64_t EightBytes(const uint8_t* at) {
  uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

// The first x from x1 to x2 at which rows a and b differ; x2 + 1 when none.
int FirstDifference(const uint8_t* a, const uint8_t* b, int x1, int x2) {
  int x = x1;
  while (x + 8 <= x2 + 1 && EightBytes(a + x) == EightBytes(b + x)) x += 8;
  while (x <= x2 && a[x] == b[x]) ++x;
  return x;
}

// The last x from x1 to x2 at which rows a and b differ; x1 - 1 when none.
int LastDifference(const uint8_t* a, const uint8_t* b, int x1, int x2) {
  int x = x2;
  while (x - 7 >= x1 && EightBytes(a + x - 7) == EightBytes(b + x - 7)) x -= 8;
  while (x >= x1 && a[x] == b[x]) --x;
  return x;
}

// Row y from x1 to x2 into the RGBA copy and what the canvas will show.
void ConvertSpan(int y, int x1, int x2) {
  const uint8_t* pixel = &machine.video.pixels[y][x1];
  uint32_t* out = present.rgba.data() + size_t(y) * ScreenWidth + x1;
  for (int x = x1; x <= x2; ++x) *out++ = present.colours[*pixel++ & 15];
  std::memcpy(present.shown.data() + size_t(y) * ScreenWidth + x1, &machine.video.pixels[y][x1], size_t(x2 - x1 + 1));
}

// Converts, row by row, the span of area's pixels that differ from what the
// canvas shows; gives the rectangle round them.
Rect ConvertDifferences(const Rect& area) {
  Rect differing;
  for (int y = area.y1; y <= area.y2; ++y) {
    const uint8_t* now = machine.video.pixels[y];
    const uint8_t* shown = present.shown.data() + size_t(y) * ScreenWidth;
    const int first = FirstDifference(now, shown, area.x1, area.x2);
    if (first > area.x2) continue;
    const int last = LastDifference(now, shown, first, area.x2);
    ConvertSpan(y, first, last);
    differing.Add(first, y);
    differing.Add(last, y);
  }
  return differing;
}

void Paint(const Rect& area) {
  if (area.Empty()) return;
  PaintCanvasArea(present.rgba.data(), area.x1, area.y1, area.x2 - area.x1 + 1, area.y2 - area.y1 + 1);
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
  if (video.paletteChanged || !present.paintedOnce) {
    UpdateColours();
    for (int y = 0; y < ScreenHeight; ++y) ConvertSpan(y, 0, ScreenWidth - 1);
    Paint(Rect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
    present.paintedOnce = true;
  } else if (const Rect area = ClippedToScreen(video.changed); !area.Empty()) {
    Paint(ConvertDifferences(area));
  }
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

}  // namespace frontends::web

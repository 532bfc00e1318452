// Presentation on the page: the screen's attribute numbers, through the
// colour registers, into an RGBA copy of the screen of which only the
// changed rectangle is painted onto the 640x480 canvas. The page scales the
// canvas by a whole factor. The pointer is a small canvas of its own over
// it, drawn once and moved, so the screen canvas holds the screen alone.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontends/pacing.h"
#include "pc/host.h"
#include "frontends/web/web.h"
#include "pc/machine.h"

namespace pc::web {

namespace {

constexpr size_t RgbaBytes = size_t(ScreenWidth) * ScreenHeight * 4;

struct PresentState {
  std::vector<uint8_t> rgba = std::vector<uint8_t>(RgbaBytes);
  uint8_t colours[16][4] = {};
  bool pointerShapeSent = false;
  bool pointerShown = false;
  int pointerX = -1, pointerY = -1;
};

PresentState present;

EM_JS(void, PaintCanvasArea, (const uint8_t* rgba, int x, int y, int width, int height),
      { Module.tonnagerPage.paint(rgba, x, y, width, height); });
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

void PaintArea(const Rect& area) {
  for (int y = area.y1; y <= area.y2; ++y) {
    uint8_t* out = present.rgba.data() + (size_t(y) * ScreenWidth + area.x1) * 4;
    for (int x = area.x1; x <= area.x2; ++x, out += 4) {
      const uint8_t* colour = present.colours[machine.video.pixels[y][x] & 15];
      std::copy(colour, colour + 4, out);
    }
  }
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
  if (video.paletteChanged) {
    UpdateColours();
    video.changed = Rect{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  }
  const Rect area = ClippedToScreen(video.changed);
  if (!area.Empty()) PaintArea(area);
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

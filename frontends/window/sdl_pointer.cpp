// The drawn pointer: the mouse driver's pointer over the scaled image,
// never into the screen itself; sharp in every scaling.
#include <algorithm>
#include <vector>

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

// Fills every surface pixel that screen pixel (x, y) covers in the current layout, both ends
// included, with one value. Nothing is blended, so the pointer's edges stay hard under smooth
// scaling too.
void FillImageBlock(SDL_Surface* surface, int x, int y, uint32_t value) {
  const int bytesPerPixel = surface->format->BytesPerPixel;
  const Layout& layout = state.scaler.layout;
  for (int r = FirstImagePixel(y, layout.height, ScreenHeight);
       r <= LastImagePixel(y, layout.height, ScreenHeight); ++r) {
    for (int c = FirstImagePixel(x, layout.width, ScreenWidth);
         c <= LastImagePixel(x, layout.width, ScreenWidth); ++c) {
      StorePixel(SurfacePixel(surface, c, r), bytesPerPixel, value);
    }
  }
}

// Corners are inclusive and cut at the right and bottom screen edges: at x = ScreenWidth - 1 the
// area is one column wide. x1 and y1 stay the mouse position itself, which PointerNeedsRedraw
// compares.
Rect PointerArea(int x, int y) {
  return Rect{x, y, std::min(x + PointerWidth - 1, ScreenWidth - 1),
              std::min(y + PointerHeight - 1, ScreenHeight - 1)};
}

void DrawPointer(SDL_Surface* surface, int x, int y) {
  for (int py = 0; py < PointerHeight && y + py < ScreenHeight; ++py) {
    for (int px = 0; px < PointerWidth && x + px < ScreenWidth; ++px) {
      // Any shade but '1' and '2' leaves the image showing through.
      const char shade = PointerShape[py][px];
      if (shade == '1') FillImageBlock(surface, x + px, y + py, state.scaler.black);
      if (shade == '2') FillImageBlock(surface, x + px, y + py, state.scaler.white);
    }
  }
}

bool PointerShown() { return machine.mouse.installed && machine.mouse.visibility >= 0; }

// Edges that only touch do not count: x 0 with width 8 and x 8 give 8 < 8, false.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The pointer drawn stays as it is where it has not moved and nothing
// scaled for this present reached it.
bool PointerUntouched(const std::vector<SDL_Rect>& rects) {
  if (state.redrawAll || !state.pointer.drawn || PointerNeedsRedraw()) return false;
  // The area is in screen pixels, rects in surface pixels.
  const SDL_Rect pointer = SurfaceRect(state.pointer.area);
  return std::none_of(rects.begin(), rects.end(), [&](const SDL_Rect& rect) { return Overlap(rect, pointer); });
}

}  // namespace

bool PointerNeedsRedraw() {
  if (PointerShown() != state.pointer.drawn) return true;
  return state.pointer.drawn &&
         (state.pointer.area.x1 != machine.mouse.x || state.pointer.area.y1 != machine.mouse.y);
}

void DrawPointerOver(SDL_Surface* surface, std::vector<SDL_Rect>& rects) {
  if (PointerUntouched(rects)) return;
  // The old area must be restored before it is overwritten below; on a full redraw RebuildSurface
  // has already scaled the whole image.
  if (state.pointer.drawn && !state.redrawAll) {
    ScaleArea(surface, state.pointer.area);
    AddSurfaceRect(rects, state.pointer.area);
  }
  state.pointer.drawn = PointerShown();
  if (state.pointer.drawn) {
    state.pointer.area = PointerArea(machine.mouse.x, machine.mouse.y);
    DrawPointer(surface, machine.mouse.x, machine.mouse.y);
    AddSurfaceRect(rects, state.pointer.area);
  }
}

}  // namespace frontends::window

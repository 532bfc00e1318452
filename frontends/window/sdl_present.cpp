// Presentation: what changed on the screen scaled into the window's
// surface, the pointer on top, and sent; at most once a display refresh.
#include <algorithm>
#include <vector>

#include "frontends/pacing.h"
#include "frontends/window/window.h"

namespace frontends::window {

namespace {

bool SameRect(const Rect& a, const Rect& b) {
  if (a.Empty() || b.Empty()) return a.Empty() == b.Empty();
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The layout and colours follow the surface, which SDL replaces when the
// window changes size.
void PrepareSurface(SDL_Surface* surface) {
  if (surface != state.presenter.surface || surface->w != state.scaler.layout.surfaceWidth ||
      surface->h != state.scaler.layout.surfaceHeight) {
    state.scaler.layout = MakeLayout(surface->w, surface->h, ScalingInUse());
    state.presenter.surface = surface;
    state.redrawAll = true;
  }
  if (state.redrawAll || machine.video.paletteChanged) {
    UpdateColours(surface->format);
    state.redrawAll = true;
  }
}

// The surface round the image black; the image itself is scaled whole
// over what it held.
void FillBars(SDL_Surface* surface) {
  const Layout& l = state.scaler.layout;
  const SDL_Rect bars[] = {{0, 0, surface->w, l.top},
                           {0, l.top + l.height, surface->w, surface->h - l.top - l.height},
                           {0, l.top, l.left, l.height},
                           {l.left + l.width, l.top, surface->w - l.left - l.width, l.height}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, state.scaler.black);
}

// Rebuilds what changed (all of it when needed), the pointer on top, and
// gives the surface rectangles to send.
void RebuildSurface(SDL_Surface* surface, std::vector<SDL_Rect>& rects) {
  rects.clear();
  const Rect whole{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  if (state.redrawAll) {
    FillBars(surface);
    ScaleArea(surface, whole);
    rects.push_back(SDL_Rect{0, 0, surface->w, surface->h});
  } else if (!machine.video.changed.Empty()) {
    ScaleDifferences(surface, ClippedToScreen(machine.video.changed), rects);
  }
  DrawPointerOver(surface, rects);
}

// Smooth scaling left to the display: the screen drawn at its own size
// with that size's layout, the window's kept for the display's transform
// and for the pointer's position.
bool PresentScaledByDisplay(SDL_Surface* screen) {
  std::vector<SDL_Rect>& rects = state.presenter.presentRects;
  std::swap(state.scaler.layout, state.scaler.screenLayout);
  const bool drawn = DrawIntoSurface(screen, rects);
  std::swap(state.scaler.layout, state.scaler.screenLayout);
  if (!drawn) return false;
  if (!X11ScaleRects(rects, state.scaler.layout)) {
    state.redrawAll = true;  // the program scales from now on
  } else if (state.stats.enabled) {
    ++state.stats.framesScaledByDisplay;
  }
  return true;
}

bool Present() {
  state.presenter.lastPresentMs = SDL_GetTicks();
  state.presenter.presentedOnce = true;
  const bool programDrew = state.redrawAll || machine.video.paletteChanged ||
                           !SameRect(machine.video.changed, state.stats.changedAtInput);
  SDL_Surface* screen = ScalingInUse() == Scaling::Smooth ? X11ScreenSurface(state.window) : nullptr;
  if (screen != nullptr) {
    if (!PresentScaledByDisplay(screen)) return false;
    NotePresent(programDrew);
    return true;
  }
  SDL_Surface* own = X11PresentSurface(state.window);
  bool buffersHeld = false;
  SDL_Surface* wayland = own != nullptr ? nullptr : WaylandPresentSurface(state.window, buffersHeld);
  if (buffersHeld) return false;  // tried again a refresh later
  SDL_Surface* surface = own != nullptr ? own : wayland != nullptr ? wayland : SDL_GetWindowSurface(state.window);
  if (surface == nullptr) return false;  // tried again a refresh later
  std::vector<SDL_Rect>& rects = state.presenter.presentRects;
  if (!DrawIntoSurface(surface, rects)) return false;
  if (own != nullptr) {
    X11PutRects(rects);
  } else if (wayland != nullptr) {
    WaylandPutRects(rects);
  } else {
    SDL_UpdateWindowSurfaceRects(state.window, rects.data(), static_cast<int>(rects.size()));
    // Under X11 that ends with a round trip, which read what the display
    // had sent: a look at the connection for PumpEventsIfAny.
    if (X11Connected()) state.lastEventCheckMs = SDL_GetTicks();
  }
  NotePresent(programDrew);
  return true;
}

}  // namespace

bool DrawIntoSurface(SDL_Surface* surface, std::vector<SDL_Rect>& rects) {
  PrepareSurface(surface);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  RebuildSurface(surface, rects);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  frontends::ClearChangeFlags();
  state.redrawAll = false;
  return true;
}

void FollowWindowSize() {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(state.window, &width, &height);
  if (width != state.scaler.layout.surfaceWidth || height != state.scaler.layout.surfaceHeight) {
    state.scaler.layout = MakeLayout(width, height, ScalingInUse());
    state.redrawAll = true;
  }
}

bool PresentationPending() {
  return state.redrawAll || machine.video.paletteChanged || !machine.video.changed.Empty() ||
         PointerNeedsRedraw();
}

uint32_t MillisecondsUntilPresentDue() {
  if (!PresentationPending()) return UINT32_MAX;
  if (!state.presenter.presentedOnce) return 0;
  const uint32_t since = SDL_GetTicks() - state.presenter.lastPresentMs;
  return since >= state.presenter.refreshMs ? 0 : state.presenter.refreshMs - since;
}

bool PresentIfDue() {
  if (MillisecondsUntilPresentDue() != 0) return false;
  return Present();
}

}  // namespace frontends::window

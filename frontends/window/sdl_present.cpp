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
bool PresentScaledByDisplay(DisplayScaledPresent& display, SDL_Surface* screen) {
  std::vector<SDL_Rect>& rects = state.presenter.presentRects;
  std::swap(state.scaler.layout, state.scaler.screenLayout);
  const bool drawn = DrawIntoSurface(screen, rects);
  std::swap(state.scaler.layout, state.scaler.screenLayout);
  if (!drawn) return false;
  if (!display.ScaleRects(rects, state.scaler.layout)) {
    state.redrawAll = true;  // the program scales from now on
  } else if (state.stats.enabled) {
    ++state.stats.framesScaledByDisplay;
  }
  return true;
}

// The first of the system's own presents that serves the window, with
// the surface to draw into; none where SDL's window surface serves. False
// while one holds everything it could be drawn into.
bool FindOwnPresent(OwnPresent*& found, SDL_Surface*& surface) {
  for (OwnPresent* present : OwnPresents()) {
    bool tryLater = false;
    surface = present->Surface(state.window, tryLater);
    if (tryLater) return false;
    if (surface != nullptr) {
      found = present;
      return true;
    }
  }
  return true;
}

bool Present() {
  state.presenter.lastPresentMs = SDL_GetTicks();
  state.presenter.presentedOnce = true;
  const bool programDrew = state.redrawAll || machine.video.paletteChanged ||
                           !SameRect(machine.video.changed, state.stats.changedAtInput);
  DisplayScaledPresent* display = ScalingInUse() == Scaling::Smooth ? DisplayScaler() : nullptr;
  SDL_Surface* screen = display != nullptr ? display->Surface(state.window) : nullptr;
  if (screen != nullptr) {
    if (!PresentScaledByDisplay(*display, screen)) return false;
    NotePresent(programDrew);
    return true;
  }
  OwnPresent* own = nullptr;
  SDL_Surface* surface = nullptr;
  if (!FindOwnPresent(own, surface)) return false;  // tried again a refresh later
  if (own == nullptr) surface = SDL_GetWindowSurface(state.window);
  if (surface == nullptr) return false;  // tried again a refresh later
  std::vector<SDL_Rect>& rects = state.presenter.presentRects;
  if (!DrawIntoSurface(surface, rects)) return false;
  if (own != nullptr) {
    own->PutRects(rects);
  } else {
    SDL_UpdateWindowSurfaceRects(state.window, rects.data(), static_cast<int>(rects.size()));
    // Under X11 that ends with a round trip, which read what the display
    // had sent: a look at the connection for PumpEventsIfAny.
    if (DisplayConnectionWatched()) state.input.lastEventCheckMs = SDL_GetTicks();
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

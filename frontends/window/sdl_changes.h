// Change tracking (sdl_changes.cpp): what the surface shows of the
// screen, and the scaling of what differs from it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "frontends/window/sdl_scaler.h"

namespace frontends::window {

struct ChangeTracking {
  std::vector<uint8_t> shown = std::vector<uint8_t>(ScreenWidth * ScreenHeight);  // as presented
};

// Screen rectangle `area` scaled into the surface whole, and shown.
void ScaleArea(SDL_Surface* surface, const Rect& area);
// The pixels of `area` that differ from what the surface shows scaled,
// the rectangles of the tiles they touch added to rects.
void ScaleDifferences(SDL_Surface* surface, const Rect& area, std::vector<SDL_Rect>& rects);

}  // namespace frontends::window

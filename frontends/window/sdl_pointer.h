// The drawn pointer (sdl_pointer.cpp): the mouse driver's pointer over
// the scaled image.
#pragma once

#include <SDL.h>

#include <vector>

#include "frontends/window/sdl_scaler.h"

namespace frontends::window {

struct DrawnPointer {
  bool drawn = false;  // the pointer is on the surface at:
  Rect area;           // its screen rectangle when drawn
};

// The pointer has moved, or been shown or hidden, since it was drawn.
bool PointerNeedsRedraw();
// The pointer drawn again where it moved or what was scaled reached it,
// the image restored where it was; their rectangles added to rects.
void DrawPointerOver(SDL_Surface* surface, std::vector<SDL_Rect>& rects);

}  // namespace frontends::window

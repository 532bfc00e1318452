// The presents of the window's own where X11 and Wayland are built: the
// X11 one first, which only takes an X11 window, then the Wayland one.
#include "frontends/window/window.h"

namespace frontends::window {

std::span<OwnPresent* const> OwnPresents() {
  static OwnPresent* const presents[] = {&X11OwnPresent(), &WaylandOwnPresent()};
  return presents;
}

DisplayScaledPresent* DisplayScaler() { return &X11DisplayScaler(); }

}  // namespace frontends::window

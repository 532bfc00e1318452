// On Windows the system, not a separate window manager, frames the window,
// and a window is not destroyed under the program by another client: the
// X11 watch of sdl_x11.cpp has nothing to do here.
#include "frontends/window/window.h"

namespace frontends::window {

void PrepareVideoStart() {}
bool TerminationSignalled() { return false; }  // SDL's own handlers turn them into events
bool WindowManagerRunning(SDL_Window*) { return true; }
void WatchWindow(SDL_Window*) {}
bool WindowDestroyed(const SDL_SysWMmsg&) { return false; }
bool WindowLost() { return false; }
bool DisplayEventsWaiting() { return false; }
bool WaitForDisplayEvents(uint32_t) { return false; }
bool DisplayConnectionWatched() { return false; }
std::span<OwnPresent* const> OwnPresents() { return {}; }
DisplayScaledPresent* DisplayScaler() { return nullptr; }

}  // namespace frontends::window

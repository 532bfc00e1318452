// On Windows the system, not a separate window manager, frames the window,
// and a window is not destroyed under the program by another client: the
// X11 watch of sdl_x11.cpp has nothing to do here.
#include "frontends/window/window.h"

namespace frontends::window {

void PrepareX11Start() {}
bool TerminationSignalled() { return false; }  // SDL's own handlers turn them into events
bool X11WindowManagerRunning(SDL_Window*) { return true; }
void WatchX11Window(SDL_Window*) {}
bool X11WindowDestroyed(const SDL_SysWMmsg&) { return false; }
bool X11WindowLost() { return false; }
bool X11EventsWaiting() { return false; }
bool X11WaitForEvents(uint32_t) { return false; }
bool X11Connected() { return false; }
std::span<OwnPresent* const> OwnPresents() { return {}; }
DisplayScaledPresent* DisplayScaler() { return nullptr; }

}  // namespace frontends::window

// Under X11: whether a window manager runs, and a window that another
// client destroys (or a display connection that is lost) ending the program
// as a close does, instead of Xlib's default of printing an error and
// ending the process with status 1.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "frontends/window/window.h"

namespace pc::sdl {

namespace {

volatile bool windowLost = false;
Window ourWindow = 0;
Display* ourDisplay = nullptr;

int NoteXError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) windowLost = true;
  return 0;
}

// Xlib ends the process when this returns, so it ends it itself.
int LeaveOnLostConnection(Display*) {
  static const char message[] = "tonnager: the connection to the display was lost; nothing was written\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  _exit(0);
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool X11WindowManagerRunning(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return true;  // not X11: leave it to the system
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                     count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

void WatchX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return;
  ourWindow = info.info.x11.window;
  ourDisplay = info.info.x11.display;
  XSetErrorHandler(NoteXError);
  XSetIOErrorHandler(LeaveOnLostConnection);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11WindowDestroyed(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message.msg.x11.event;
  return event.type == DestroyNotify && event.xdestroywindow.window == ourWindow;
}

bool X11WindowLost() { return windowLost; }

bool X11EventsWaiting() { return X11WaitForEvents(0); }

bool X11WaitForEvents(uint32_t timeoutMs) {
  if (ourDisplay == nullptr) return true;
  XFlush(ourDisplay);  // what was asked of the server goes out before the wait
  if (XEventsQueued(ourDisplay, QueuedAlready) > 0) return true;
  pollfd connection{ConnectionNumber(ourDisplay), POLLIN, 0};
  return ::poll(&connection, 1, static_cast<int>(timeoutMs)) != 0;  // a signal ends it too
}

bool X11Connected() { return ourDisplay != nullptr; }

}  // namespace pc::sdl

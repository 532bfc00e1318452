// Under X11: whether a window manager runs, and a window that another
// client destroys (or a display connection that is lost) ending the program
// as a close does, instead of Xlib's default of printing an error and
// ending the process with status 1.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "frontends/window/window.h"
#include "host/folders.h"

namespace frontends::window {

namespace {

volatile bool windowLost = false;
volatile std::sig_atomic_t terminationSignalled = 0;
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

// Beside the window's own code (the module, or the program it is linked
// into), then in the installed data folders.
std::filesystem::path WindowDataFile(const char* name) {
  std::vector<std::filesystem::path> folders;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&WindowDataFile), &info) != 0 && info.dli_fname != nullptr)
    folders.push_back(std::filesystem::path(info.dli_fname).parent_path());
  for (const std::filesystem::path& folder : host::InstalledDataFolders()) folders.push_back(folder);
  std::error_code error;
  for (const std::filesystem::path& folder : folders)
    if (std::filesystem::is_regular_file(folder / name, error)) return folder / name;
  return {};
}

void NoteTerminationSignal(int) { terminationSignalled = 1; }

// SDL's own handlers make a signal an event only when its events are
// pumped, which between rests happens only when the display has sent
// something: the program's polls look at the note instead. Not restarted,
// a signal ends the rest's wait.
void CatchTerminationSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = NoteTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) {
    // As SDL does: one ignored when the program started (nohup, a shell's
    // background job) stays ignored.
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL)
      sigaction(signal, &action, nullptr);
  }
}

}  // namespace

bool TerminationSignalled() { return terminationSignalled != 0; }

void PrepareVideoStart() {
  CatchTerminationSignals();
  // The locale's compose table, thousands of lines parsed at every start,
  // gives way to the window's own: the dead keys of the letters code page
  // 437 has. A table of the user's own is left in force.
  const std::filesystem::path home = host::HomeFolder();
  std::error_code error;
  if (std::getenv("XCOMPOSEFILE") == nullptr && (home.empty() || !std::filesystem::exists(home / ".XCompose", error))) {
    const std::filesystem::path table = WindowDataFile("window.compose");
    if (!table.empty()) setenv("XCOMPOSEFILE", table.c_str(), 0);
  }
  // Without a session bus, SDL's input method support would start one
  // through dbus-launch, a process left running after the program.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

bool WindowManagerRunning(SDL_Window* window) {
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

void WatchWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return;
  ourWindow = info.info.x11.window;
  ourDisplay = info.info.x11.display;
  XSetErrorHandler(NoteXError);
  XSetIOErrorHandler(LeaveOnLostConnection);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WindowDestroyed(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message.msg.x11.event;
  return event.type == DestroyNotify && event.xdestroywindow.window == ourWindow;
}

bool WindowLost() { return windowLost; }

namespace {

bool ConnectionReadable(int timeoutMs) {
  if (XEventsQueued(ourDisplay, QueuedAlready) > 0) return true;
  pollfd connection{ConnectionNumber(ourDisplay), POLLIN, 0};
  return ::poll(&connection, 1, timeoutMs) != 0;  // a signal ends it too
}

}  // namespace

bool DisplayEventsWaiting() { return ourDisplay == nullptr || ConnectionReadable(0); }

bool WaitForDisplayEvents(uint32_t timeoutMs) {
  if (ourDisplay == nullptr) return true;
  // What was asked of the server goes out before the wait. Xlib's flush
  // also reads the connection, so it is left out when nothing was asked
  // since the last one, or all of it is known to have been handled.
  static unsigned long flushedThrough = 0;
  const unsigned long lastAsked = XNextRequest(ourDisplay) - 1;
  if (lastAsked != flushedThrough && lastAsked != XLastKnownRequestProcessed(ourDisplay)) XFlush(ourDisplay);
  flushedThrough = lastAsked;
  return ConnectionReadable(static_cast<int>(timeoutMs));
}

bool DisplayConnectionWatched() { return ourDisplay != nullptr; }

}  // namespace frontends::window

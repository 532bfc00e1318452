// The window front end: the PC's screen in an SDL window, its keyboard and
// mouse from the window's events, the host's clock.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/frontends.h"
#include "platform/sdl_frontend.h"

namespace pc::sdl {

SdlState state;

void ResetSdlState() { state = SdlState{}; }

namespace {

uint32_t RefreshMilliseconds() {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(state.window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return static_cast<uint32_t>(1000 / mode.refresh_rate);
  }
  return 16;
}

// Drivers that would run without showing anything, and Wayland when there
// is no session to reach (its library complains on standard error).
bool DriverWorthTrying(const std::string& name) {
  if (name == "offscreen" || name == "dummy" || name == "evdev") return false;
  if (name == "wayland") return SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
  return true;
}

std::string DriverFailure(const std::string& name) {
  if (name == "x11") {
    const char* display = SDL_getenv("DISPLAY");
    return display ? std::string("cannot reach X display ") + display : "DISPLAY is not set";
  }
  return name + ": " + SDL_GetError();
}

// The first video driver that shows a window, unless the user named one.
bool InitVideo(std::string& reason) {
  if (SDL_getenv("SDL_VIDEODRIVER")) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    reason = SDL_GetError();
    return false;
  }
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (!DriverWorthTrying(name)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    if (reason.empty()) reason = DriverFailure(name);
  }
  if (reason.empty()) reason = "no video driver";
  return false;
}

bool OpenSdlWindow(std::string& reason) {
  // Scaling into the window surface in software and sending only what
  // changed costs far less than presenting whole frames through a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!InitVideo(reason)) return false;
  const uint32_t flags = state.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  state.window = SDL_CreateWindow("Tonnager", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ScreenWidth * state.scale, ScreenHeight * state.scale, flags);
  if (state.window == nullptr) {
    reason = SDL_GetError();
    SDL_Quit();
    return false;
  }
  FollowWindowSize();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  state.refreshMs = std::max<uint32_t>(RefreshMilliseconds(), 1);
  return true;
}

void CloseSdlWindow() {
  // Under X11 the window is left to the end of the process. SDL wakes its
  // own event wait by sending the window an event through a second
  // connection; should that request reach the server after the window is
  // gone, Xlib's default error handler would end the process with status 1.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string(driver) == "x11") return;
  SDL_DestroyWindow(state.window);
  state.window = nullptr;
  state.surface = nullptr;
  SDL_Quit();
}

}  // namespace

}  // namespace pc::sdl

int RunWindow(const FrontEndOptions& options, const std::function<void()>& program) {
  using namespace pc::sdl;
  pc::ResetMachine();
  ApplyDriveMappings(options);
  pc::machine.clock.realTime = true;
  ResetSdlState();
  state.scale = std::max(options.scale, 1);
  state.fullscreen = options.fullscreen;
  state.stats.enabled = options.stats;
  state.stats.startMs = ProcessStartMilliseconds();

  std::string reason;
  if (!OpenSdlWindow(reason)) {
    std::fprintf(stderr, "tonnager: cannot open a window (%s); use --headless for scripted runs\n",
                 reason.c_str());
    return 1;
  }
  InstallPollHook();
  int status = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  pc::SetPollHook(nullptr);
  if (state.stats.enabled) PrintStats();
  CloseSdlWindow();
  return status;
}

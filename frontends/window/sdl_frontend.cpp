// The window front end: the PC's screen in an SDL window, its keyboard and
// mouse from the window's events, the host's clock.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/frontends.h"
#include "frontends/window/window.h"
#include "pc/dos.h"
#include "pc/host.h"

namespace frontends::window {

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
    if (display == nullptr) return "DISPLAY is not set, so there is no X display to show it on";
    if (*display == '\0') return "DISPLAY is set but empty, so there is no X display to show it on";
    return std::string("the X display ") + display + " cannot be reached";
  }
  return name + ": " + SDL_GetError();
}

// SDL's video drivers in the order to try them: in a Wayland session its
// own driver before X11's, which would reach the compositor through
// XWayland and have it enlarge the picture on a high-density screen.
std::vector<std::string> DriversToTry() {
  std::vector<std::string> names;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) names.emplace_back(SDL_GetVideoDriver(i));
  const char* session = SDL_getenv("WAYLAND_DISPLAY");
  if (session != nullptr && *session != '\0')
    std::stable_partition(names.begin(), names.end(), [](const std::string& name) { return name == "wayland"; });
  return names;
}

// The first video driver that shows a window, unless the user named one:
// by --video (or the settings), else by SDL_VIDEODRIVER.
bool InitVideo(const std::string& chosen, std::string& reason) {
  if (!chosen.empty()) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, chosen.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    reason = DriverFailure(chosen);
    return false;
  }
  if (SDL_getenv("SDL_VIDEODRIVER")) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    reason = SDL_GetError();
    return false;
  }
  for (const std::string& name : DriversToTry()) {
    if (!DriverWorthTrying(name)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    if (reason.empty()) reason = DriverFailure(name);
  }
  if (reason.empty()) reason = "no video driver";
  return false;
}

// The largest whole scale whose window, decorations included, fits the
// display's usable area; at least 1.
int FittingScale(int borderWidth, int borderHeight) {
  SDL_Rect usable;
  const int display = state.window ? SDL_GetWindowDisplayIndex(state.window) : 0;
  if (SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) != 0) return 1;
  return std::max(1, std::min((usable.w - borderWidth) / ScreenWidth,
                              (usable.h - borderHeight) / ScreenHeight));
}

// The window manager tells the decorations' size once the window is shown;
// a system that never tells (Wayland) is not waited for.
void FitDecorations() {
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int tries = 0; tries < 20 && top + left + bottom + right == 0; ++tries) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(state.window, &top, &left, &bottom, &right) != 0) break;
    if (top + left + bottom + right == 0) SDL_Delay(5);
  }
  const int scale = FittingScale(left + right, top + bottom);
  if (scale >= state.scale) return;
  state.scale = scale;
  SDL_SetWindowSize(state.window, ScreenWidth * scale, ScreenHeight * scale);
  SDL_SetWindowPosition(state.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Scaling into the window surface in software and sending only what
// changed costs far less than presenting whole frames through a renderer.
// Under Wayland, where the window presents on its own, SDL's surface is
// left its renderer: the only one it has there.
void PreferSoftwareSurface() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string(driver) != "wayland") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool OpenSdlWindow(const std::string& videoDriver, std::string& reason) {
  // A close of the window is a question for the program; only a signal
  // arrives as SDL_QUIT.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // An editor waiting for a key lets the screen saver run.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  PrepareVideoStart();
  if (!InitVideo(videoDriver, reason)) return false;
  PreferSoftwareSurface();
  // A scale asked for that does not fit comes down to the largest that does.
  const int asked = state.scale;
  if (asked == 0 || asked > FittingScale(0, 0)) state.scale = FittingScale(0, 0);
  // On a high-density screen the picture is drawn in device pixels.
  const uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  state.window = SDL_CreateWindow("Tonnager", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ScreenWidth * state.scale, ScreenHeight * state.scale, flags);
  if (state.window == nullptr) {
    reason = SDL_GetError();
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(state.window, ScreenWidth / 4, ScreenHeight / 4);
  WatchWindow(state.window);
  SDL_ShowWindow(state.window);
  state.windowManager = WindowManagerRunning(state.window);
  if (state.windowManager) FitDecorations();
  if (asked > state.scale)
    std::fprintf(stderr, "tonnager: scale %d (%dx%d) does not fit the desktop; the window opens at scale %d\n",
                 asked, ScreenWidth * asked, ScreenHeight * asked, state.scale);
  if (state.fullscreen) {
    state.fullscreen = false;
    ToggleFullscreen();
  }
  FollowWindowSize();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  state.presenter.refreshMs = std::max<uint32_t>(RefreshMilliseconds(), 1);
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
  state.presenter.surface = nullptr;
  SDL_Quit();
}

}  // namespace

}  // namespace frontends::window

int RunWindow(const FrontEndOptions& given, const std::function<void()>& program) {
  using namespace frontends::window;
  if (!given.refusal.empty()) {
    ShowStartRefusal(given.refusal);
    return BadCommandLineStatus;
  }
  FrontEndOptions options = given;
  AskForVariantFolder(options);
  pc::ResetMachine();
  pc::PrepareMachine(options);
  pc::machine.clock.realTime = true;
  ResetSdlState();
  state.scale = options.scale;
  state.scaling = options.smoothScaling ? Scaling::Smooth : Scaling::Crisp;
  state.scalingChosen = options.scalingGiven;
  state.fullscreen = options.fullscreen;
  state.stats.enabled = options.stats;
  state.stats.startMs = options.processStartMs != 0 ? options.processStartMs : ProcessStartMilliseconds();

  std::string reason;
  if (!OpenSdlWindow(options.videoDriver, reason)) {
    std::fprintf(stderr,
                 "tonnager: cannot open a window: %s.\n"
                 "Start it from a desktop session (or set DISPLAY, e.g. DISPLAY=:0), or use\n"
                 "'tonnager --headless --script FILE' for a run without a window.\n",
                 reason.c_str());
    return WindowFailureStatus;
  }
  InstallPollHook();
  InstallHostHooks();
  int status = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  pc::SetPollHook(nullptr);
  pc::SetHostHooks({});
  if (state.stats.enabled) PrintStats();
  CloseSdlWindow();
  return status;
}

// The SDL window front end's own state, shared by the frontends/window/sdl_*.cpp
// files only. Everything else reaches the window through RunWindow.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frontends/frontends.h"
#include "frontends/pacing.h"
#include "frontends/window/sdl_changes.h"
#include "frontends/window/sdl_pointer.h"
#include "frontends/window/sdl_scaler.h"
#include "pc/machine.h"

namespace frontends::window {

// What the window shows is the emulated PC: its names are the front end's own.
using namespace pc;

struct Stats {
  bool enabled = false;
  uint64_t startMs = 0;          // steady clock, when the process started
  uint64_t firstFrameMs = 0;     // steady clock, 0 until the first present
  uint64_t frames = 0;
  uint64_t framesScaledByDisplay = 0;
  double inputMs = 0;            // when the input being timed arrived
  bool timingInput = false;
  Rect changedAtInput;           // what was already waiting to be shown
  std::vector<double> latenciesMs;
};

// Input and pacing (sdl_input.cpp).
struct Input {
  std::deque<std::string> heldKeys;  // typed while the PC's buffer was full
  SDL_Rect windowed{};               // where the window was before full screen
  int fullscreenToggles = 0;         // asked for in the events being handled
  uint32_t lastEventCheckMs = 0, lastPumpMs = 0;
  frontends::IdlePacing pacing;      // when the program may rest
  bool pointerInRange = true;        // the host pointer is where the PC's can be
  std::array<int16_t, 4> rangeSeen{};  // the mouse driver's, last looked at
};

// Closing (sdl_host.cpp): whether the editor asks at a close, a close kept
// for it, and whether its question is showing now.
struct Closing {
  bool programAsks = false;
  bool pending = false;
  bool asked = false;
};

// The title (sdl_host.cpp): what the program reported, and a notice shown
// instead of it until noticeEndsMs.
struct Title {
  std::string loadedFile;
  bool changed = false;
  std::string notice;
  uint32_t noticeEndsMs = 0;
};

// The presenter (sdl_present.cpp): when to present, and into which surface.
struct Presenter {
  SDL_Surface* surface = nullptr;      // the surface the layout was made for
  std::vector<SDL_Rect> presentRects;  // of the present being made
  uint32_t refreshMs = 16;             // one display refresh
  uint32_t lastPresentMs = 0;
  bool presentedOnce = false;
};

// The window and how it shows the screen, and each part's own state.
struct SdlState {
  SDL_Window* window = nullptr;
  int scale = 0;                 // 0: the largest that fits the desktop
  Scaling scaling = Scaling::Crisp;
  bool scalingChosen = false;    // by --scaling or the key; else ScalingInUse's default
  bool fullscreen = false;
  bool windowManager = true;     // false: full screen is done by hand
  // The whole surface must be rebuilt: asked for by any part, done by the
  // presenter.
  bool redrawAll = true;
  Stats stats;
  Input input;
  Closing closing;
  Title title;
  Scaler scaler;
  ChangeTracking changes;
  DrawnPointer pointer;
  Presenter presenter;
};

extern SdlState state;
void ResetSdlState();

// Presentation (sdl_present.cpp).
// The layout for the window's present size: pointer positions that follow
// a resize must already be read through the new one.
void FollowWindowSize();
bool PresentationPending();
// Presents when something changed and a display refresh has passed since
// the last present; gives whether it presented.
bool PresentIfDue();
uint32_t MillisecondsUntilPresentDue();
// Scales what changed since the last call (all of it after a change of
// surface, size or colours) into surface, the pointer on top; gives the
// rectangles to send, or false when the surface could not be locked.
bool DrawIntoSurface(SDL_Surface* surface, std::vector<SDL_Rect>& rects);

// Input and pacing (sdl_input.cpp).
void InstallPollHook();
// Handles every waiting event; gives whether any reached the machine.
bool PumpEvents();
// The same between rests, where the display is asked only when its
// connection has something, at most every few milliseconds (without X11,
// at least every few, for what SDL makes events of itself, such as a
// termination signal).
bool PumpEventsIfAny();
void ToggleFullscreen();
// The chosen scaling; by default whole zooms in a window, and in full
// screen smooth, which fills the height (whole zooms where one does).
Scaling ScalingInUse();
// To the other scaling of the one in use, said in the title.
void SwitchScaling();

// Title, closing and screenshots (sdl_host.cpp).
void InstallHostHooks();
void RequestClose();
void ShowTitle();
// Shown in the title in place of the file for a few seconds.
void ShowNotice(const std::string& text);
void ExpireNotice();
void SaveScreenshot();

// The display's connection and the window's watch: under X11
// (sdl_x11.cpp) the connection is watched; elsewhere (no X11 display, or
// sdl_windows.cpp) no window manager is missing and no window is lost.
// Before the video starts: the short compose table, no session bus
// started, termination signals noted for TerminationSignalled.
void PrepareVideoStart();
// A SIGINT or SIGTERM came; elsewhere SDL makes them a quit event.
bool TerminationSignalled();
bool WindowManagerRunning(SDL_Window* window);
void WatchWindow(SDL_Window* window);
bool WindowDestroyed(const SDL_SysWMmsg& message);
bool WindowLost();
// Whether the display connection holds events not yet taken: read by Xlib
// already, or waiting on its socket. Elsewhere always true.
bool DisplayEventsWaiting();
// Waits up to timeoutMs for the connection to have events; false when the
// time ran out. Only where DisplayConnectionWatched.
bool WaitForDisplayEvents(uint32_t timeoutMs);
// Whether the program looks at the display's connection itself (X11).
bool DisplayConnectionWatched();
// ---- Presents of the window's own ----
// The picture handed to the display without SDL's window surface, on a
// connection of the window's own (sdl_x11_present.cpp, X11) or in buffers
// given to the compositor (sdl_wayland_present.cpp, Wayland).
class OwnPresent {
 public:
  // A surface of the window's size in device pixels to draw into, ready
  // for it; nullptr where this present cannot serve the window (then the
  // next one, or SDL's window surface, does), and, with tryLater set, while
  // the display still holds everything it could be drawn into.
  virtual SDL_Surface* Surface(SDL_Window* window, bool& tryLater) = 0;
  // Sends the rectangles drawn into that surface.
  virtual void PutRects(const std::vector<SDL_Rect>& rects) = 0;

 protected:
  ~OwnPresent() = default;
};

// Smooth scaling left to the display (sdl_x11_present.cpp, X11).
class DisplayScaledPresent {
 public:
  // A surface of the screen's own size to draw into, ready for it; nullptr
  // where the display cannot scale (then the program scales).
  virtual SDL_Surface* Surface(SDL_Window* window) = 0;
  // Sends that surface's rectangles and has the display scale them into
  // the window's image as `layout` places it; false when it could not, and
  // will not be asked again.
  virtual bool ScaleRects(const std::vector<SDL_Rect>& rects, const Layout& layout) = 0;

 protected:
  ~DisplayScaledPresent() = default;
};

// This system's presents of the window's own, in the order to try them,
// and its display's scaling, nullptr where it has none (listed in
// sdl_presents_posix.cpp, and sdl_windows.cpp where there are none).
std::span<OwnPresent* const> OwnPresents();
DisplayScaledPresent* DisplayScaler();
// The presents themselves, for those lists only.
OwnPresent& X11OwnPresent();
OwnPresent& WaylandOwnPresent();
DisplayScaledPresent& X11DisplayScaler();

// A present of the window's own is ready: set up by `connect` at the first
// call, and when that fails given up by `giveUp` (which sets `failed`).
template <typename Connect, typename GiveUp>
bool ReadyOnce(bool& tried, const bool& failed, Connect connect, GiveUp giveUp) {
  if (failed) return false;
  if (!tried) {
    tried = true;
    if (!connect()) {
      giveUp();
      return false;
    }
  }
  return true;
}

// Figures for --stats (sdl_stats.cpp).
uint64_t SteadyMilliseconds();
double PreciseMilliseconds();
uint64_t ProcessStartMilliseconds();
void NoteInputEvent(uint32_t timestampMs);
void NotePresent(bool programDrew);
// The program went quiet after an input that it drew nothing for.
void NoteIdle();
void PrintStats();

// ---- Before the start (sdl_folderdialog.cpp) ----
// When no variant folder was found, the desktop's own dialog says where
// Tonnager looked and offers to choose a folder (options.takeChosenFolder
// takes it) or to continue.
void AskForVariantFolder(FrontEndOptions& options);
// Why the program does not start, in the desktop's own dialog.
void ShowStartRefusal(const std::string& problem);
// The desktop's folder chooser (sdl_folderchooser_posix.cpp,
// sdl_folderchooser_windows.cpp): the folder chosen; empty when the player
// cancelled, or with problem set when no chooser could be shown.
std::filesystem::path ChooseFolder(const std::string& title, std::string& problem);

}  // namespace frontends::window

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
#include "pc/machine.h"

namespace frontends::window {

// What the window shows is the emulated PC: its names are the front end's own.
using namespace pc;

enum class Scaling { Crisp, Smooth };

// How one image column (or row) is made from the screen's: a blend of two
// neighbouring source pixels, weight/256 of the second one. Crisp scaling
// and the inside of smooth scaling's pixels have weight 0.
struct Sample {
  int first = 0, second = 0, weight = 0;
  bool operator==(const Sample&) const = default;
};

// Where the 640x480 screen lies in the window surface and how each image
// column and row is sampled; per screen column and row, the image pixels
// whose samples it takes part in.
struct Layout {
  int surfaceWidth = 0, surfaceHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the image, bars outside
  std::vector<int> sourceColumn, sourceRow;       // nearest, per image pixel
  std::vector<Sample> columnSample, rowSample;    // per image pixel
  std::vector<int> firstColumn, lastColumn;       // per screen column
  std::vector<int> firstRow, lastRow;             // per screen row
  bool blends = false;                            // some sample mixes two pixels
  int zoom = 0;                                   // each screen pixel zoom x zoom image pixels, else 0
  std::vector<bool> blendsBelow;                  // per screen row: an image row blends it with the next
  // The distinct weights of the samples, 0 first, and per image column
  // and row where its weight's table starts in SdlState::mixTables.
  std::vector<int> mixWeights;
  std::vector<int> columnMix, rowMix;
  // Per image column, its sample in one word: the first source pixel in
  // bits 0-15, the start of its weight's table in bits 16-31. The second
  // is the next pixel where the weight is not 0; a table of weight 0
  // passes over the second pixel.
  std::vector<uint32_t> columnPick;
};

// Pixels first to last of a row, both included.
struct Run {
  int first = 0, last = 0;
};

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

struct SdlState {
  std::deque<std::string> heldKeys;  // typed while the PC's buffer was full
  SDL_Window* window = nullptr;
  int scale = 0;                 // 0: the largest that fits the desktop
  Scaling scaling = Scaling::Crisp;
  bool scalingChosen = false;    // by --scaling or the key; else ScalingInUse's default
  bool fullscreen = false;
  bool windowManager = true;     // false: full screen is done by hand
  SDL_Rect windowed{};           // where the window was before that
  int fullscreenToggles = 0;     // asked for in the events being handled
  uint32_t refreshMs = 16;       // one display refresh
  Layout layout;
  Layout screenLayout;           // of the screen's own size, while the display scales
  SDL_Surface* surface = nullptr;  // the surface the layout was made for
  uint32_t colours[16] = {};     // attribute -> surface pixel value
  uint32_t packedLevels[16] = {};  // attribute -> 8-bit levels, 0x00RRGGBB
  // Per sample weight, the levels of attribute a blended with b's at
  // [a * 16 + b]: smooth scaling's blends of two pixels, looked up.
  std::vector<uint32_t> mixTables;
  std::vector<uint32_t> line;    // one image row's pixel values being made
  // Runs of screen pixels to scale, of screen rows runsTop to runsBottom
  // one row after the other, row y's from rowRunsStart[y] to
  // rowRunsStart[y + 1].
  std::vector<Run> screenRuns;
  // Smooth scaling into packed levels: per screen row, the blends across
  // its pixels of every image column, made once for the image rows that
  // sample it, in two lines by the row's parity; the screen row each
  // holds (-1: none), and the image columns it was made over.
  std::vector<uint32_t> acrossLines[2];
  int acrossRow[2] = {-1, -1};
  std::vector<Run> acrossRuns;
  // Per screen column of the row being blended across, its attribute and
  // the next one's, as an offset into a table: [x] = a * 16 + b.
  std::array<uint8_t, ScreenWidth> pairs{};
  std::vector<SDL_Rect> presentRects;  // of the present being made
  std::vector<int> rowRunsStart = std::vector<int>(ScreenHeight + 1);
  // The same runs as image columns, row y's from imageRowRunsStart[y].
  std::vector<Run> imageRowRuns;
  std::vector<int> imageRowRunsStart = std::vector<int>(ScreenHeight + 1);
  // The image columns of two neighbouring screen rows together, kept by
  // the upper row's parity: the row (-2: none) and its runs.
  int pairRow[2] = {-2, -2};
  std::span<const Run> pairRuns[2];
  std::vector<Run> pairRunsJoined[2];
  int runsTop = 0, runsBottom = -1;
  uint32_t black = 0, white = 0;
  std::vector<uint8_t> shown = std::vector<uint8_t>(ScreenWidth * ScreenHeight);  // as presented
  bool pointerDrawn = false;     // the pointer is on the surface at:
  Rect pointerArea;              // its screen rectangle when drawn
  uint32_t lastPresentMs = 0;
  uint32_t lastEventCheckMs = 0, lastPumpMs = 0;
  bool presentedOnce = false;
  bool redrawAll = true;         // the whole surface must be rebuilt
  frontends::IdlePacing pacing;  // when the program may rest
  // Closing: whether the editor asks at a close, a close kept for it,
  // and whether its question is showing now.
  bool programAsksAtClose = false;
  bool closePending = false;
  bool closeAsked = false;
  // The title: what the program reported, and a notice shown instead of
  // it until noticeEndsMs.
  std::string loadedFile;
  bool changed = false;
  std::string notice;
  uint32_t noticeEndsMs = 0;
  bool pointerInRange = true;    // the host pointer is where the PC's can be
  std::array<int16_t, 4> rangeSeen{};  // the mouse driver's, last looked at
  Stats stats;
};

extern SdlState state;
void ResetSdlState();

// Presentation (sdl_scaler.cpp).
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

// Under X11 (sdl_x11.cpp); elsewhere no window manager is missing and no
// window is lost.
// Before the video starts: the short compose table, no session bus
// started, termination signals noted for TerminationSignalled.
void PrepareX11Start();
// A SIGINT or SIGTERM came; elsewhere SDL makes them a quit event.
bool TerminationSignalled();
bool X11WindowManagerRunning(SDL_Window* window);
void WatchX11Window(SDL_Window* window);
bool X11WindowDestroyed(const SDL_SysWMmsg& message);
bool X11WindowLost();
// Whether the display connection holds events not yet taken: read by Xlib
// already, or waiting on its socket. Elsewhere always true.
bool X11EventsWaiting();
// Waits up to timeoutMs for the connection to have events; false when the
// time ran out. Only under X11 (X11Connected).
bool X11WaitForEvents(uint32_t timeoutMs);
bool X11Connected();
// The window's own present under X11 (sdl_x11_present.cpp): a surface of
// the window's size to draw into, ready for it; nullptr where the display
// cannot take it (then SDL's window surface serves), always elsewhere.
SDL_Surface* X11PresentSurface(SDL_Window* window);
// Sends the rectangles of that surface to the window.
void X11PutRects(const std::vector<SDL_Rect>& rects);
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

// The window's own present under Wayland (sdl_wayland_present.cpp): a
// surface in device pixels to draw into, ready for it; nullptr where the
// window is not a Wayland one or the compositor cannot take shared memory,
// and, with tryLater set, while the compositor holds every buffer.
SDL_Surface* WaylandPresentSurface(SDL_Window* window, bool& tryLater);
// Sends the rectangles drawn into that surface.
void WaylandPutRects(const std::vector<SDL_Rect>& rects);
// Smooth scaling by the display under X11: a surface of the screen's own
// size to draw into, ready for it; nullptr where the display cannot scale
// (then the program scales), always elsewhere.
SDL_Surface* X11ScreenSurface(SDL_Window* window);
// Sends that surface's rectangles and has the display scale them into the
// window's image as `layout` places it; false when it could not, and will
// not be asked again.
bool X11ScaleRects(const std::vector<SDL_Rect>& rects, const Layout& layout);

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

// The SDL window front end's own state, shared by the platform/sdl_*.cpp
// files only. Everything else reaches the window through RunWindow.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace pc::sdl {

// Where the 640x480 screen lies in the window surface, and which screen
// pixel each surface column and row shows (nearest neighbour).
struct Layout {
  int surfaceWidth = 0, surfaceHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the image, bars outside
  std::vector<int> sourceColumn, sourceRow;       // per image column / row
};

struct Stats {
  bool enabled = false;
  uint64_t startMs = 0;          // steady clock, when the process started
  uint64_t firstFrameMs = 0;     // steady clock, 0 until the first present
  uint64_t frames = 0;
  double inputMs = 0;            // when the input being timed arrived
  bool timingInput = false;
  Rect changedAtInput;           // what was already waiting to be shown
  std::vector<double> latenciesMs;
};

struct SdlState {
  SDL_Window* window = nullptr;
  int scale = 2;
  bool fullscreen = false;
  uint32_t refreshMs = 16;       // one display refresh
  Layout layout;
  SDL_Surface* surface = nullptr;  // the surface the layout was made for
  uint32_t colours[16] = {};     // attribute -> surface pixel value
  uint32_t black = 0, white = 0;
  std::vector<uint8_t> shown = std::vector<uint8_t>(ScreenWidth * ScreenHeight);  // as presented
  bool pointerDrawn = false;     // the pointer is on the surface at:
  Rect pointerArea;              // its screen rectangle when drawn
  uint32_t lastPresentMs = 0;
  bool presentedOnce = false;
  bool redrawAll = true;         // the whole surface must be rebuilt
  // Idle pacing: the timer reading last seen at a poll, how many polls in a
  // row found nothing since it changed, and the tick of that reading.
  float timerSeen = -1;
  int quietPollsThisTick = 0;
  int64_t hostTickAtTimerChange = 0;
  Stats stats;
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

// Input and pacing (sdl_input.cpp).
void InstallPollHook();
// Handles every waiting event; gives whether any reached the machine.
bool PumpEvents();

// Figures for --stats (sdl_stats.cpp).
uint64_t SteadyMilliseconds();
double PreciseMilliseconds();
uint64_t ProcessStartMilliseconds();
void NoteInputEvent(uint32_t timestampMs);
void NotePresent(bool programDrew);
// The program went quiet after an input that it drew nothing for.
void NoteIdle();
void PrintStats();

}  // namespace pc::sdl

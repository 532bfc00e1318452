// Timing figures of a window run, printed at exit with --stats: start to
// the first presented frame, frames presented, and how long each key or
// button press took to show its effect.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

// Taken while the program's statics are set up, before main runs.
const uint64_t processStartMs = SteadyMilliseconds();

}  // namespace

uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double PreciseMilliseconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Only the first input of a burst is timed; the next one counts once its
// effect has been presented. The event's timestamp has whole milliseconds
// only: the time it waited in the queue is added to a finer clock.
void NoteInputEvent(uint32_t timestampMs) {
  Stats& stats = state.stats;
  if (!stats.enabled || stats.timingInput) return;
  stats.timingInput = true;
  stats.inputMs = PreciseMilliseconds() - static_cast<double>(SDL_GetTicks() - timestampMs);
  stats.changedAtInput = machine.video.changed;
}

void NotePresent(bool programDrew) {
  Stats& stats = state.stats;
  if (!stats.enabled) return;
  ++stats.frames;
  if (stats.firstFrameMs == 0) stats.firstFrameMs = SteadyMilliseconds();
  if (!stats.timingInput) return;
  if (programDrew) {
    stats.latenciesMs.push_back(PreciseMilliseconds() - stats.inputMs);
    stats.timingInput = false;
  }
  stats.changedAtInput = Rect{};
}

void NoteIdle() {
  Stats& stats = state.stats;
  if (stats.timingInput && !PresentationPending()) stats.timingInput = false;
}

void PrintStats() {
  const Stats& stats = state.stats;
  if (stats.firstFrameMs != 0) {
    std::fprintf(stderr, "tonnager: start to first frame: %llu ms\n",
                 static_cast<unsigned long long>(stats.firstFrameMs - stats.startMs));
  } else {
    std::fprintf(stderr, "tonnager: start to first frame: no frame presented\n");
  }
  std::fprintf(stderr, "tonnager: frames presented: %llu, %llu of them scaled by the display\n",
               static_cast<unsigned long long>(stats.frames),
               static_cast<unsigned long long>(stats.framesScaledByDisplay));
  if (stats.latenciesMs.empty()) {
    std::fprintf(stderr, "tonnager: input to present: no input timed\n");
    return;
  }
  std::vector<double> sorted = stats.latenciesMs;
  std::sort(sorted.begin(), sorted.end());
  std::fprintf(stderr, "tonnager: input to present: median %.1f ms, worst %.1f ms, %zu inputs\n",
               sorted[sorted.size() / 2], sorted.back(), sorted.size());
}

uint64_t ProcessStartMilliseconds() { return processStartMs; }

}  // namespace frontends::window

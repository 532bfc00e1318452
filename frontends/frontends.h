// The two ways to run the program: headless from a script, or in a window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"

// What the PC takes from the host (its drives, program files, the variant
// folder and file it starts with; pc::PrepareMachine applies them after
// the machine reset), and what the front end takes.
struct FrontEndOptions : pc::RunSetup {
  std::string scriptPath;  // headless: the script, "-" for standard input
  int scale = 0;           // window: whole-number zoom, 0 the largest that fits
  bool smoothScaling = false;  // window: fill the window, not whole zooms only
  bool scalingGiven = false;   // window: else full screen fills, windows keep whole zooms
  bool fullscreen = false;
  bool stats = false;      // window: print timing figures at exit
  // The steady clock's milliseconds when the process started, before any
  // search of the host; the window's --stats count from it. 0: unknown.
  uint64_t processStartMs = 0;
  std::string videoDriver;  // window: SDL's video driver to open it with; "" for the first that works
  // --dosbox FILE: the PC emulator's configuration that drive C: is read
  // from, in place of the files in their usual places.
  std::filesystem::path emulatorConfig;
  // window: when no variant folder was found, where Tonnager looked and why
  // nothing counted, one line each, for the desktop's own dialog before the
  // program starts, which offers to choose a folder; empty for no dialog.
  std::vector<std::string> variantsNotFound;
  // window: takes a folder chosen in that dialog into the options (drive
  // C:, the variant folder) and keeps it for the next start; "" when taken,
  // else why it was not.
  std::function<std::string(const std::filesystem::path&, FrontEndOptions&)> takeChosenFolder;
  // window: why the program cannot start as asked (a variant file that
  // cannot be loaded), shown in the desktop's dialog in place of the run,
  // which then ends with BadCommandLineStatus; "" to run.
  std::string refusal;
};

// The exit status of a bad command line or script.
constexpr int BadCommandLineStatus = 2;

// The exit status of a window run whose window could not be opened.
constexpr int WindowFailureStatus = 4;

// Both run program to its end and give the process's exit status.
int RunHeadless(const FrontEndOptions& options, const std::function<void()>& program);
int RunWindow(const FrontEndOptions& options, const std::function<void()>& program);

// Where the window front end is a module loaded on demand, the name of its
// entry, which runs RunWindow.
extern "C" {
using WindowModuleEntry = int(const FrontEndOptions* options, const std::function<void()>* program);
}
constexpr const char* WindowModuleEntryName = "TonnagerRunWindow";
constexpr const char* WindowModuleFile = "tonnager-window.so";

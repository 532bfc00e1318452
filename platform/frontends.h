// The two ways to run the program: headless from a script, or in a window.
#pragma once

#include <functional>
#include <string>

struct FrontEndOptions {
  std::string scriptPath;  // headless: the script, "-" for standard input
  int scale = 2;           // window: whole-number zoom
  bool fullscreen = false;
  bool stats = false;      // window: print timing figures at exit
};

// Both run program to its end and give the process's exit status.
int RunHeadless(const FrontEndOptions& options, const std::function<void()>& program);
int RunWindow(const FrontEndOptions& options, const std::function<void()>& program);

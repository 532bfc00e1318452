// The entry of the window module, which the program looks up by name when
// it opens a window (app/window_module.cpp).
#include "frontends/frontends.h"

extern "C" WindowModuleEntry TonnagerRunWindow;

extern "C" int TonnagerRunWindow(const FrontEndOptions* options, const std::function<void()>* program) {
  return RunWindow(*options, *program);
}

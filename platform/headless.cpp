// Placeholder until this file is written.
#include "platform/frontends.h"

int RunHeadless(const FrontEndOptions&, const std::function<void()>&) { return 0; }

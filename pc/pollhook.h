// The front end's poll hook, as the keyboard and mouse services call it.
#pragma once

#include "pc/machine.h"

namespace pc {

// Runs the installed hook, if any; it may feed the machine before the poll
// is answered.
void CallPollHook(PollKind kind);

}  // namespace pc

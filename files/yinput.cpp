// Placeholder until this file is written.
#include "files/yinput.h"

std::string EditPathField(int16_t, int16_t, int16_t) { return {}; }

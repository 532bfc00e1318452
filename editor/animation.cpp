// Placeholder until this file is written.
#include "editor/tonnager.h"

AnimationTables Animation;
void TickAnimation() {}
int16_t RandomBetween(int16_t low, int16_t) { return low; }

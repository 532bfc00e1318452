// Placeholder until this file is written.
#include "toolkit/ymousesg.h"

int16_t MouseReset() { return 0; }
void MouseShow() {}
void MouseHide() {}
int16_t MousePressInfo(int16_t, int16_t&, int16_t&) { return 0; }
void MouseSetXRange(int16_t, int16_t) {}
void MouseSetYRange(int16_t, int16_t) {}
void MouseConfine(int16_t, int16_t, int16_t, int16_t) {}
void MouseConfineFullScreen() {}

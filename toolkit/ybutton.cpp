// Placeholder until this file is written.
#include "toolkit/ybutton.h"

ButtonRegistryTables ButtonRegistry;
void ResetButtonRegistry() {}
void DrawButtonBar(int16_t, int16_t, int16_t, const std::string&) {}
void DrawButtonColumn(int16_t, int16_t, int16_t, const std::string&) {}
float HitTestButtonBar(int16_t, int16_t, int16_t) { return -1; }
float HitTestButtonColumn(int16_t, int16_t, int16_t) { return -1; }

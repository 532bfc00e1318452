// Placeholder until this file is written.
#include "editor/tonnager.h"

void DrawEditorPanel(int16_t, int16_t, int16_t, int16_t) {}
void DrawNoticePanel(int16_t, int16_t, int16_t, int16_t) {}

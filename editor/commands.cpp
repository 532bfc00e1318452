// Placeholder until this file is written.
#include "editor/tonnager.h"

IndicatorArrowState IndicatorArrow;
float PolygonColourScheme = 0;
int16_t PollKeyboardCommand() { return 0; }
int16_t PollMouseCommand() { return 0; }
void ExecuteCommand(int16_t) {}

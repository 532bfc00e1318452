// Placeholder until this file is written.
#include "toolkit/ymiscutl.h"

float AskYesNo(int16_t, int16_t) { return 0; }
float AskYesNoAbort(int16_t, int16_t) { return 0; }
void WaitOkButton(int16_t) {}
void WaitKeyOrClick() {}
void SetEditorPalette() {}

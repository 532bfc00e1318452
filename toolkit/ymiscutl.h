// YMISCUTL: prompts and waits, and the editor's palette.
#pragma once

#include <cstdint>

float AskYesNo(int16_t column, int16_t row);       // 1 yes, 0 no
float AskYesNoAbort(int16_t column, int16_t row);  // 1 yes, 0 no, 2 abort
void WaitOkButton(int16_t rowOffset);
void WaitKeyOrClick();
void SetEditorPalette();

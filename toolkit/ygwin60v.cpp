// Placeholder until this file is written.
#include "toolkit/ygwin60v.h"

WindowArea CurrentWindow;
std::vector<int16_t> WindowSaveBuffer(2, 0);
void ResetWindowState() {}
void OpenWindow(int16_t, int16_t, int16_t, int16_t) {}
void CloseWindow() {}
void OpenCentredWindow(int16_t, int16_t) {}
void ClearWindowInterior() {}
void PrintCentred(float, const std::string&) {}
void PrintWrapped(float, const std::string&) {}
int16_t BlockImageWords(int16_t, int16_t) { return 0; }
void ShowFunctionAborted() {}
void PrintCentredOnScreen(int16_t, const std::string&) {}

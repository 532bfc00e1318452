// Placeholder until this file is written.
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/screen.h"

// The drawing calls down to SetPaletteTable return at once and leave machine.video as it was.
void SetScreenMode() {}
void SetTextRows(int16_t, int16_t) {}
void SetColour(int16_t) {}
void LocateText(int16_t, int16_t) {}
void PrintText(const std::string&, bool) {}
void PrintNumber(int32_t) {}
void ClearScreen() {}
void SetViewport(int16_t, int16_t, int16_t, int16_t) {}
void ResetViewport() {}
void DrawLine(float, float, float, float) {}
void DrawLine(float, float) {}
void PlotPixel(float, float) {}
void FloodFill(int16_t, int16_t, int16_t, int16_t) {}
// The vector is neither resized nor filled, so the caller keeps what it held.
void CaptureBlock(int16_t, int16_t, int16_t, int16_t, std::vector<int16_t>&, int32_t) {}
void PutBlock(int16_t, int16_t, const std::vector<int16_t>&, int32_t, PutMode) {}
void SetPaletteEntry(int16_t, int32_t) {}
// The reference to an array of 16 makes the compiler refuse a table of any other length.
void SetPaletteTable(const int32_t (&)[16]) {}
namespace pc { void ResetVideoAdapter() {} }

// YGWIN60V: framed windows that save and restore what they cover, and text
// placed relative to the window (or panel) drawn last, on the 80x60 grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowArea {
  int16_t InnerColumn = 0;
  int16_t InnerRow = 0;
  int16_t InnerWidth = 0;
  int16_t InnerHeight = 0;
};

// The inner cell rectangle of the window or panel drawn last.
extern WindowArea CurrentWindow;
// The block image of the screen under the open window.
extern std::vector<int16_t> WindowSaveBuffer;

void ResetWindowState();

void OpenWindow(int16_t column, int16_t row, int16_t width, int16_t height);
void CloseWindow();
void OpenCentredWindow(int16_t innerWidth, int16_t innerHeight);
void ClearWindowInterior();
void PrintCentred(float rowOffset, const std::string& text);
void PrintWrapped(float rowOffset, const std::string& text);
int16_t BlockImageWords(int16_t widthPixels, int16_t heightPixels);
// A one-pixel line between two pixel points, in the current colour.
void Line(int xa, int ya, int xb, int yb);
void ShowFunctionAborted();
void PrintCentredOnScreen(int16_t row, const std::string& text);

// YBUTTON: push buttons drawn from caption lists, and the registry through
// which a mouse position becomes a button number.
#pragma once

#include <cstdint>
#include <string>

struct ButtonRegistryTables {
  // Per set: entries 1-80 the button covering each text column, 81 the
  // column and 82 the row the bar was drawn at.
  int16_t BarTable[9][83] = {};
  // Per set: entry 0 the widest button, 1-60 the button covering each text
  // row, 61 the column and 62 the row the column was drawn at.
  int16_t ColumnTable[9][63] = {};
};

extern ButtonRegistryTables ButtonRegistry;

void ResetButtonRegistry();

void DrawButtonBar(int16_t set, int16_t column, int16_t row, const std::string& captions);
void DrawButtonColumn(int16_t set, int16_t column, int16_t row, const std::string& captions);
// Button number, 0 in the band but on no button, -1 above or below it.
float HitTestButtonBar(int16_t set, int16_t x, int16_t y);
// Button number, 0 in the span but on no button, -1 left or right of it.
float HitTestButtonColumn(int16_t set, int16_t x, int16_t y);

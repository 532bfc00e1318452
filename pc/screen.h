// Screen, keyboard, mouse and timer services of the PC the program runs on:
// the 640x480 16-colour graphics mode with its text grid, the keyboard BIOS,
// the interrupts (mouse driver 33h, video BIOS 10h, DOS 21h), the clock and
// the random number source.
//
// Failing operations report through the error trap of dos.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Display -------------------------------------------------------------

// The 640x480, 16-colour mode; also re-initialises the adapter. Every
// attribute 0-15 then shows the colour register of its own number.
void SetScreenMode();
// 30 rows of 8x16 cells or 60 rows of 8x8 cells. A changed row count
// re-initialises the mode as the video BIOS does (screen cleared, palette
// reset, cursor 1,1, attributes 8-15 on colour registers 56-63).
void SetTextRows(int16_t columns, int16_t rows);

void SetColour(int16_t colour);
// Text cursor, 1-based. Row or column 0, or past the grid, fails.
void LocateText(int16_t row, int16_t column);
// Code page 437 glyphs from the cursor, each cell drawn whole (glyph in the
// current colour, the rest colour 0). endLine moves to column 1 of the next
// row, scrolling the screen up one row when on the last row.
void PrintText(const std::string& text, bool endLine);
// Sign position (blank or "-"), the digits, one blank; ends the line.
void PrintNumber(int32_t value);

// The whole screen to colour 0 and the cursor to 1,1; with a viewport set,
// only the viewport's rectangle.
void ClearScreen();
void SetViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ResetViewport();

// Solid one-pixel lines, both ends inclusive, in the current colour.
// Fractional coordinates are rounded. Both leave the graphics cursor on the
// last point; the two-argument form starts at the graphics cursor.
void DrawLine(float x1, float y1, float x2, float y2);
void DrawLine(float x2, float y2);
void PlotPixel(float x, float y);

// Fills from the seed through every pixel that is not of the border colour.
void FloodFill(int16_t x, int16_t y, int16_t paint, int16_t border);

// Block images: word 0 width, word 1 height, then for each pixel row the
// bytes of plane 0, 1, 2 and 3, ceil(width/8) bytes a plane, low byte first.
enum class PutMode { Replace, Inverse, Xor, Or, And };
// Inclusive rectangle into array from element index on. Fails unless
// 2 + 2*height*ceil(width/8) elements remain.
void CaptureBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  std::vector<int16_t>& array, int32_t index);
// Fails when the block would leave the screen, when its width or height is
// 0, or when it would read past the end of the array.
void PutBlock(int16_t x, int16_t y, const std::vector<int16_t>& array,
              int32_t index, PutMode mode);

// value = red + 256*green + 65536*blue, levels 0-63.
void SetPaletteEntry(int16_t attribute, int32_t value);
void SetPaletteTable(const int32_t (&values)[16]);

// ---- Keyboard, clock, random numbers --------------------------------------

// Never waits: "" when no key is waiting, one character, or a zero byte
// followed by the scan code of an extended key.
std::string ReadKey();
// Seconds since midnight, advancing with the PC's clock tick.
float ReadTimer();
// Uniform 0 <= r < 1 from a generator that is never reseeded.
float RandomUnit();

// ---- Software interrupts --------------------------------------------------

struct RegType {
  int16_t AX = 0, BX = 0, CX = 0, DX = 0, BP = 0, SI = 0, DI = 0, FLAGS = 0;
};
struct RegTypeX {
  int16_t AX = 0, BX = 0, CX = 0, DX = 0, BP = 0, SI = 0, DI = 0, FLAGS = 0;
  int16_t DS = 0, ES = 0;
};
constexpr int16_t CarryFlag = 1;

// Interrupt 33h (mouse driver: functions 21h, 1, 2, 5, 7, 8), 10h (video
// BIOS: AX = 1000h) and 21h (DOS: 2Fh, 4Eh, 4Fh). Anything else is ignored.
void SoftwareInterrupt(int16_t number, const RegType& in, RegType& out);
void SoftwareInterrupt(int16_t number, const RegTypeX& in, RegTypeX& out);

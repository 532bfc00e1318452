// Text on the graphics screen: the cursor of the 80-column grid and the
// code page 437 glyphs drawn cell by cell.
#include <cstring>

#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "pc/videomem.h"

namespace pc {

namespace {

constexpr int16_t TextColumns = 80;

// The whole screen moves up one text row; the bottom row comes in blank.
void ScrollUpOneRow() {
  const int shift = CellHeight();
  std::memmove(&machine.video.pixels[0][0], &machine.video.pixels[shift][0],
               size_t(ScreenHeight - shift) * ScreenWidth);
  FillPixels(0, ScreenHeight - shift, ScreenWidth - 1, ScreenHeight - 1, 0);
  machine.video.changed.Add(Rect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
}

void NewLine() {
  VideoState& video = machine.video;
  video.cursorColumn = 1;
  if (video.cursorRow < video.textRows)
    ++video.cursorRow;
  else
    ScrollUpOneRow();
}

void DrawCell(int16_t row, int16_t column, uint8_t code) {
  if (row < 1 || row > machine.video.textRows || column < 1 || column > TextColumns) return;
  const int height = CellHeight();
  const uint8_t* glyph = height == 8 ? Font8x8[code] : Font8x16[code];
  const int x0 = 8 * (column - 1);
  const int y0 = height * (row - 1);
  const uint64_t ink = uint64_t(machine.video.colour & 15);
  for (int line = 0; line < height; ++line) {
    const uint64_t row = Spread.spread[glyph[line]] * ink;  // each byte 0 or ink: no carry
    std::memcpy(&machine.video.pixels[y0 + line][x0], &row, sizeof row);
  }
  machine.video.changed.Add(Rect{x0, y0, x0 + 7, y0 + height - 1});
}

}  // namespace

}  // namespace pc

void LocateText(int16_t row, int16_t column) {
  pc::VideoState& video = pc::machine.video;
  if (row < 1 || row > video.textRows || column < 1 || column > pc::TextColumns) {
    pc::RaiseFailure("LocateText", "", "the cursor would leave the text grid");
    return;
  }
  video.cursorRow = row;
  video.cursorColumn = column;
}

// A character printed into column 80 leaves the cursor just past it; the
// wrap to the next row waits for the next character, so a full row followed
// by a line end advances one row, not two.
void PrintText(const std::string& text, bool endLine) {
  pc::VideoState& video = pc::machine.video;
  for (char c : text) {
    if (video.cursorColumn > pc::TextColumns) pc::NewLine();
    pc::DrawCell(video.cursorRow, video.cursorColumn, uint8_t(c));
    ++video.cursorColumn;
  }
  if (endLine) pc::NewLine();
}

void PrintNumber(int32_t value) {
  const int64_t wide = value;
  const std::string sign = wide < 0 ? "-" : " ";
  PrintText(sign + std::to_string(wide < 0 ? -wide : wide) + " ", true);
}

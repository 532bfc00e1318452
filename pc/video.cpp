// The graphics adapter: mode initialisation, the text grid's row count, the
// drawing colour and the palette (colour registers and attribute registers).
#include <cstring>

#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "pc/videomem.h"

namespace pc {

namespace {

// The attribute controller as the video BIOS sets it for the 16-colour
// mode: attributes 8-15 select the bright colour registers 56-63, not 8-15.
constexpr uint8_t BiosAttributeMapping[16] = {0,  1,  2,  3,  4,  5,  6,  7,
                                                  56, 57, 58, 59, 60, 61, 62, 63};

// Register n of the 64 EGA colours: bits 2, 1, 0 are the strong red, green
// and blue, bits 5, 4, 3 the weak ones.
void SetDisplayDefaultColours() {
  VideoState& video = machine.video;
  std::memset(video.colourRegisters, 0, sizeof video.colourRegisters);
  for (int n = 0; n < 64; ++n) {
    auto bit = [n](int b) { return (n >> b) & 1; };
    video.colourRegisters[n][0] = uint8_t(42 * bit(2) + 21 * bit(5));
    video.colourRegisters[n][1] = uint8_t(42 * bit(1) + 21 * bit(4));
    video.colourRegisters[n][2] = uint8_t(42 * bit(0) + 21 * bit(3));
  }
}

// A mode set by the video BIOS, as a change of the row count makes one.
void InitialiseMode(int16_t rows) {
  VideoState& video = machine.video;
  std::memset(video.pixels, 0, sizeof video.pixels);
  SetDisplayDefaultColours();
  std::memcpy(video.attributeRegisters, BiosAttributeMapping,
              sizeof video.attributeRegisters);
  video.textRows = rows;
  video.cursorRow = 1;
  video.cursorColumn = 1;
  video.colour = 15;
  video.viewportSet = false;
  video.viewX1 = 0;
  video.viewY1 = 0;
  video.viewX2 = ScreenWidth - 1;
  video.viewY2 = ScreenHeight - 1;
  video.cursorX = 0;
  video.cursorY = 0;
  video.changed.Add(Rect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
  video.paletteChanged = true;
}

void WriteColourRegister(int reg, int32_t value) {
  uint8_t* levels = machine.video.colourRegisters[reg];
  levels[0] = uint8_t(value & 63);
  levels[1] = uint8_t((value >> 8) & 63);
  levels[2] = uint8_t((value >> 16) & 63);
  machine.video.paletteChanged = true;
}

// The program's own set-up of the 16-colour mode leaves every attribute on
// the colour register of its own number; registers 8-15 get the bright
// colours, so the default palette looks as after a BIOS mode set.
void InitialiseOneToOneMode() {
  InitialiseMode(30);
  VideoState& video = machine.video;
  for (int attribute = 0; attribute < 16; ++attribute) {
    std::memcpy(video.colourRegisters[attribute],
                video.colourRegisters[BiosAttributeMapping[attribute]], 3);
    video.attributeRegisters[attribute] = uint8_t(attribute);
  }
}

}  // namespace

void ResetVideoAdapter() { InitialiseMode(30); }

void FillPixels(int x1, int y1, int x2, int y2, int attribute) {
  if (x2 < x1 || y2 < y1) return;
  for (int y = y1; y <= y2; ++y)
    std::memset(&machine.video.pixels[y][x1], attribute & 15, size_t(x2 - x1 + 1));
  machine.video.changed.Add(Rect{x1, y1, x2, y2});
}

}  // namespace pc

void SetScreenMode() { pc::InitialiseOneToOneMode(); }

void SetTextRows(int16_t columns, int16_t rows) {
  if (columns != 80 || (rows != 30 && rows != 60)) {
    pc::RaiseFailure("SetTextRows", "", "the display has 80 columns of 30 or 60 rows");
    return;
  }
  if (rows != pc::machine.video.textRows) pc::InitialiseMode(rows);
}

void SetColour(int16_t colour) { pc::machine.video.colour = int16_t(colour & 15); }

void SetPaletteEntry(int16_t attribute, int32_t value) {
  if (attribute < 0 || attribute > 255) {
    pc::RaiseFailure("SetPaletteEntry", "", "no such colour register");
    return;
  }
  pc::WriteColourRegister(attribute, value);
}

void SetPaletteTable(const int32_t (&values)[16]) {
  for (int reg = 0; reg < 16; ++reg) pc::WriteColourRegister(reg, values[reg]);
}

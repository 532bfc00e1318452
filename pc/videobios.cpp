// The video BIOS behind interrupt 10h: function AX = 1000h, which sets one
// attribute palette register (BL the attribute, BH the colour register).
#include "pc/internal.h"
#include "pc/machine.h"

namespace pc {

namespace {

int16_t LowByte(int16_t word) { return static_cast<int16_t>(word & 0xFF); }
int16_t HighByte(int16_t word) { return static_cast<int16_t>((word >> 8) & 0xFF); }

}  // namespace

void VideoBios(const RegTypeX& in) {
  if (in.AX != 0x1000) return;
  const int16_t attribute = LowByte(in.BX);
  if (attribute > 15) return;
  machine.video.attributeRegisters[attribute] = static_cast<uint8_t>(HighByte(in.BX) & 0x3F);
  machine.video.paletteChanged = true;
}

}  // namespace pc

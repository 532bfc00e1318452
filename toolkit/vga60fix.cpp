// VGA60FIX: switching the text grid to 60 rows leaves the attribute
// controller mapping attributes 8-15 to the wrong colour registers; this
// maps each of them back to the register of its own number.
#include "toolkit/vga60fix.h"

#include <cstdint>

#include "pc/screen.h"

namespace {

constexpr int16_t VideoBiosInterrupt = 0x10;
constexpr int16_t SetOnePaletteRegister = 0x1000;

}  // namespace

void FixPaletteRegisters() {
  for (int16_t i = 8; i <= 15; i++) {
    RegTypeX in;
    RegTypeX out;
    in.AX = SetOnePaletteRegister;
    in.BX = static_cast<int16_t>(257 * i);
    SoftwareInterrupt(VideoBiosInterrupt, in, out);
  }
}

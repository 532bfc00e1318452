// Interrupt 10h, function 1000h: one attribute register.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/screen.h"

namespace {

void SetAttributeRegister(int16_t ax, int attribute, int value) {
  RegType in, out;
  in.AX = ax;
  // The value goes into the high byte, BH, and the register number into the low byte, BL: value 57
  // for register 9 gives 57 * 256 + 9 = 14601.
  in.BX = static_cast<int16_t>(value * 256 + attribute);
  SoftwareInterrupt(0x10, in, out);
}

TEST(VideoBios, SetsOneAttributeRegisterFromBhIntoBl) {
  pc::ResetMachine();
  const struct { int attribute, value; } cases[] = {{8, 8}, {9, 57}, {15, 63}, {0, 0}};
  for (const auto& c : cases) {
    // Cleared for each case, or the flag left by the case before would satisfy the check below.
    pc::machine.video.paletteChanged = false;
    SetAttributeRegister(0x1000, c.attribute, c.value);
    EXPECT_EQ(pc::machine.video.attributeRegisters[c.attribute], c.value) << c.attribute;
    EXPECT_TRUE(pc::machine.video.paletteChanged);
  }
}

TEST(VideoBios, OtherFunctionsAndRegistersBeyond15AreIgnored) {
  pc::ResetMachine();
  uint8_t before[16];
  std::copy(std::begin(pc::machine.video.attributeRegisters),
            std::end(pc::machine.video.attributeRegisters), before);
  // Each call breaks one condition only: here the function is wrong and the register valid, next
  // the other way round.
  SetAttributeRegister(0x1001, 3, 42);
  SetAttributeRegister(0x1000, 16, 42);
  for (int a = 0; a < 16; ++a) EXPECT_EQ(pc::machine.video.attributeRegisters[a], before[a]) << a;
}

}  // namespace

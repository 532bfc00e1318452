// The layout of a .MEK variant file: where the five attributes sit, how
// their bytes make a value, the limits a value is kept within, and what the
// file name says about the mech. The editor and the command line both use
// these, so a file reads and writes the same way in either.
#pragma once

#include <cstdint>
#include <string>

// Attributes in the order of the editor's rows.
enum VariantAttribute : int16_t {
  MaxWeightAttribute = 1,
  SpeedAttribute,
  JumpCapacityAttribute,
  HeatSinksAttribute,
  HeadArmorAttribute
};
constexpr int16_t VariantAttributeCount = 5;

struct VariantAttributeFormat {
  int32_t offset;  // 0-based offset of the (low) byte
  int16_t width;   // 1 byte, or 2 bytes low then high
  int16_t lowest, highest;
};

// Attributes 1-5; entry 0 is unused.
inline constexpr VariantAttributeFormat VariantAttributeTable[VariantAttributeCount + 1] = {
    {0, 0, 0, 0},
    {0, 2, 1, 300},   // MaxWeight
    {4, 1, 1, 255},   // Speed
    {8, 1, 0, 255},   // JumpCapacity
    {12, 1, 1, 255},  // HeatSinks
    {24, 1, 1, 255},  // HeadArmor
};

// A variant file reaches at least the head armor byte.
constexpr int32_t VariantFileMinimumBytes = 25;

// The value of width bytes, low first, taken as a 16-bit number: a high byte
// of 128 or more gives a negative weight.
int16_t AttributeFromBytes(int16_t width, const uint8_t bytes[2]);
// The two bytes of value's 16-bit pattern, low then high; a one-byte
// attribute uses only the first.
void AttributeToBytes(int16_t value, uint8_t bytes[2]);
bool WithinLimits(int16_t attribute, int32_t value);

struct MechType {
  const char* code;
  const char* name;
};
extern const MechType MechTypeTable[15];

// What stands for the mech type while no known type is loaded.
constexpr const char* UnknownMechType = "(NONE)";

// The mech type named by the first three letters of a file name, compared
// exactly; null when no entry has that code.
const char* MechTypeNameOf(const std::string& fileName);
// The number in characters 4-5 of a file name plus 1.
int16_t VariantNumberOf(const std::string& fileName);

/*
 * Makes variant file bytes for tests and prints variant records in failure messages.
 */
#include "support/variants.h"

#include <ostream>
#include <utility>

namespace support {

std::string VariantBytes(int maxWeight, int speed, int jump, int heatSinks, int headArmor, size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x61 + i % 26);
  // A MaxWeight of 300, 0x012C, is stored as 0x2C and then 0x01. The other values take one byte
  // each.
  const std::pair<size_t, int> fields[] = {{0, maxWeight & 0xFF}, {1, (maxWeight >> 8) & 0xFF}, {4, speed},
                                           {8, jump},           {12, heatSinks},                {24, headArmor}};
  // Fields beyond a short length are left out: length 10 keeps the jump value at 8 but drops
  // offsets 12 and 24.
  for (auto [offset, value] : fields)
    if (offset < bytes.size()) bytes[offset] = static_cast<char>(value);
  return bytes;
}

}  // namespace support

// Outside the namespace on purpose: GoogleTest finds PrintTo through the namespace of the record's
// type.
void PrintTo(const VariantRecordFields& record, std::ostream* out) {
  *out << "{" << record.MaxWeight << ", " << record.Speed << ", " << record.JumpCapacity << ", " << record.HeatSinks
       << ", " << record.HeadArmor << ", \"" << record.MechTypeName << "\", " << record.VariantNumber << "}";
}

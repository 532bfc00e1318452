// The bytes of a variant file (.MEK) for tests.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "editor/tonnager.h"

namespace support {

// length bytes (40 unless given) with the five attributes at their offsets
// (MaxWeight little-endian at 0-1, Speed 4, JumpCapacity 8, HeatSinks 12,
// HeadArmor 24) and distinct filler around them, so a stray write shows.
std::string VariantBytes(int maxWeight, int speed, int jump, int heatSinks, int headArmor,
                         size_t length = 40);

}  // namespace support

// How test failures show a variant record.
void PrintTo(const VariantRecordFields& record, std::ostream* out);

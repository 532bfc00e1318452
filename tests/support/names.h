// Parts of the names of parameterised test cases, the same in every listing.
#pragma once

#include <string>

namespace support {

// The name part for a ColourMode: Mode1, ModeMinus3.
inline std::string ColourModeName(int mode) {
  return mode < 0 ? "ModeMinus" + std::to_string(-mode) : "Mode" + std::to_string(mode);
}

}  // namespace support

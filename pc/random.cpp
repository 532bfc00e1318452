// The random number source: one generator, never reseeded by the program.
#include "pc/machine.h"
#include "pc/screen.h"

// splitmix64; the top 24 bits make a float that is exact, so never 1.0.
float RandomUnit() {
  uint64_t z = (pc::machine.randomState += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

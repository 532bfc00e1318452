// Pictures for the SpriteArray (small ones of the tests' own, and the
// TONNAGER.GF that the build writes) and a pattern for the whole screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace support {

// SpriteArray image k: 8x2 pixels, all of colour k + 1.
void FillTestSprites();
// The same ten pictures as a TONNAGER.GF memory image file.
std::string TestSpriteFile();
// The graphics data file the build writes.
std::filesystem::path BuiltSpriteFile();

// The pictures of TONNAGER.GF as the sources hold them.
struct Picture {
  std::string name;
  std::vector<std::string> rows;  // '.' and hex digits, one a pixel
};
std::vector<Picture> PictureSource();
// The block image that starts at element index, in the source's notation.
std::vector<std::string> DecodeBlock(const std::vector<int16_t>& words, size_t index);
// A memory image file's data as the 16-bit words it holds.
std::vector<int16_t> DataWords(const std::string& file);
// The file with the little-endian word at byteOffset replaced.
std::string WithWord(std::string file, size_t byteOffset, uint16_t value);

// Every pixel of the screen gets a colour from 1 to 15 that depends on its
// position, so a pixel cleared, drawn over or moved shows up.
void FillPattern();
uint8_t PatternColour(int x, int y);

}  // namespace support

/*
 * Makes sprites and screen patterns with known colours, and turns picture data back into text rows
 * for comparison. Test images, the sprite file and DecodeBlock share one layout: width, height,
 * then four plane rows for each pixel row.
 */
#include "support/pictures.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "files/yvgrload.h"
#include "pc/machine.h"
#include "support/process.h"

namespace support {

namespace {

// One row of eight pixels is one byte per plane, two planes to a word, low byte first. Colour 5
// sets planes 0 and 2, so both words of a row are 0x00FF.
void PutTestImage(std::vector<int16_t>& array, int32_t start, int colour) {
  array[start] = 8;
  array[start + 1] = 2;
  for (int row = 0; row < 2; row++) {
    uint8_t planes[4];
    for (int p = 0; p < 4; p++) planes[p] = (colour >> p) & 1 ? 0xFF : 0x00;
    array[start + 2 + 2 * row] = static_cast<int16_t>(planes[0] | (planes[1] << 8));
    array[start + 3 + 2 * row] = static_cast<int16_t>(planes[2] | (planes[3] << 8));
  }
}

char ColourChar(int colour) { return colour == 0 ? '.' : "0123456789ABCDEF"[colour]; }

}  // namespace

void FillTestSprites() {
  ResetSpriteArray();
  for (int k = 0; k < 10; k++) PutTestImage(SpriteArray, SpriteWords * k, k + 1);
}

std::string TestSpriteFile() {
  std::vector<int16_t> words(10 * SpriteWords, 0);
  for (int k = 0; k < 10; k++) PutTestImage(words, SpriteWords * k, k + 1);
  std::string file = {'\xFD', '\x00', '\x10', '\x00', '\x00', '\x28', '\x19'};  // length 6440
  for (int16_t w : words) {
    file += static_cast<char>(w & 0xFF);
    file += static_cast<char>((w >> 8) & 0xFF);
  }
  return file;
}

std::filesystem::path BuiltSpriteFile() { return BuildFolder() / "TONNAGER.GF"; }

// Gives 1 to 15, never 0, so a pixel cleared to 0 stands out. At x 2, y 1 it is 1 + 17 % 15 = 3.
uint8_t PatternColour(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 15); }

void FillPattern() {
  for (int y = 0; y < pc::ScreenHeight; y++)
    for (int x = 0; x < pc::ScreenWidth; x++) pc::machine.video.pixels[y][x] = PatternColour(x, y);
}

std::vector<Picture> PictureSource() {
  std::ifstream in(SourceFolder() / "tools" / "gfbuild" / "pictures.txt");
  std::vector<Picture> pictures;
  bool inPicture = false;
  std::string line;
  while (std::getline(in, line)) {
    // Skipped even between rows, without ending the picture; an empty line does end it.
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("picture ", 0) == 0) {
      pictures.push_back({line.substr(8), {}});
      inPicture = true;
    } else if (line.empty()) {
      inPicture = false;
    } else if (inPicture) {
      pictures.back().rows.push_back(line);
    }
  }
  return pictures;
}

// Width 12 takes two bytes per plane row. Pixel x 9, y 1 in plane 2 is then byte (4 + 2) * 2 + 1 =
// 13, bit 0x40. Data that is too short throws from at().
std::vector<std::string> DecodeBlock(const std::vector<int16_t>& words, size_t index) {
  int width = words.at(index);
  int height = words.at(index + 1);
  int rowBytes = (width + 7) / 8;
  auto byteAt = [&](size_t b) {
    uint16_t word = static_cast<uint16_t>(words.at(index + 2 + b / 2));
    return static_cast<uint8_t>(b % 2 == 0 ? word & 0xFF : word >> 8);
  };
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        size_t b = static_cast<size_t>((y * 4 + plane) * rowBytes + x / 8);
        if (byteAt(b) & (0x80 >> (x % 8))) colour |= 1 << plane;
      }
      row += ColourChar(colour);
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<int16_t> DataWords(const std::string& file) {
  std::vector<int16_t> words;
  // Starts behind the seven header bytes; an odd last byte is dropped.
  for (size_t i = 7; i + 1 < file.size(); i += 2) {
    words.push_back(static_cast<int16_t>(static_cast<uint8_t>(file[i]) | static_cast<uint8_t>(file[i + 1]) << 8));
  }
  return words;
}

// The offset counts from the start of the file, header included; the caller's string stays as it
// was.
std::string WithWord(std::string file, size_t byteOffset, uint16_t value) {
  file.at(byteOffset) = static_cast<char>(value & 0xFF);
  file.at(byteOffset + 1) = static_cast<char>(value >> 8);
  return file;
}

}  // namespace support

// Block images: rectangles of the screen kept in integer arrays as a width
// word, a height word and, per pixel row, the row's bytes of colour planes
// 0 to 3 (most significant bit leftmost), two bytes a word, low byte first.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "pc/dos_internal.h"
#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "pc/videomem.h"

namespace pc {

namespace {

constexpr int PlaneCount = 4;

int64_t BytesPerPlaneRow(int64_t width) { return (width + 7) / 8; }

int64_t BlockWords(int64_t width, int64_t height) {
  return 2 + (height * PlaneCount * BytesPerPlaneRow(width) + 1) / 2;
}

void StoreByte(std::vector<int16_t>& array, size_t word, bool high, uint8_t value) {
  uint16_t bits = uint16_t(array[word]);
  bits = high ? uint16_t((bits & 0x00FF) | (value << 8)) : uint16_t((bits & 0xFF00) | value);
  array[word] = int16_t(bits);
}

uint8_t LoadByte(const std::vector<int16_t>& array, size_t word, bool high) {
  const uint16_t bits = uint16_t(array[word]);
  return uint8_t(high ? bits >> 8 : bits & 0xFF);
}

// The bits of one plane for eight pixels of a row, leftmost in bit 7.
uint8_t PackPlaneByte(int x, int y, int lastX, int plane) {
  uint8_t packed = 0;
  for (int bit = 0; bit < 8 && x + bit <= lastX; ++bit)
    if (machine.video.pixels[y][x + bit] & (1 << plane)) packed |= uint8_t(0x80 >> bit);
  return packed;
}

uint8_t Combine(uint8_t screen, uint8_t image, PutMode mode) {
  switch (mode) {
    case PutMode::Replace: return image;
    case PutMode::Inverse: return uint8_t(15 - image);
    case PutMode::Xor: return uint8_t(screen ^ image);
    case PutMode::Or: return uint8_t(screen | image);
    case PutMode::And: return uint8_t(screen & image);
  }
  return image;
}

// The array a memory image file was last loaded into, and that file: its
// pictures come from outside the program and may be damaged.
struct PictureFile {
  const std::vector<int16_t>* array = nullptr;
  const int16_t* data = nullptr;
  std::string name;
  std::set<std::tuple<int32_t, int16_t, int16_t>> reported;  // index, x, y
};

PictureFile pictureFile;

bool FromPictureFile(const std::vector<int16_t>& array) {
  return pictureFile.array == &array && pictureFile.data == array.data();
}

// A block that cannot be drawn. Inside an armed trap the handler hears of it
// as of any failure (the start-up check of the pictures relies on it);
// outside one, a picture from a damaged file is left out with one line on
// standard error, once per picture and place, and the program goes on.
void RefusePut(int16_t x, int16_t y, const std::vector<int16_t>& array, int32_t index, const char* reason) {
  if (!FromPictureFile(array) || dos.trap.handler != nullptr || dos.trap.handlerRunning) {
    RaiseFailure("PutBlock", "", reason);
    return;
  }
  if (!pictureFile.reported.emplace(index, x, y).second) return;
  const std::string message = "tonnager: " + pictureFile.name + ": the picture at element " +
                              std::to_string(index) + " is not drawn at (" + std::to_string(x) + ", " +
                              std::to_string(y) + "): " + reason + "\n";
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void NotePictureFile(const std::vector<int16_t>& array, const std::string& name) {
  pictureFile = PictureFile{&array, array.data(), name, {}};
}

void ForgetPictureFile() { pictureFile = PictureFile{}; }

}  // namespace pc

void CaptureBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  std::vector<int16_t>& array, int32_t index) {
  if (x2 < x1 || y2 < y1 || !pc::OnScreen(x1, y1) || !pc::OnScreen(x2, y2)) {
    pc::RaiseFailure("CaptureBlock", "", "the rectangle is not on the screen");
    return;
  }
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  if (index < 0 || int64_t(array.size()) - index < pc::BlockWords(width, height)) {
    pc::RaiseFailure("CaptureBlock", "", "the array is too small for the block");
    return;
  }
  array[size_t(index)] = int16_t(width);
  array[size_t(index) + 1] = int16_t(height);
  const int bytesPerPlane = int(pc::BytesPerPlaneRow(width));
  size_t byte = 0;
  for (int y = y1; y <= y2; ++y)
    for (int plane = 0; plane < pc::PlaneCount; ++plane)
      for (int column = 0; column < bytesPerPlane; ++column, ++byte)
        pc::StoreByte(array, size_t(index) + 2 + byte / 2, byte % 2 == 1,
                      pc::PackPlaneByte(x1 + 8 * column, y, x2, plane));
}

void PutBlock(int16_t x, int16_t y, const std::vector<int16_t>& array, int32_t index,
              PutMode mode) {
  if (index < 0 || int64_t(index) + 2 > int64_t(array.size())) {
    pc::RefusePut(x, y, array, index, "the block lies past the end of its array");
    return;
  }
  const int width = array[size_t(index)], height = array[size_t(index) + 1];
  if (width <= 0 || height <= 0) {
    pc::RefusePut(x, y, array, index, "the block has no width or no height");
    return;
  }
  if (x < 0 || y < 0 || x + width > pc::ScreenWidth || y + height > pc::ScreenHeight) {
    pc::RefusePut(x, y, array, index, "the block would leave the screen");
    return;
  }
  if (int64_t(array.size()) - index < pc::BlockWords(width, height)) {
    pc::RefusePut(x, y, array, index, "the block runs past the end of its array");
    return;
  }
  const int bytesPerPlane = int(pc::BytesPerPlaneRow(width));
  const size_t rowBytes = size_t(pc::PlaneCount) * bytesPerPlane;
  const size_t first = size_t(index) + 2;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      uint8_t image = 0;
      for (int plane = 0; plane < pc::PlaneCount; ++plane) {
        const size_t byte = row * rowBytes + size_t(plane) * bytesPerPlane + column / 8;
        if (pc::LoadByte(array, first + byte / 2, byte % 2 == 1) & (0x80 >> (column % 8)))
          image |= uint8_t(1 << plane);
      }
      uint8_t& pixel = pc::machine.video.pixels[y + row][x + column];
      pixel = pc::Combine(pixel, image, mode);
    }
  }
  pc::machine.video.changed.Add(pc::Rect{x, y, x + width - 1, y + height - 1});
}

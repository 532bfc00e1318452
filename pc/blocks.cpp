// Block images: rectangles of the screen kept in integer arrays as a width
// word, a height word and, per pixel row, the row's bytes of colour planes
// 0 to 3 (most significant bit leftmost), two bytes a word, low byte first.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// The block's bytes as they lie in its words: two a word, low byte first,
// which is their order in memory on a little-endian host.
static_assert(std::endian::native == std::endian::little, "block images are read as bytes in memory order");
uint8_t* BlockBytes(std::vector<int16_t>& array, size_t word) { return reinterpret_cast<uint8_t*>(array.data() + word); }
const uint8_t* BlockBytes(const std::vector<int16_t>& array, size_t word) {
  return reinterpret_cast<const uint8_t*>(array.data() + word);
}

// Eight pixels, one byte each, in a 64-bit number: pixel k in byte k. A
// whole eight, the common case, is one load or store.
uint64_t LoadPixels(const uint8_t* pixels, int count) {
  uint64_t value = 0;
  if (count == 8)
    std::memcpy(&value, pixels, 8);
  else
    std::memcpy(&value, pixels, size_t(count));
  return value;
}

void StorePixels(uint8_t* pixels, uint64_t value, int count) {
  if (count == 8)
    std::memcpy(pixels, &value, 8);
  else
    std::memcpy(pixels, &value, size_t(count));
}

constexpr uint64_t LowBits = 0x0101010101010101;

// The plane's bit of each of eight pixels, the first pixel in bit 7: the
// bits in bytes 0 to 7 gathered by one multiplication.
uint8_t PackPlane(uint64_t pixels, int plane) {
  return uint8_t((((pixels >> plane) & LowBits) * 0x8040201008040201) >> 56);
}

// Eight pixels at a time; colours stay within 0-15 in each byte.
template <PutMode mode>
uint64_t Combine(uint64_t screen, uint64_t image) {
  switch (mode) {
    case PutMode::Replace: return image;
    case PutMode::Inverse: return image ^ (LowBits * 15);
    case PutMode::Xor: return screen ^ image;
    case PutMode::Or: return screen | image;
    case PutMode::And: return screen & image;
  }
  return image;
}

// One row of pixels into its plane bytes: plane 0, 1, 2, 3, each
// bytesPerPlane bytes, the bits past the width 0.
void PackRow(const uint8_t* pixels, int width, int bytesPerPlane, uint8_t* bytes) {
  for (int column = 0; column < bytesPerPlane; ++column) {
    const uint64_t eight = LoadPixels(pixels + 8 * column, std::min(8, width - 8 * column));
    for (int plane = 0; plane < PlaneCount; ++plane) bytes[plane * bytesPerPlane + column] = PackPlane(eight, plane);
  }
}

template <PutMode mode>
void UnpackRowIn(const uint8_t* bytes, int width, int bytesPerPlane, uint8_t* pixels) {
  for (int column = 0; column < bytesPerPlane; ++column) {
    uint64_t image = 0;
    for (int plane = 0; plane < PlaneCount; ++plane) image |= Spread.spread[bytes[plane * bytesPerPlane + column]] << plane;
    const int count = std::min(8, width - 8 * column);
    uint8_t* at = pixels + 8 * column;
    StorePixels(at, Combine<mode>(LoadPixels(at, count), image), count);
  }
}

void UnpackRow(const uint8_t* bytes, int width, int bytesPerPlane, PutMode mode, uint8_t* pixels) {
  switch (mode) {
    case PutMode::Replace: return UnpackRowIn<PutMode::Replace>(bytes, width, bytesPerPlane, pixels);
    case PutMode::Inverse: return UnpackRowIn<PutMode::Inverse>(bytes, width, bytesPerPlane, pixels);
    case PutMode::Xor: return UnpackRowIn<PutMode::Xor>(bytes, width, bytesPerPlane, pixels);
    case PutMode::Or: return UnpackRowIn<PutMode::Or>(bytes, width, bytesPerPlane, pixels);
    case PutMode::And: return UnpackRowIn<PutMode::And>(bytes, width, bytesPerPlane, pixels);
  }
  UnpackRowIn<PutMode::Replace>(bytes, width, bytesPerPlane, pixels);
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
  uint8_t* bytes = pc::BlockBytes(array, size_t(index) + 2);
  for (int y = y1; y <= y2; ++y, bytes += pc::PlaneCount * bytesPerPlane)
    pc::PackRow(&pc::machine.video.pixels[y][x1], width, bytesPerPlane, bytes);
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
  const uint8_t* bytes = pc::BlockBytes(array, size_t(index) + 2);
  for (int row = 0; row < height; ++row, bytes += pc::PlaneCount * bytesPerPlane)
    pc::UnpackRow(bytes, width, bytesPerPlane, mode, &pc::machine.video.pixels[y + row][x]);
  pc::machine.video.changed.Add(pc::Rect{x, y, x + width - 1, y + height - 1});
}

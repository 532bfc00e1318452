// Draws Tonnager's menu icon from picture 0 of TONNAGER.GF, the mech seen
// from the front, in the editor's colours: one PNG of the hicolor theme per
// size, colour 0 transparent, every pixel taking the colour of one picture
// pixel (no blending). Where a whole number of icon pixels per picture
// pixel fills most of the icon, that whole scale is used.
//
//   icon TONNAGER.GF OUTPUT_FOLDER SIZE...
//
// writes OUTPUT_FOLDER/SIZExSIZE/apps/tonnager.png for each size.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "toolkit/ymiscutl.h"

namespace {

namespace fs = std::filesystem;

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// The picture's pixels other than colour 0, as drawn at the screen's corner.
Box DrawnPicture(const fs::path& gfFile) {
  pc::ResetMachine();
  SetScreenMode();
  SetEditorPalette();
  pc::SetCurrentFolder(gfFile.parent_path());
  std::vector<int16_t> sprites(3221);
  LoadMemoryImage(gfFile.filename().string(), sprites, 0);
  PutBlock(0, 0, sprites, 0, PutMode::Replace);
  pc::Rect used;
  for (int y = 0; y < sprites[1]; ++y)
    for (int x = 0; x < sprites[0]; ++x)
      if (pc::machine.video.pixels[y][x] != 0) used.Add(x, y);
  if (used.Empty()) return {};
  return {used.x1, used.y1, used.x2 - used.x1 + 1, used.y2 - used.y1 + 1};
}

// Icon pixels per picture pixel.
double Scale(const Box& picture, int size) {
  const int longest = std::max(picture.width, picture.height);
  const int whole = size / longest;
  if (whole >= 2) return whole;
  return static_cast<double>(size) / longest;
}

std::vector<uint8_t> IconPixels(const Box& picture, int size) {
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  const double scale = Scale(picture, size);
  const int width = static_cast<int>(std::lround(picture.width * scale));
  const int height = static_cast<int>(std::lround(picture.height * scale));
  const int left = (size - width) / 2, top = (size - height) / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int px = picture.x + std::min(picture.width - 1, static_cast<int>((x + 0.5) / scale));
      const int py = picture.y + std::min(picture.height - 1, static_cast<int>((y + 0.5) / scale));
      if (pc::machine.video.pixels[py][px] == 0) continue;
      const pc::Rgb colour = pc::ScreenRgb(px, py);
      uint8_t* pixel = &rgba[(size_t(top + y) * size + left + x) * 4];
      pixel[0] = colour.r;
      pixel[1] = colour.g;
      pixel[2] = colour.b;
      pixel[3] = 255;
    }
  }
  return rgba;
}

bool WriteIcon(const fs::path& file, int size, const std::vector<uint8_t>& rgba) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  const bool written = png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: icon TONNAGER.GF OUTPUT_FOLDER SIZE..." << std::endl;
    return 2;
  }
  Box picture;
  try {
    picture = DrawnPicture(argv[1]);
  } catch (const ProgramEnd&) {
    std::cerr << "icon: cannot read " << argv[1] << std::endl;
    return 1;
  }
  if (picture.width == 0) {
    std::cerr << "icon: picture 0 of " << argv[1] << " is empty" << std::endl;
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path file = fs::path(argv[2]) / name / "apps" / "tonnager.png";
    if (size < 1 || !WriteIcon(file, size, IconPixels(picture, size))) {
      std::cerr << "icon: cannot write " << file.string() << std::endl;
      return 1;
    }
  }
  return 0;
}

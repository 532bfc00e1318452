// What a person sees on the emulated display: colours through the palette,
// the text grid read back from the pixels, the pointer, and the screen
// written out as a picture or as raw attribute bytes.
#ifndef TONNAGER_NO_PNG
#include <png.h>
#endif
#include <unistd.h>

#include <array>
#include <cstdio>
#include <system_error>
#include <unordered_map>

#include "platform/machine.h"

namespace pc {

// Each digit is a pixel: 0 lets the screen through, 1 is black and 2 is white. The top left digit
// lies at the mouse position, so the arrow's tip is the point it marks.
const char* const PointerShape[] = {
    "10000000000",
    "11000000000",
    "12100000000",
    "12210000000",
    "12221000000",
    "12222100000",
    "12222210000",
    "12222221000",
    "12222222100",
    "12222222210",
    "12222222221",
    "12222211111",
    "12212210000",
    "12112210000",
    "11001221000",
    "10001221000",
    "00000122100",
    "00000122100",
    "00000011000",
};
// Both sizes must agree with the strings above, since DrawPointer indexes them without a further
// check.
const int PointerWidth = 11;
const int PointerHeight = 19;

// A pixel's attribute goes through two tables: the attribute register gives the number of a colour
// register, which holds the levels. The levels stay on the 0 to 63 scale here; AttributeRgb widens
// them.
Rgb AttributeColour(int attribute) {
  if (attribute < 0 || attribute > 15) return {};
  const uint8_t* levels = machine.video.colourRegisters[machine.video.attributeRegisters[attribute]];
  return {levels[0], levels[1], levels[2]};
}

namespace {

// Scales 0..63 to 0..255, with 31 added to round to nearest: 63 gives 255, and 32 gives 8191 / 63
// = 130.
uint8_t EightBitLevel(uint8_t level) { return uint8_t(((level & 63) * 255 + 31) / 63); }

}  // namespace

Rgb AttributeRgb(int attribute) {
  const Rgb six = AttributeColour(attribute);
  return {EightBitLevel(six.r), EightBitLevel(six.g), EightBitLevel(six.b)};
}

Rgb ScreenRgb(int x, int y) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return {};
  return AttributeRgb(machine.video.pixels[y][x]);
}

// ---- The text grid ---------------------------------------------------------

namespace {

// The row bytes of one cell, 8 or 16 of them, as a key.
struct CellBits {
  uint64_t top = 0, bottom = 0;
  bool operator==(const CellBits&) const = default;
};

// Only spreads the keys over the buckets; equality of the full bits decides a match, so a
// collision costs time and not correctness.
struct CellBitsHash {
  size_t operator()(const CellBits& bits) const {
    return size_t(bits.top * 0x9E3779B97F4A7C15ull ^ (bits.bottom + 0x632BE59BD9B4E019ull));
  }
};

using GlyphIndex = std::unordered_map<CellBits, uint8_t, CellBitsHash>;

void AddRowByte(CellBits& bits, int line, uint8_t rowByte) {
  uint64_t& half = line < 8 ? bits.top : bits.bottom;
  half |= uint64_t(rowByte) << (8 * (line % 8));
}

CellBits GlyphBits(const uint8_t* glyph, int height) {
  CellBits bits;
  for (int line = 0; line < height; ++line) AddRowByte(bits, line, glyph[line]);
  return bits;
}

// Codes that share a glyph read as the printable ASCII one, else the lowest.
GlyphIndex BuildGlyphIndex(int height) {
  GlyphIndex index;
  auto add = [&](int code) {
    const uint8_t* glyph = height == 8 ? Font8x8[code] : Font8x16[code];
    index.emplace(GlyphBits(glyph, height), uint8_t(code));
  };
  // emplace keeps the entry that came first, so this loop must run before the full one for
  // printable codes to win.
  for (int code = 32; code <= 126; ++code) add(code);
  for (int code = 0; code < 256; ++code) add(code);
  return index;
}

// Both indexes are built once, on the first call, and then kept for the life of the process.
const GlyphIndex& GlyphIndexFor(int height) {
  static const GlyphIndex tall = BuildGlyphIndex(16);
  static const GlyphIndex small = BuildGlyphIndex(8);
  return height == 8 ? small : tall;
}

constexpr char32_t Unreadable = 0xFFFD;

// Pixels of the cell in `colour`, as glyph bits.
CellBits CellBitsOf(int x0, int y0, int height, uint8_t colour) {
  CellBits bits;
  for (int line = 0; line < height; ++line) {
    uint8_t rowByte = 0;
    // The leftmost pixel is the highest bit, the same order as in the font rows; otherwise no
    // lookup would match.
    for (int bit = 0; bit < 8; ++bit)
      if (machine.video.pixels[y0 + line][x0 + bit] == colour) rowByte |= uint8_t(0x80 >> bit);
    AddRowByte(bits, line, rowByte);
  }
  return bits;
}

// Gives a set with bit n standing for attribute n; the mask with 15 keeps the shift within the 16
// bits.
uint16_t ColoursInCell(int x0, int y0, int height) {
  uint16_t present = 0;
  for (int line = 0; line < height; ++line)
    for (int bit = 0; bit < 8; ++bit) present |= uint16_t(1u << (machine.video.pixels[y0 + line][x0 + bit] & 15));
  return present;
}

// Reads a character back by splitting the cell into attribute 0 and one ink colour, then looking
// the ink's shape up in the font. With attributes 0 and 7 present the set is 81h, others is 80h
// and ink becomes 7.
char32_t ReadCell(int row, int column, int height) {
  const int x0 = 8 * column, y0 = height * row;
  const uint16_t present = ColoursInCell(x0, y0, height);
  if (present == 1) return U' ';
  const uint16_t others = uint16_t(present & ~1u);
  // Clearing the lowest set bit leaves something only when two or more colours besides 0 are
  // present, and then no single ink can be chosen.
  if ((others & (others - 1)) != 0) return Unreadable;
  // The search for the bit ends because others cannot be zero here: a cell holds at least one
  // colour, and the cell with 0 alone has returned.
  uint8_t ink = 0;
  while (!(others & (1u << ink))) ++ink;

  const GlyphIndex& index = GlyphIndexFor(height);
  auto found = index.find(CellBitsOf(x0, y0, height, ink));
  // Inverse text has its glyph in attribute 0 on a coloured ground, so the pixels of 0 are tried
  // as the shape next.
  if (found == index.end()) found = index.find(CellBitsOf(x0, y0, height, 0));
  return found == index.end() ? Unreadable : Cp437ToUnicode[found->second];
}

}  // namespace

std::vector<std::string> TextView() {
  // Any row count other than 60 is read with 16-line cells, so a 480-line screen gives either 60
  // or 30 strings of 80 characters.
  const int height = machine.video.textRows == 60 ? 8 : 16;
  const int rows = ScreenHeight / height;
  std::vector<std::string> view(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < ScreenWidth / 8; ++column)
      AppendUtf8(view[size_t(row)], ReadCell(row, column, height));
  return view;
}

// ---- Files -----------------------------------------------------------------

namespace {

// A name beside the target, unique to this process, renamed into place only
// once complete.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
  // The temporary file stays in the target's folder because a rename cannot cross file systems.
  std::filesystem::path temporary = file;
  temporary += ".part" + std::to_string(getpid());
  return temporary;
}

// Readers of the target see the old file or the complete new one. When the rename fails the
// temporary file is removed and the old target stays.
bool MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

#ifndef TONNAGER_NO_PNG
void DrawPointer(std::vector<uint8_t>& rgb) {
  const MouseDriverState& mouse = machine.mouse;
  for (int row = 0; row < PointerHeight; ++row) {
    for (int column = 0; column < PointerWidth; ++column) {
      const char shade = PointerShape[row][column];
      const int x = mouse.x + column, y = mouse.y + row;
      // The arrow may hang over the right or bottom edge; pixels outside must be skipped before
      // the offset into rgb is formed.
      if (shade == '0' || x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) continue;
      const uint8_t level = shade == '2' ? 255 : 0;
      uint8_t* pixel = &rgb[(size_t(y) * ScreenWidth + x) * 3];
      pixel[0] = pixel[1] = pixel[2] = level;
    }
  }
}
#endif

}  // namespace

#ifdef TONNAGER_NO_PNG
// A build without the PNG library (the browser's) writes no screenshots.
bool WriteScreenshotPng(const std::filesystem::path&, bool) { return false; }
#else
bool WriteScreenshotPng(const std::filesystem::path& file, bool withPointer) {
  std::vector<uint8_t> rgb(size_t(ScreenWidth) * ScreenHeight * 3);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const Rgb colour = ScreenRgb(x, y);
      uint8_t* pixel = &rgb[(size_t(y) * ScreenWidth + x) * 3];
      pixel[0] = colour.r;
      pixel[1] = colour.g;
      pixel[2] = colour.b;
    }
  }
  // The pointer is painted into the RGB copy, so the emulated pixels, and what TextView reads from
  // them, do not change.
  if (withPointer && machine.mouse.visibility >= 0) DrawPointer(rgb);

  png_image image{};
  // libpng refuses an image whose version field is not set.
  image.version = PNG_IMAGE_VERSION;
  image.width = ScreenWidth;
  image.height = ScreenHeight;
  image.format = PNG_FORMAT_RGB;
  const std::filesystem::path temporary = TemporaryBeside(file);
  if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    std::error_code error;
    std::filesystem::remove(temporary, error);
    return false;
  }
  return MoveIntoPlace(temporary, file);
}
#endif

bool WritePixels(const std::filesystem::path& file) {
  const std::filesystem::path temporary = TemporaryBeside(file);
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return false;
  // pixels has to remain a true array for this: sizeof a pointer would write only a few bytes.
  const size_t count = sizeof machine.video.pixels;
  const bool written = std::fwrite(machine.video.pixels, 1, count, out) == count;
  // fclose comes first in the test so that the file is closed after a short write too. Buffered
  // data that fails to reach the disk may show up only here.
  if (std::fclose(out) != 0 || !written) {
    std::error_code error;
    std::filesystem::remove(temporary, error);
    return false;
  }
  return MoveIntoPlace(temporary, file);
}

}  // namespace pc

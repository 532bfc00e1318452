// What a person sees on the emulated display: colours through the palette,
// the text grid read back from the pixels and the pointer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "pc/internal.h"
#include "pc/machine.h"

namespace pc {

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
const int PointerWidth = 11;
const int PointerHeight = 19;

Rgb AttributeColour(int attribute) {
  if (attribute < 0 || attribute > 15) return {};
  const uint8_t* levels = machine.video.colourRegisters[machine.video.attributeRegisters[attribute]];
  return {levels[0], levels[1], levels[2]};
}

namespace {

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
  for (int code = 32; code <= 126; ++code) add(code);
  for (int code = 0; code < 256; ++code) add(code);
  return index;
}

const GlyphIndex& GlyphIndexFor(int height) {
  static const GlyphIndex tall = BuildGlyphIndex(16);
  static const GlyphIndex small = BuildGlyphIndex(8);
  return height == 8 ? small : tall;
}

constexpr char32_t Unreadable = 0xFFFD;
constexpr char32_t FullBlock = 0x2588;

enum class CellKind { Blank, Normal, Inverse, Solid, Unreadable };

// What a cell shows. colour: the glyph's colour in normal video, the paper's
// in inverse video (glyph in colour 0), the whole cell's when solid.
struct CellReading {
  char32_t character = U' ';
  CellKind kind = CellKind::Blank;
  uint8_t colour = 0;
};

// The pixels of one cell line in `colour`, leftmost in bit 7.
uint8_t LineBits(int x0, int y, uint8_t colour) {
  uint8_t rowByte = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (machine.video.pixels[y][x0 + bit] == colour) rowByte |= uint8_t(0x80 >> bit);
  return rowByte;
}

uint16_t ColoursInCell(int x0, int y0, int height) {
  uint16_t present = 0;
  for (int line = 0; line < height; ++line)
    for (int bit = 0; bit < 8; ++bit) present |= uint16_t(1u << (machine.video.pixels[y0 + line][x0 + bit] & 15));
  return present;
}

// Lines [0, topEnd) and [bottomStart, height) of a cell in inverse video, the
// rest in normal video: the edges of an inverted strip or box may cross a
// cell (the picker's title strip ends two lines above the cell's foot, its
// highlight box one line into the row above).
struct InvertedLines {
  int topEnd, bottomStart;
  bool Holds(int line) const { return line < topEnd || line >= bottomStart; }
};

// Normal video first, then all lines inverted, then the bands: at the top,
// at the bottom, and both.
std::vector<InvertedLines> InversionsToTry(int height) {
  std::vector<InvertedLines> tries = {{0, height}, {height, height}};
  for (int a = 1; a < height; ++a) tries.push_back({a, height});
  for (int b = 1; b < height; ++b) tries.push_back({0, b});
  for (int a = 1; a < height; ++a)
    for (int b = a + 1; b < height; ++b) tries.push_back({a, b});
  return tries;
}

const std::vector<InvertedLines>& InversionsFor(int height) {
  static const std::vector<InvertedLines> tall = InversionsToTry(16), small = InversionsToTry(8);
  return height == 8 ? small : tall;
}

// inkLines: each line's pixels in the ink colour. Each part of the cell must
// show some of its paper (colour 0 in normal video, the ink colour in
// inverse video), so that a plain line is not taken for the edge of a strip.
bool ShowsPaper(const uint8_t* inkLines, int height, const InvertedLines& inverted) {
  bool normalPart = false, normalPaper = false, invertedPart = false, invertedPaper = false;
  for (int line = 0; line < height; ++line) {
    if (inverted.Holds(line)) {
      invertedPart = true;
      invertedPaper = invertedPaper || inkLines[line] != 0;
    } else {
      normalPart = true;
      normalPaper = normalPaper || inkLines[line] != 0xFF;
    }
  }
  return (!normalPart || normalPaper) && (!invertedPart || invertedPaper);
}

CellReading ReadCell(int row, int column, int height) {
  const int x0 = 8 * column, y0 = height * row;
  const uint16_t present = ColoursInCell(x0, y0, height);
  if (present == 1) return {};
  const uint16_t others = uint16_t(present & ~1u);
  if ((others & (others - 1)) != 0) return {Unreadable, CellKind::Unreadable};
  uint8_t ink = 0;
  while (!(others & (1u << ink))) ++ink;
  if (!(present & 1)) return {FullBlock, CellKind::Solid, ink};

  uint8_t inkLines[16] = {};
  for (int line = 0; line < height; ++line) inkLines[line] = LineBits(x0, y0 + line, ink);
  const GlyphIndex& index = GlyphIndexFor(height);
  const std::vector<InvertedLines>& inversions = InversionsFor(height);
  CellReading best{Unreadable, CellKind::Unreadable};
  int fewestBits = 8 * height + 1;
  for (size_t i = 0; i < inversions.size(); ++i) {
    const InvertedLines& inverted = inversions[i];
    if (!ShowsPaper(inkLines, height, inverted)) continue;
    CellBits bits;
    for (int line = 0; line < height; ++line)
      AddRowByte(bits, line, inverted.Holds(line) ? uint8_t(~inkLines[line]) : inkLines[line]);
    const auto found = index.find(bits);
    if (found == index.end()) continue;
    const CellReading reading{Cp437ToUnicode[found->second], i == 0 ? CellKind::Normal : CellKind::Inverse, ink};
    if (i < 2) return reading;
    // Where the edge could lie on several lines, the glyph with the fewest
    // pixels wins: the lines beside an edge are mostly blank in a glyph.
    const int glyphBits = std::popcount(bits.top) + std::popcount(bits.bottom);
    if (glyphBits < fewestBits) {
      best = reading;
      fewestBits = glyphBits;
    }
  }
  return best;
}

// A solid cell is a full block, or a blank in inverse video: the latter when
// the nearest cell of its row on either side that is not solid in the same
// colour shows inverse video on that colour as its paper.
bool InvertedBlank(const std::vector<CellReading>& row, size_t column) {
  const CellReading& cell = row[column];
  for (const int step : {-1, 1}) {
    for (size_t other = column + step; other < row.size(); other += step) {
      const CellReading& next = row[other];
      if (next.colour != cell.colour) break;
      if (next.kind == CellKind::Inverse) return true;
      if (next.kind != CellKind::Solid) break;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> TextView() {
  const int height = machine.video.textRows == 60 ? 8 : 16;
  const int rows = ScreenHeight / height;
  const size_t columns = ScreenWidth / 8;
  std::vector<std::string> view(static_cast<size_t>(rows));
  std::vector<CellReading> cells(columns);
  for (int row = 0; row < rows; ++row) {
    for (size_t column = 0; column < columns; ++column) cells[column] = ReadCell(row, int(column), height);
    for (size_t column = 0; column < columns; ++column) {
      const bool blank = cells[column].kind == CellKind::Solid && InvertedBlank(cells, column);
      AppendUtf8(view[size_t(row)], blank ? U' ' : cells[column].character);
    }
  }
  return view;
}

}  // namespace pc

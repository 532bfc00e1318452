/*
 * Reads the emulated screen for tests, as text and as pixels. Text comes from the machine or a
 * saved file as UTF-8 rows, which TextAt splits into characters before it counts columns. Pixels
 * are copied into snapshots, and two of these are compared inside or outside a rectangle.
 */
#include "support/textgrid.h"

#include <algorithm>

#include "pc/machine.h"
#include "support/files.h"

namespace support {

namespace {

// The lead byte tells the length: 0xE2, which begins a line-drawing character, means three bytes.
// A stray continuation byte counts as a cell of its own, so the loop moves on even in broken text.
std::vector<std::string> CellsOf(const std::string& utf8) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.push_back(utf8.substr(i, length));
    i += length;
  }
  return cells;
}

// Both snapshots must hold a full screen, as their sizes are not checked. A pixel counts when it
// differs and lies on the side that inside asks for.
int CountChanged(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1, bool inside) {
  int changed = 0;
  for (int y = 0; y < pc::ScreenHeight; y++) {
    for (int x = 0; x < pc::ScreenWidth; x++) {
      const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
      const size_t at = static_cast<size_t>(y) * pc::ScreenWidth + x;
      if (in == inside && before[at] != after[at]) changed++;
    }
  }
  return changed;
}

}  // namespace

TextGrid CurrentTextView() { return pc::TextView(); }

TextGrid ReadTextView(const std::filesystem::path& file) { return ReadLines(file); }

std::string TextAt(const TextGrid& grid, int row, int column, int count) {
  if (row < 1 || static_cast<size_t>(row) > grid.size()) return "<no row " + std::to_string(row) + ">";
  const std::vector<std::string> cells = CellsOf(grid[static_cast<size_t>(row - 1)]);
  std::string text;
  // A column below 1 is cut off, not shifted: column 0 with count 3 gives cells 1 and 2. A short
  // row gives a shorter text.
  for (int c = std::max(column, 1); c < column + count && c <= static_cast<int>(cells.size()); ++c)
    text += cells[static_cast<size_t>(c - 1)];
  return text;
}

std::string TextAt(int row, int column, int count) { return TextAt(CurrentTextView(), row, column, count); }

std::string TextRow(int row) { return TextAt(row, 1, 80); }

Screen SnapshotScreen() {
  const uint8_t* first = &pc::machine.video.pixels[0][0];
  return Screen(first, first + pc::ScreenWidth * pc::ScreenHeight);
}

uint8_t Pixel(int x, int y) { return pc::machine.video.pixels[y][x]; }

int CountChangedInside(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1) {
  return CountChanged(before, after, x0, y0, x1, y1, true);
}

int CountChangedOutside(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1) {
  return CountChanged(before, after, x0, y0, x1, y1, false);
}

// Cells are 8 pixels wide and high: column 1 gives 4, column 80 gives 636.
int CellX(int column) { return 8 * (column - 1) + 4; }
int CellY(int row) { return 8 * (row - 1) + 4; }

}  // namespace support

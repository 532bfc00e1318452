// The screen as a test reads it: the text grid in force (one UTF-8 string
// of 80 characters a row, row 1 first), cells of it, and the pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace support {

using TextGrid = std::vector<std::string>;

TextGrid CurrentTextView();
// The grid a script's `text FILE` line wrote.
TextGrid ReadTextView(const std::filesystem::path& file);

// count cells of row from column on, both 1-based; a cell is one character
// however many bytes it takes. "<no row N>" when the grid has no row N.
std::string TextAt(const TextGrid& grid, int row, int column, int count);
std::string TextAt(int row, int column, int count);  // the screen now
std::string TextRow(int row);                         // the screen now

using Screen = std::vector<uint8_t>;  // attribute numbers, row by row
Screen SnapshotScreen();
uint8_t Pixel(int x, int y);
// Pixels that differ between two snapshots inside, or outside, the
// inclusive rectangle.
int CountChangedInside(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1);
int CountChangedOutside(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1);

// The pixel in the middle of a cell of the 60-row grid.
int CellX(int column);
int CellY(int row);

}  // namespace support

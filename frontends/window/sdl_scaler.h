// The scaler (sdl_scaler.cpp): the screen scaled into a surface over
// runs of screen pixels, crisp or smooth, and the layout it scales by.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/machine.h"

namespace frontends::window {

using pc::Rect;
using pc::ScreenHeight;
using pc::ScreenWidth;

enum class Scaling { Crisp, Smooth };

// How one image column (or row) is made from the screen's: a blend of two
// neighbouring source pixels, weight/256 of the second one. Crisp scaling
// and the inside of smooth scaling's pixels have weight 0.
struct Sample {
  int first = 0, second = 0, weight = 0;
  bool operator==(const Sample&) const = default;
};

// Where the 640x480 screen lies in the window surface and how each image
// column and row is sampled; per screen column and row, the image pixels
// whose samples it takes part in.
struct Layout {
  int surfaceWidth = 0, surfaceHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the image, bars outside
  std::vector<int> sourceColumn, sourceRow;       // nearest, per image pixel
  std::vector<Sample> columnSample, rowSample;    // per image pixel
  std::vector<int> firstColumn, lastColumn;       // per screen column
  std::vector<int> firstRow, lastRow;             // per screen row
  bool blends = false;                            // some sample mixes two pixels
  int zoom = 0;                                   // each screen pixel zoom x zoom image pixels, else 0
  std::vector<bool> blendsBelow;                  // per screen row: an image row blends it with the next
  // The distinct weights of the samples, 0 first, and per image column
  // and row where its weight's table starts in Scaler::mixTables.
  std::vector<int> mixWeights;
  std::vector<int> columnMix, rowMix;
  // Per image column, its sample in one word: the first source pixel in
  // bits 0-15, the start of its weight's table in bits 16-31. The second
  // is the next pixel where the weight is not 0; a table of weight 0
  // passes over the second pixel.
  std::vector<uint32_t> columnPick;
};

// Pixels first to last of a row, both included.
struct Run {
  int first = 0, last = 0;
};

// Runs of screen or image pixels, in order and apart.
using Runs = std::span<const Run>;

// Runs of a row this close together are scaled as one outside a whole
// zoom, the pixels between again as they were: there a run costs a pass
// for each image row it reaches, and smooth scaling's for the rows beside
// it too. Closer than a tile, the pixels between lie in the runs' tiles
// or in the one between them, which TileRectangles sends with them.
constexpr int BlendJoinGap = 15;  // screen pixels

// How far ahead of the row being made the rows to come are asked for.
constexpr int RowsAhead = 3;  // screen rows

struct Scaler {
  Layout layout;
  Layout screenLayout;           // of the screen's own size, while the display scales
  uint32_t colours[16] = {};     // attribute -> surface pixel value
  uint32_t packedLevels[16] = {};  // attribute -> 8-bit levels, 0x00RRGGBB
  // Per sample weight, the levels of attribute a blended with b's at
  // [a * 16 + b]: smooth scaling's blends of two pixels, looked up.
  std::vector<uint32_t> mixTables;
  uint32_t black = 0, white = 0;
  std::vector<uint32_t> line;    // one image row's pixel values being made
  // Runs of screen pixels to scale, of screen rows runsTop to runsBottom
  // one row after the other, row y's from rowRunsStart[y] to
  // rowRunsStart[y + 1].
  std::vector<Run> screenRuns;
  std::vector<int> rowRunsStart = std::vector<int>(ScreenHeight + 1);
  int runsTop = 0, runsBottom = -1;
  // The same runs as image columns, row y's from imageRowRunsStart[y].
  std::vector<Run> imageRowRuns;
  std::vector<int> imageRowRunsStart = std::vector<int>(ScreenHeight + 1);
  // The image columns of two neighbouring screen rows together, kept by
  // the upper row's parity: the row (-2: none) and its runs.
  int pairRow[2] = {-2, -2};
  std::span<const Run> pairRuns[2];
  std::vector<Run> pairRunsJoined[2];
  // Smooth scaling into packed levels: per screen row, the blends across
  // its pixels of every image column, made once for the image rows that
  // sample it, in two lines by the row's parity; the screen row each
  // holds (-1: none), and the image columns it was made over.
  std::vector<uint32_t> acrossLines[2];
  int acrossRow[2] = {-1, -1};
  std::vector<Run> acrossRuns;
  // Per screen column of the row being blended across, its attribute and
  // the next one's, as an offset into a table: [x] = a * 16 + b.
  std::array<uint8_t, ScreenWidth> pairs{};
};

// Crisp: a whole zoom factor whenever the surface holds one; below 640x480,
// and always with smooth scaling, the largest 4:3 rectangle.
Layout MakeLayout(int surfaceWidth, int surfaceHeight, Scaling scaling);
// The colours and blend tables for the layout's weights, in the surface's
// format.
void UpdateColours(const SDL_PixelFormat* format);

// First and last image column (or row) whose nearest source pixel is s
// when `source` pixels are spread over `image` ones; first > last when none
// is.
int FirstImagePixel(int s, int image, int source);
int LastImagePixel(int s, int image, int source);
// The image pixels whose samples take part of screen column x or row y.
int FirstColumn(int x);
int LastColumn(int x);
int FirstRow(int y);
int LastRow(int y);
uint8_t* SurfacePixel(SDL_Surface* surface, int column, int row);
void StorePixel(uint8_t* p, int bytesPerPixel, uint32_t value);

// The runs of screen rows y1 to y2 are added to screenRuns row after row,
// each row's ended with EndRowRuns; every other row has none.
void BeginRowRuns(int y1, int y2);
void EndRowRuns(int y);
Runs RowRuns(int y);
// Image rows r1 to r2, each over the runs of the screen rows it samples.
void ScaleRows(SDL_Surface* surface, int r1, int r2);

// The surface rectangle of the image pixels whose samples take part of
// the screen pixels of `area`; empty when there are none.
SDL_Rect SurfaceRect(const Rect& area);
void AddSurfaceRect(std::vector<SDL_Rect>& rects, const Rect& area);

}  // namespace frontends::window

// The emulated display: adapter set-up and palette, the text grid, lines,
// fill, viewport clears and block images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace {

// Handler calls since the last zeroing. SetUp zeroes it for each test, and loops that count per
// case zero it again themselves.
int failures = 0;
void CountFailure() { ++failures; }

using Pixels = std::vector<uint8_t>;

// Copies the whole screen row by row into one flat vector, so pixel (x, y) sits at y * ScreenWidth
// + x.
Pixels Snapshot() {
  const auto& p = pc::machine.video.pixels;
  return Pixels(&p[0][0], &p[0][0] + sizeof p);
}

// Takes x first although the array is indexed by row first. The reference lets tests paint a pixel
// directly, which moves no cursor and marks nothing as changed.
uint8_t& At(int x, int y) { return pc::machine.video.pixels[y][x]; }

void FillScreen(uint8_t colour) {
  std::memset(pc::machine.video.pixels, colour, sizeof pc::machine.video.pixels);
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    failures = 0;
    Arm(CountFailure);
  }
  void TearDown() override { Disarm(); }
};

// ---- Adapter and palette ---------------------------------------------------

struct Levels {
  int r, g, b;
};

// Follows the attribute to the register it looks at, so after a switch to 60 rows the answer for
// attributes 8-15 is not the register of the same number.
Levels ColourOf(int attribute) {
  const pc::Rgb c = pc::AttributeColour(attribute);
  return {c.r, c.g, c.b};
}

// The sixteen colours of the display's defaults, whichever register each
// attribute looks at.
void ExpectDefaultColours() {
  // Bits 1, 2 and 4 of the attribute each add 42 to blue, green and red, and bit 8 adds 21 to all
  // three: attribute 12 is 8 + 4, so red is 42 + 21 = 63 and the others 21.
  const Levels expected[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 42, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int a = 0; a < 16; ++a) {
    const Levels got = ColourOf(a);
    EXPECT_EQ(std::tie(got.r, got.g, got.b),
              std::tie(expected[a].r, expected[a].g, expected[a].b))
        << "attribute " << a;
  }
}

// Attributes 8-15 on registers 8-15 (one to one) or on 56-63.
void ExpectBrightAttributesOn(int firstRegister) {
  // With firstRegister 56, attribute 13 must look at 56 + 13 - 8 = 61; with 8 it looks at 13.
  for (int a = 8; a < 16; ++a)
    EXPECT_EQ(pc::machine.video.attributeRegisters[a], firstRegister + a - 8) << "attribute " << a;
  for (int a = 0; a < 8; ++a) EXPECT_EQ(pc::machine.video.attributeRegisters[a], a) << "attribute " << a;
}

TEST_F(VideoTest, ModeSetUpGivesTheDisplayDefaultsOneToOne) {
  // The 60-row switch, the pixel and the two palette entries give SetScreenMode something to undo:
  // the switch alone moves attributes 8-15 to registers 56-63.
  SetTextRows(80, 60);
  PlotPixel(5, 5);
  SetPaletteEntry(3, 63);
  SetPaletteEntry(13, 63);
  SetScreenMode();
  ExpectDefaultColours();
  ExpectBrightAttributesOn(8);
  for (int reg = 64; reg < 256; ++reg) EXPECT_EQ(pc::machine.video.colourRegisters[reg][0], 0);
  EXPECT_EQ(At(5, 5), 0);
  EXPECT_EQ(pc::machine.video.textRows, 30);
  EXPECT_EQ(pc::machine.video.colour, 15);

  // The editor's colours for 8-15 show at once, with no fix of the mapping.
  SetPaletteEntry(13, 21 + 256 * 21 + 65536 * 21);
  EXPECT_EQ(ColourOf(13).g, 21);
  // The same row count again is no mode set.
  SetTextRows(80, 30);
  // A real row switch would have moved these attributes to registers 56-63.
  ExpectBrightAttributesOn(8);
}

TEST_F(VideoTest, PaletteEntriesWriteColourRegistersNotAttributes) {
  int32_t table[16];
  // Red is in the lowest byte, then green, then blue. Entry 5 holds 5, 10 and 15, and the largest
  // level, 3 * 15 = 45, still fits in six bits.
  for (int i = 0; i < 16; ++i) table[i] = i + 256 * (2 * i) + 65536 * (3 * i);
  SetPaletteTable(table);
  const Levels five = ColourOf(5);
  EXPECT_EQ(std::tie(five.r, five.g, five.b), std::make_tuple(5, 10, 15));
  // Attribute 9 still looks at register 57, which the table did not touch.
  const Levels nine = ColourOf(9);
  EXPECT_EQ(std::tie(nine.r, nine.g, nine.b), std::make_tuple(21, 21, 63));
  // Register 9 did take its entry, green 2 * 9 = 18, even though attribute 9 does not show it.
  EXPECT_EQ(pc::machine.video.colourRegisters[9][1], 18);

  // Levels above 63 are cut to six bits.
  SetPaletteEntry(2, 0x7F + 256 * 0x40 + 65536 * 0xFF);
  // The upper bits are dropped, not clamped: 0x7F and 0xFF leave 63, but 0x40 leaves 0.
  const Levels two = ColourOf(2);
  EXPECT_EQ(std::tie(two.r, two.g, two.b), std::make_tuple(63, 0, 63));

  SetPaletteEntry(200, 1 + 256 * 2 + 65536 * 3);
  EXPECT_EQ(pc::machine.video.colourRegisters[200][2], 3);
  EXPECT_EQ(failures, 0);
  // Registers run from 0 to 255; each number just outside calls the handler once.
  SetPaletteEntry(256, 0);
  SetPaletteEntry(-1, 0);
  EXPECT_EQ(failures, 2);
}

TEST_F(VideoTest, SixtyRowSwitchResetsPaletteAndLeavesBrightAttributesHigh) {
  SetScreenMode();
  int32_t table[16];
  for (int i = 0; i < 16; ++i) table[i] = 63 * 65536;  // all blue
  SetPaletteTable(table);
  PlotPixel(100, 100);
  // Cleared here so that the flag found set below comes from the row switch and not from the table
  // written above.
  pc::machine.video.paletteChanged = false;

  SetTextRows(80, 60);
  EXPECT_EQ(pc::machine.video.textRows, 60);
  EXPECT_TRUE(pc::machine.video.paletteChanged);
  EXPECT_EQ(At(100, 100), 0);
  ExpectDefaultColours();
  ExpectBrightAttributesOn(56);

  // The program's table written again reaches attributes 0-7 only.
  SetPaletteTable(table);
  EXPECT_EQ(ColourOf(7).b, 63);
  EXPECT_EQ(ColourOf(7).r, 0);
  // Attribute 12 now looks at register 60, so the table's blue in register 12 does not show and
  // the default 63, 21, 21 stays.
  EXPECT_EQ(ColourOf(12).r, 63);
  EXPECT_EQ(ColourOf(12).g, 21);
}

TEST_F(VideoTest, UnchangedRowCountKeepsScreenAndPalette) {
  SetTextRows(80, 60);
  PlotPixel(1, 2);
  SetPaletteEntry(4, 7);
  LocateText(3, 4);
  // Asking for the count already set must not act as a mode set: the pixel, the register and the
  // text cursor all survive, while the real switch to 30 below clears the screen and sends the
  // cursor home.
  SetTextRows(80, 60);
  EXPECT_EQ(At(1, 2), 15);
  EXPECT_EQ(pc::machine.video.colourRegisters[4][0], 7);
  EXPECT_EQ(pc::machine.video.cursorRow, 3);
  SetTextRows(80, 30);
  EXPECT_EQ(pc::machine.video.textRows, 30);
  EXPECT_EQ(At(1, 2), 0);
  EXPECT_EQ(pc::machine.video.cursorRow, 1);
  EXPECT_EQ(failures, 0);
  // Neither 25 rows nor 40 columns is accepted. Each call raises one failure and leaves the grid
  // at 30 rows.
  SetTextRows(80, 25);
  SetTextRows(40, 30);
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(pc::machine.video.textRows, 30);
}

TEST_F(VideoTest, DrawingMarksChangedPixels) {
  // Emptied before each drawing, so the marks read afterwards belong to that drawing alone. The
  // checks ask that the rectangle covers the drawing; it may be larger.
  pc::machine.video.changed = pc::Rect{};
  PlotPixel(7, 9);
  pc::Rect r = pc::machine.video.changed;
  EXPECT_TRUE(r.x1 <= 7 && 7 <= r.x2 && r.y1 <= 9 && 9 <= r.y2);

  pc::machine.video.changed = pc::Rect{};
  LocateText(2, 3);
  PrintText("A", false);
  r = pc::machine.video.changed;
  // In the 30-row grid, cell (2, 3) starts at x = 8 * 2 = 16 and y = 16 * 1 = 16, and is 8 by 16
  // pixels.
  EXPECT_TRUE(r.x1 <= 16 && 23 <= r.x2 && r.y1 <= 16 && 31 <= r.y2);

  // A 10 by 10 block needs two header words and 2 * 10 * 2 words of planes, 42 in all.
  std::vector<int16_t> block(42);
  CaptureBlock(0, 0, 9, 9, block, 0);
  pc::machine.video.changed = pc::Rect{};
  PutBlock(600, 400, block, 0, PutMode::Xor);
  r = pc::machine.video.changed;
  EXPECT_TRUE(r.x1 <= 600 && 609 <= r.x2 && r.y1 <= 400 && 409 <= r.y2);

  pc::machine.video.changed = pc::Rect{};
  FloodFill(300, 300, 2, 15);
  r = pc::machine.video.changed;
  // No outline in colour 15 encloses the seed, so the fill runs to all four screen edges and the
  // bounds can be checked exactly.
  EXPECT_TRUE(r.x1 == 0 && r.x2 == 639 && r.y1 == 0 && r.y2 == 479);
  EXPECT_EQ(failures, 0);
}

// Every pixel a drawing call changes lies in the changed rectangle, and
// its block of its row is marked: what the window compares and sends.
TEST_F(VideoTest, EveryChangedPixelIsMarkedWithItsBlock) {
  // Kept outside the table because the block entry captures into it by reference; it has to
  // outlive the calls.
  std::vector<int16_t> block(42);
  const std::vector<std::pair<std::string, std::function<void()>>> drawings = {
      {"a point", [] { PlotPixel(17, 9); }},
      {"a line on the screen", [] { DrawLine(3, 470, 630, 5); }},
      {"a line from off the screen", [] { DrawLine(-50, 300, 700, 20); }},
      {"a row", [] { DrawLine(10, 200, 400, 200); }},
      {"a column", [] { DrawLine(333, 10, 333, 479); }},
      {"text", [] { LocateText(5, 30); PrintText("Tonnager", false); }},
      {"text that scrolls", [] { LocateText(30, 75); PrintText("at the bottom", true); }},
      {"a block", [&] { CaptureBlock(0, 0, 9, 9, block, 0); PutBlock(603, 470, block, 0, PutMode::Xor); }},
      {"a flood fill", [] { FloodFill(100, 100, 4, 14); }},
      {"a clear of a viewport", [] { SetViewport(50, 60, 250, 160); ClearScreen(); }},
      {"the screen mode", [] { SetScreenMode(); }},
  };
  for (const auto& [what, draw] : drawings) {
    pc::ResetMachine();
    // Tiles of 7 by 5 pixels leave no blank area, so clears and scrolls change something. Colour
    // 14 is also the fill's border; its seed (100, 100) gives 14 + 20 = 34, remainder 1, so it
    // starts on colour 1 and not on the border.
    for (int y = 0; y < pc::ScreenHeight; ++y)
      for (int x = 0; x < pc::ScreenWidth; ++x) At(x, y) = uint8_t((x / 7 + y / 5) % 3 == 0 ? 14 : 1);
    // Colour 9 occurs nowhere in the tiles, so a point or line changes each pixel it touches.
    SetColour(9);
    pc::machine.video.changed = pc::Rect{};
    const Pixels before = Snapshot();
    draw();
    const pc::ChangedArea& changed = pc::machine.video.changed;
    int changes = 0, unmarked = 0;
    for (int y = 0; y < pc::ScreenHeight; ++y) {
      for (int x = 0; x < pc::ScreenWidth; ++x) {
        // Only changed pixels need a mark. Marking too much is allowed, marking too little is not.
        if (before[size_t(y) * pc::ScreenWidth + x] == At(x, y)) continue;
        ++changes;
        const bool inside = changed.x1 <= x && x <= changed.x2 && changed.y1 <= y && y <= changed.y2;
        // Each row has a bit mask with one bit per block of ChangeBlockWidth pixels, the leftmost
        // block in the lowest bit.
        const bool blockMarked = (changed.rowBlocks[y] >> (x / pc::ChangeBlockWidth) & 1) != 0;
        if (!inside || !blockMarked) ++unmarked;
      }
    }
    // Without this a drawing that did nothing would pass, having no unmarked pixels.
    EXPECT_GT(changes, 0) << what;
    EXPECT_EQ(unmarked, 0) << what << ": " << unmarked << " of " << changes << " changed pixels unmarked";
  }
  // Once shown, nothing is marked.
  pc::machine.video.changed = pc::Rect{};
  // Assigning an empty rectangle has to clear the row masks as well, or blocks already sent would
  // stay marked.
  for (int y = 0; y < pc::ScreenHeight; ++y) EXPECT_EQ(pc::machine.video.changed.rowBlocks[y], 0u) << "row " << y;
  EXPECT_EQ(failures, 0);
}

// ---- Text ------------------------------------------------------------------

const uint8_t* Glyph(uint8_t code) {
  // The font follows the row count and must agree with CellHeight, which tells callers how many
  // lines of the glyph they may read.
  return pc::machine.video.textRows == 60 ? pc::Font8x8[code] : pc::Font8x16[code];
}

// The screen is 480 pixels high: 60 rows leave 8 for each cell, 30 rows leave 16.
int CellHeight() { return pc::machine.video.textRows == 60 ? 8 : 16; }

// Whether cell (row, column), 1-based, shows the glyph of code in colour
// over colour 0, every pixel of the cell.
bool CellShows(int row, int column, uint8_t code, int colour) {
  const int h = CellHeight();
  for (int line = 0; line < h; ++line)
    for (int bit = 0; bit < 8; ++bit) {
      // The highest bit of a glyph line is the leftmost pixel. Clear bits must show colour 0, so a
      // cell drawn without its background fails.
      const int want = (Glyph(code)[line] & (0x80 >> bit)) ? colour : 0;
      if (At(8 * (column - 1) + bit, h * (row - 1) + line) != want) return false;
    }
  return true;
}

class TextGridTest : public VideoTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // The base set-up resets the machine, so the row count has to be chosen after it or it would
    // be lost.
    VideoTest::SetUp();
    SetTextRows(80, int16_t(GetParam()));
  }
  int16_t LastRow() const { return int16_t(GetParam()); }
};

TEST_P(TextGridTest, CellsAreDrawnWholeInTheCurrentColour) {
  const int h = CellHeight();
  // Colour 9 shows what was painted: the cell's own background must turn to 0, while the pixels
  // just outside it, at x 15 and 24 and at y 2 * h, keep 9.
  FillScreen(9);
  LocateText(2, 3);
  SetColour(4);
  PrintText("A", false);
  EXPECT_TRUE(CellShows(2, 3, 'A', 4));
  EXPECT_EQ(At(15, h), 9);  // the cell to the left is untouched
  EXPECT_EQ(At(24, h), 9);  // and the one to the right
  EXPECT_EQ(At(16, 2 * h), 9);  // and the one below
  EXPECT_EQ(pc::machine.video.cursorRow, 2);
  EXPECT_EQ(pc::machine.video.cursorColumn, 4);
}

TEST_P(TextGridTest, TextWrapsPastColumnEighty) {
  LocateText(1, 79);
  PrintText("ABC", false);
  EXPECT_TRUE(CellShows(1, 79, 'A', 15));
  EXPECT_TRUE(CellShows(1, 80, 'B', 15));
  EXPECT_TRUE(CellShows(2, 1, 'C', 15));
  EXPECT_EQ(pc::machine.video.cursorColumn, 2);
}

TEST_P(TextGridTest, EndLineMovesToTheNextRow) {
  LocateText(4, 10);
  PrintText("X", true);
  EXPECT_EQ(pc::machine.video.cursorRow, 5);
  EXPECT_EQ(pc::machine.video.cursorColumn, 1);
  // A full row followed by the line end advances one row, not two.
  LocateText(6, 1);
  // The eightieth character fills the row but the move to the next one waits, so the line end does
  // not add a second step.
  PrintText(std::string(80, '='), true);
  EXPECT_EQ(pc::machine.video.cursorRow, 7);
  EXPECT_EQ(pc::machine.video.cursorColumn, 1);
  EXPECT_TRUE(CellShows(6, 80, '=', 15));
}

TEST_P(TextGridTest, LineEndOnTheLastRowScrollsTheScreen) {
  const int h = CellHeight();
  LocateText(1, 1);
  PrintText("T", false);
  LocateText(LastRow(), 5);
  SetColour(2);
  PrintText("Q", true);
  EXPECT_EQ(pc::machine.video.cursorRow, LastRow());
  EXPECT_EQ(pc::machine.video.cursorColumn, 1);
  // Q was drawn on the last row and the scroll carried it up by one, colour included.
  EXPECT_TRUE(CellShows(LastRow() - 1, 5, 'Q', 2));
  for (int y = pc::ScreenHeight - h; y < pc::ScreenHeight; ++y)
    for (int x = 0; x < pc::ScreenWidth; ++x) ASSERT_EQ(At(x, y), 0);
  // The top row went off the screen: cell 1,1 now holds what row 2 held.
  EXPECT_TRUE(CellShows(1, 1, ' ', 15));
}

TEST_P(TextGridTest, LastRowTextWithoutLineEndDoesNotScroll) {
  LocateText(LastRow(), 80);
  // Filling the last cell leaves the cursor waiting past column 80. The scroll comes only when the
  // next character needs a cell, which is why Z is first found on the last row and then one row
  // higher.
  PrintText("Z", false);
  EXPECT_TRUE(CellShows(LastRow(), 80, 'Z', 15));
  // Running past the last cell does.
  PrintText("Y", false);
  EXPECT_TRUE(CellShows(LastRow() - 1, 80, 'Z', 15));
  EXPECT_TRUE(CellShows(LastRow(), 1, 'Y', 15));
  EXPECT_EQ(pc::machine.video.cursorRow, LastRow());
}

TEST_P(TextGridTest, LocateTextRefusesCellsOffTheGrid) {
  LocateText(LastRow(), 80);
  EXPECT_EQ(failures, 0);
  // A known position, so that each refused call can be seen to leave the cursor where it was.
  LocateText(3, 7);
  // Each pair breaks one bound, by a single step or by a negative number; the last row depends on
  // the grid under test.
  const int16_t bad[][2] = {{0, 1}, {1, 0}, {int16_t(LastRow() + 1), 1}, {1, 81}, {-1, 5}, {5, -1}};
  for (auto [row, column] : bad) {
    failures = 0;
    LocateText(row, column);
    EXPECT_EQ(failures, 1) << row << "," << column;
    EXPECT_EQ(pc::machine.video.cursorRow, 3);
    EXPECT_EQ(pc::machine.video.cursorColumn, 7);
  }
}

INSTANTIATE_TEST_SUITE_P(BothGrids, TextGridTest, ::testing::Values(30, 60), ::testing::PrintToStringParamName());

TEST_F(VideoTest, PrintNumberGivesSignDigitsBlankAndLineEnd) {
  // A blank stands in for the plus sign and another follows the digits. INT32_MIN is included
  // because its positive value does not fit in 32 bits, so simply negating it would overflow.
  const std::pair<int32_t, std::string> cases[] = {
      {0, " 0 "}, {42, " 42 "}, {-7, "-7 "}, {300, " 300 "}, {INT32_MIN, "-2147483648 "}};
  for (const auto& [value, text] : cases) {
    FillScreen(6);
    LocateText(3, 5);
    PrintNumber(value);
    for (size_t i = 0; i < text.size(); ++i)
      EXPECT_TRUE(CellShows(3, 5 + int(i), uint8_t(text[i]), 15)) << value << " cell " << i;
    // The text starts at column 5, so the first cell after it begins at x = 8 * (4 + length): 64
    // for the four characters of 42.
    EXPECT_EQ(At(8 * (4 + int(text.size())), 2 * 16), 6) << value;  // nothing after
    EXPECT_EQ(pc::machine.video.cursorRow, 4);
    EXPECT_EQ(pc::machine.video.cursorColumn, 1);
  }
}

// ---- Clearing and the viewport -------------------------------------------

TEST_F(VideoTest, ClearScreenWithAViewportClearsOnlyItsRectangle) {
  FillScreen(5);
  LocateText(4, 4);
  SetViewport(10, 20, 30, 40);
  ClearScreen();
  for (int y = 0; y < pc::ScreenHeight; ++y)
    for (int x = 0; x < pc::ScreenWidth; ++x) {
      // Both corners belong to the viewport, which makes it 21 by 21 pixels.
      const bool inside = x >= 10 && x <= 30 && y >= 20 && y <= 40;
      ASSERT_EQ(At(x, y), inside ? 0 : 5) << x << "," << y;
    }
  // The text cursor goes to the first cell of the whole grid, not to the viewport's corner.
  EXPECT_EQ(pc::machine.video.cursorRow, 1);
  EXPECT_EQ(pc::machine.video.cursorColumn, 1);

  ResetViewport();
  ClearScreen();
  EXPECT_EQ(Snapshot(), Pixels(pc::ScreenWidth * pc::ScreenHeight, 0));
}

TEST_F(VideoTest, ViewportCornersAreSortedAndClipped) {
  FillScreen(5);
  // Sorted, the corners span 630-700 by 470-500; the screen cuts that to 630-639 by 470-479.
  SetViewport(700, 500, 630, 470);
  ClearScreen();
  EXPECT_EQ(At(630, 470), 0);
  EXPECT_EQ(At(639, 479), 0);
  EXPECT_EQ(At(629, 479), 5);
  EXPECT_EQ(At(639, 469), 5);
  EXPECT_EQ(failures, 0);
  SetViewport(-20, -20, -10, -10);  // nothing of it on the screen
  EXPECT_EQ(failures, 1);
  // The refused viewport leaves the earlier one in force.
  EXPECT_EQ(pc::machine.video.viewX1, 630);
}

// ---- Lines and points -------------------------------------------------------

std::vector<std::pair<int, int>> LitPixels() {
  // Gathers by row from the top and from left to right within a row. Expected lists must be in
  // this order, whatever order the line was drawn in.
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < pc::ScreenHeight; ++y)
    for (int x = 0; x < pc::ScreenWidth; ++x)
      if (At(x, y) != 0) lit.emplace_back(x, y);
  return lit;
}

TEST_F(VideoTest, ShallowLineTakesTheNearestPixels) {
  // The ideal heights are 0, 0.33, 0.67, 1, 1.33, 1.67 and 2, which round to rows 0, 0, 1, 1, 1, 2
  // and 2.
  DrawLine(0, 0, 6, 2);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1},
                                                     {4, 1}, {5, 2}, {6, 2}};
  EXPECT_EQ(LitPixels(), expected);
}

TEST_F(VideoTest, LinesInEveryDirectionAreUnbrokenAndEndInclusive) {
  const int lines[][4] = {{10, 10, 20, 10}, {20, 10, 10, 10}, {10, 10, 10, 25}, {10, 25, 10, 10},
                          {10, 10, 17, 31}, {17, 31, 10, 10}, {50, 5, 20, 16}, {20, 16, 50, 5},
                          {30, 30, 30, 30}, {5, 40, 45, 0},   {0, 479, 639, 0}};
  for (const auto& l : lines) {
    FillScreen(0);
    SetColour(3);
    DrawLine(float(l[0]), float(l[1]), float(l[2]), float(l[3]));
    const int dx = std::abs(l[2] - l[0]), dy = std::abs(l[3] - l[1]);
    const auto lit = LitPixels();
    SCOPED_TRACE(::testing::Message() << l[0] << "," << l[1] << " to " << l[2] << "," << l[3]);
    // One pixel for each step along the longer axis, both ends included: 10,10 to 17,31 gives 21 +
    // 1 = 22. More would mean doubled pixels, fewer a gap.
    ASSERT_EQ(int(lit.size()), std::max(dx, dy) + 1);
    EXPECT_EQ(At(l[0], l[1]), 3);
    EXPECT_EQ(At(l[2], l[3]), 3);
    for (auto [x, y] : lit) {
      // Each pixel lies within half a pixel of the ideal line along the minor axis.
      if (dx >= dy && dx > 0) {
        // The line of a single point has dx and dy both 0 and enters neither branch, so neither
        // division meets a zero.
        const double ideal = l[1] + double(l[3] - l[1]) * (x - l[0]) / (l[2] - l[0]);
        EXPECT_LE(std::abs(y - ideal), 0.5) << x << "," << y;
      } else if (dy > 0) {
        const double ideal = l[0] + double(l[2] - l[0]) * (y - l[1]) / (l[3] - l[1]);
        EXPECT_LE(std::abs(x - ideal), 0.5) << x << "," << y;
      }
    }
    EXPECT_EQ(pc::machine.video.cursorX, float(l[2]));
    EXPECT_EQ(pc::machine.video.cursorY, float(l[3]));
  }
}

TEST_F(VideoTest, ShortFormStartsAtTheGraphicsCursor) {
  SetColour(7);
  PlotPixel(10, 10);
  // PlotPixel left the graphics cursor at 10,10. Each short line starts there and leaves the
  // cursor at its own end, so the two join at 15,10.
  DrawLine(15, 10);
  DrawLine(15, 12);
  const std::vector<std::pair<int, int>> expected = {{10, 10}, {11, 10}, {12, 10}, {13, 10},
                                                     {14, 10}, {15, 10}, {15, 11}, {15, 12}};
  EXPECT_EQ(LitPixels(), expected);
  EXPECT_EQ(pc::machine.video.cursorX, 15.0f);
  EXPECT_EQ(pc::machine.video.cursorY, 12.0f);
}

TEST_F(VideoTest, FractionalCoordinatesRound) {
  PlotPixel(2.6f, 3.4f);
  EXPECT_EQ(At(3, 3), 15);
  // The cursor keeps the rounded position, not the 2.6 passed in.
  EXPECT_EQ(pc::machine.video.cursorX, 3.0f);
  FillScreen(0);
  // Both ends round to row 8; 7.5 gives 8 whether halves go up or to the even number.
  DrawLine(0.4f, 7.6f, 3.2f, 7.5f);
  const std::vector<std::pair<int, int>> expected = {{0, 8}, {1, 8}, {2, 8}, {3, 8}};
  EXPECT_EQ(LitPixels(), expected);
}

TEST_F(VideoTest, LinesLeavingTheScreenDrawOnlyTheirVisiblePart) {
  DrawLine(-10, -10, 5, 5);
  // Of the sixteen pixels from -10 to 5, those from 0 to 5 are on the screen.
  EXPECT_EQ(LitPixels().size(), 6u);
  EXPECT_EQ(At(0, 0), 15);
  FillScreen(0);
  DrawLine(-50, 10, -5, 400);
  PlotPixel(640, 480);
  PlotPixel(-1, 3);
  EXPECT_TRUE(LitPixels().empty());
  // A point off the screen draws nothing and raises no failure, but still moves the graphics
  // cursor.
  EXPECT_EQ(pc::machine.video.cursorX, -1.0f);
  EXPECT_EQ(failures, 0);
  // Lines ignore the viewport.
  SetViewport(100, 100, 200, 200);
  PlotPixel(5, 5);
  EXPECT_EQ(At(5, 5), 15);
}

// ---- Flood fill -------------------------------------------------------------

void DrawPolygon(const std::vector<std::pair<int, int>>& corners) {
  // Starting at the last corner places the graphics cursor there, so the first line drawn closes
  // the outline. The list must not be empty, since back() needs an element.
  PlotPixel(float(corners.back().first), float(corners.back().second));
  for (auto [x, y] : corners) DrawLine(float(x), float(y));
}

TEST_F(VideoTest, FillStaysInsideAConcaveOutline) {
  // A U shape: the fill must find its way down one arm and up the other.
  DrawPolygon({{10, 10}, {20, 10}, {20, 40}, {30, 40}, {30, 10}, {40, 10}, {40, 50}, {10, 50}});
  At(15, 20) = 4;  // pixels of other colours inside are painted over
  At(35, 20) = 9;
  // The seed lies in the base that joins the two arms. Paint and border share colour 15, so
  // outline and inside look alike afterwards and the check below takes them together.
  FloodFill(15, 45, 15, 15);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inArm = (x >= 10 && x <= 20) || (x >= 30 && x <= 40);
      const bool inside = x >= 10 && x <= 40 && y >= 10 && y <= 50 && (inArm || y >= 40);
      ASSERT_EQ(At(x, y), inside ? 15 : 0) << x << "," << y;
    }
}

TEST_F(VideoTest, FillDoesNotLeakThroughDiagonalBorders) {
  SetColour(15);
  // The sides run at 45 degrees, so their pixels touch only at the corners. A fill that also
  // stepped diagonally would slip between them.
  DrawPolygon({{50, 10}, {90, 50}, {50, 90}, {10, 50}});
  FloodFill(50, 50, 2, 15);
  EXPECT_EQ(At(50, 50), 2);
  // The single inner pixel below the top corner at 50,10 must be reached too.
  EXPECT_EQ(At(50, 11), 2);
  EXPECT_EQ(At(89, 50), 2);
  EXPECT_EQ(At(20, 20), 0);
  EXPECT_EQ(At(80, 80), 0);
  EXPECT_EQ(At(50, 9), 0);
  EXPECT_EQ(At(50, 10), 15);
}

TEST_F(VideoTest, FillInAnotherColourThanTheBorderCrossesPixelsAlreadyOfThatColour) {
  DrawPolygon({{10, 10}, {40, 10}, {40, 40}, {10, 40}});
  SetColour(2);
  DrawLine(25, 11, 25, 39);  // the paint's colour splits the box, a wall to no fill
  // Seeded left of the dividing line, the fill has to reach the right half as well. Stopping at
  // pixels that already have the paint's colour would leave that half empty.
  FloodFill(15, 20, 2, 15);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      const bool inside = x > 10 && x < 40 && y > 10 && y < 40;
      const bool frame = !inside && x >= 10 && x <= 40 && y >= 10 && y <= 40;
      ASSERT_EQ(At(x, y), inside ? 2 : frame ? 15 : 0) << x << "," << y;
    }
}

TEST_F(VideoTest, FillOfAnOpenScreenPaintsEverything) {
  FloodFill(320, 240, 6, 15);
  EXPECT_EQ(Snapshot(), Pixels(pc::ScreenWidth * pc::ScreenHeight, 6));
}

TEST_F(VideoTest, FillSeededOnTheBorderOrOffScreenDoesNothing) {
  DrawPolygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  const Pixels before = Snapshot();
  // The first seed is on the border itself, the other three lie one pixel off the left, right and
  // bottom edges. All are ignored quietly, without calling the handler.
  FloodFill(10, 15, 15, 15);
  FloodFill(-1, 15, 15, 15);
  FloodFill(640, 15, 15, 15);
  FloodFill(5, 480, 15, 15);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(failures, 0);
}

// ---- Block images -----------------------------------------------------------

uint8_t PatternA(int x, int y) { return uint8_t((x * 3 + y * 5) & 15); }
uint8_t PatternB(int x, int y) { return uint8_t((x ^ (y * 7)) & 15); }

// Two header words, then for each row four planes of (w + 7) / 8 bytes, which is two words per
// byte of width. A 13 by 5 block takes 2 + 2 * 5 * 2 = 22 words.
int BlockWords(int w, int h) { return 2 + 2 * h * ((w + 7) / 8); }

TEST_F(VideoTest, BlockFormatIsPlanesPerRowLowByteFirst) {
  // 10 pixels wide, one row: pixel 0 colour 1 (plane 0), pixel 9 colour 8
  // (plane 3), pixel 2 colour 6 (planes 1 and 2).
  const std::vector<int16_t> block = {10, 1, 0x0080, 0x0020, 0x0020, 0x4000};
  // Ten pixels take two bytes a plane, so each plane is one word here. In 0x4000 the low byte,
  // which comes first, is empty and the second byte has bit 6 set: pixel 8 + 1 = 9, drawn at x =
  // 12.
  PutBlock(3, 4, block, 0, PutMode::Replace);
  for (int x = 0; x < 20; ++x) {
    const int want = x == 3 ? 1 : x == 5 ? 6 : x == 12 ? 8 : 0;
    EXPECT_EQ(At(x, 4), want) << x;
  }
  // Filled with set bits, so the comparison also proves that the capture writes the unused bits of
  // each row as 0.
  std::vector<int16_t> captured(6, -1);
  CaptureBlock(3, 4, 12, 4, captured, 0);
  EXPECT_EQ(captured, block);
}

TEST_F(VideoTest, BitsBeyondTheWidthAreIgnored) {
  FillScreen(9);
  const std::vector<int16_t> block = {3, 1, 0x00FF, 0};
  // Three pixels take one byte a plane. Plane 0 has all eight bits set, but only the first three
  // may be drawn; x = 3 to 7 must keep colour 9.
  PutBlock(0, 0, block, 0, PutMode::Replace);
  EXPECT_EQ(At(0, 0), 1);
  EXPECT_EQ(At(2, 0), 1);
  EXPECT_EQ(At(3, 0), 9);
  EXPECT_EQ(At(8, 0), 9);
}

struct ModeCase {
  PutMode mode;
  // What a pixel should become, given the screen's colour first and the image's second.
  uint8_t (*expected)(uint8_t screen, uint8_t image);
  const char* name;
};

// GoogleTest finds this by argument lookup and prints the mode's name in messages in place of raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class PutModeTest : public VideoTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PutModeTest, CapturedBlockPutBackCombinesWithTheScreen) {
  // The width is no multiple of 8, and neither left edge falls on one, so bits must be shifted
  // between bytes and the last byte of each plane is only partly used.
  const int w = 13, h = 5, sx = 3, sy = 7, dx = 201, dy = 333;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      At(sx + x, sy + y) = PatternA(x, y);
      At(dx + x, dy + y) = PatternB(x, y);
    }
  // Three extra words in front test a start index other than 0.
  std::vector<int16_t> block(size_t(BlockWords(w, h)) + 3, 0);
  CaptureBlock(sx, sy, sx + w - 1, sy + h - 1, block, 3);
  ASSERT_EQ(failures, 0);
  EXPECT_EQ(block[3], w);
  EXPECT_EQ(block[4], h);

  const Pixels before = Snapshot();
  PutBlock(dx, dy, block, 3, GetParam().mode);
  ASSERT_EQ(failures, 0);
  // The loops go one pixel past each side, to show that the frame around the block stays as it
  // was.
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) {
      const bool inside = x >= 0 && x < w && y >= 0 && y < h;
      const uint8_t want = inside ? GetParam().expected(PatternB(x, y), PatternA(x, y))
                                  : before[size_t(dy + y) * pc::ScreenWidth + dx + x];
      ASSERT_EQ(At(dx + x, dy + y), want) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, PutModeTest,
    ::testing::Values(
        ModeCase{PutMode::Replace, [](uint8_t, uint8_t i) { return i; }, "Replace"},
        ModeCase{PutMode::Inverse, [](uint8_t, uint8_t i) { return uint8_t(15 - i); }, "Inverse"},
        ModeCase{PutMode::Xor, [](uint8_t s, uint8_t i) { return uint8_t(s ^ i); }, "Xor"},
        ModeCase{PutMode::Or, [](uint8_t s, uint8_t i) { return uint8_t(s | i); }, "Or"},
        ModeCase{PutMode::And, [](uint8_t s, uint8_t i) { return uint8_t(s & i); }, "And"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTest, CaptureRefusesShortArraysAndBadRectangles) {
  struct Case {
    int x1, y1, x2, y2, size, index;
  };
  // 9x4 needs 2 + 2*4*2 = 18 words.
  const Case cases[] = {{0, 0, 8, 3, 17, 0},     {0, 0, 8, 3, 20, 3},    {0, 0, 8, 3, 18, -1},
                        {8, 0, 0, 3, 40, 0},     {0, 3, 8, 0, 40, 0},    {635, 0, 640, 3, 40, 0},
                        {0, 477, 8, 480, 40, 0}, {-1, 0, 8, 3, 40, 0},   {0, 0, 8, 3, 18, 19}};
  for (const auto& c : cases) {
    failures = 0;
    // The value 77 marks words not written: a refused capture must leave the whole array alone,
    // header included.
    std::vector<int16_t> array(size_t(c.size), 77);
    CaptureBlock(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), array,
                 c.index);
    EXPECT_EQ(failures, 1) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " size "
                           << c.size << " at " << c.index;
    EXPECT_EQ(array, std::vector<int16_t>(size_t(c.size), 77));
  }
  failures = 0;
  // From index 3 exactly the 18 words needed remain, and the rectangle ends on the last pixel of
  // the screen. Both limits are thus met without being passed.
  std::vector<int16_t> exact(21, 77);
  CaptureBlock(631, 476, 639, 479, exact, 3);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(exact[3], 9);
  EXPECT_EQ(exact[2], 77);
}

TEST_F(VideoTest, PutBlockRefusesWithoutDrawing) {
  struct Case {
    int x, y;
    int16_t w, h;
    int size, index;
    const char* why;
  };
  // A 10 by 2 block needs 2 + 2 * 2 * 2 = 10 words, so 9 words, or 10 read from index 1, are one
  // too few. With index 99 of 100 the width can be read but not the height.
  const Case cases[] = {
      {631, 0, 10, 2, 100, 0, "past the right edge"},
      {0, 479, 10, 2, 100, 0, "past the bottom"},
      {-1, 0, 10, 2, 100, 0, "left of the screen"},
      {0, -1, 10, 2, 100, 0, "above the screen"},
      {0, 0, 0, 2, 100, 0, "width 0"},
      {0, 0, 10, 0, 100, 0, "height 0"},
      {0, 0, -8, 2, 100, 0, "negative width"},
      {0, 0, 10, 2, 9, 0, "array one word short"},
      {0, 0, 10, 2, 10, 1, "array one word short after the index"},
      {0, 0, 10, 2, 100, 99, "header past the end"},
      {0, 0, 10, 2, 100, 100, "index at the end"},
      {0, 0, 10, 2, 100, -1, "negative index"},
      {0, 0, 640, 480, 300, 0, "a whole screen from a small array"},
  };
  for (const auto& c : cases) {
    failures = 0;
    // With all bits set, anything drawn would come out in colour 15 and show against the black
    // screen.
    std::vector<int16_t> array(size_t(c.size), -1);
    // Some cases put the index outside the array, so each header word is stored only where it
    // fits.
    if (c.index >= 0 && c.index < c.size) array[size_t(c.index)] = c.w;
    if (c.index >= 0 && c.index + 1 < c.size) array[size_t(c.index) + 1] = c.h;
    const Pixels before = Snapshot();
    PutBlock(int16_t(c.x), int16_t(c.y), array, c.index, PutMode::Replace);
    EXPECT_EQ(failures, 1) << c.why;
    EXPECT_TRUE(Snapshot() == before) << c.why;
  }
  // The same block fits flush against the bottom-right corner.
  failures = 0;
  // Ten words are exactly enough, and 630 + 10 - 1 = 639 and 478 + 2 - 1 = 479 are the last column
  // and row.
  std::vector<int16_t> array(10, -1);
  array[0] = 10;
  array[1] = 2;
  PutBlock(630, 478, array, 0, PutMode::Replace);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(At(639, 479), 15);
}

}  // namespace

// Push buttons: what a bar or a column records in the registry, what the
// hit tests answer for every pixel, and the pixels of a drawn button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ybutton.h"
#include "toolkit_support.h"

using namespace toolkit_test;

namespace {

// Text columns count from 1 and both ends belong to the span; button is the number the hit test
// answers, counted from 1 in caption order.
struct HitSpan {
  int firstColumn, lastColumn, button;
};

// One bar to draw and the labels it must answer for. The spans leave out bevels, margins and gaps,
// so a column missing from them is expected to answer 0.
struct BarCase {
  const char* name;
  const char* captions;
  int16_t column, row;
  std::vector<HitSpan> spans;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

// Works out the answer from the case's own spans, independently of the registry. In CommandBar,
// column 8 gives 1, columns 9 and 10 give 0, and column 11 gives 2.
int ExpectedBarButton(const BarCase& c, int textColumn) {
  for (const HitSpan& span : c.spans)
    if (textColumn >= span.firstColumn && textColumn <= span.lastColumn) return span.button;
  return 0;
}

class ButtonBarHitTest : public ToolkitTest, public ::testing::WithParamInterface<BarCase> {};

// Every pixel column, on the band's first, middle and last pixel rows, and
// just above and below the band. Bevels and face margins lie in the cells
// beside a label and so answer 0.
TEST_P(ButtonBarHitTest, EveryPixelOfTheBand) {
  const BarCase& c = GetParam();
  ColourMode = 1;
  DrawButtonBar(3, c.column, c.row, c.captions);
  // Text rows count from 1 and are 8 pixels high, while the band is 15 pixels high: row 2 gives y
  // 8 to 22. BottomRow starts at y 464, so its probe below the band, y 479, is still on the
  // screen.
  const int top = 8 * (c.row - 1);
  for (int x = 0; x < 640; x++) {
    const int expected = ExpectedBarButton(c, x / 8 + 1);
    for (int y : {top, top + 7, top + 14})
      ASSERT_EQ(HitTestButtonBar(3, int16_t(x), int16_t(y)), expected) << x << ", " << y;
    ASSERT_EQ(HitTestButtonBar(3, int16_t(x), int16_t(top - 1)), -1) << x;
    ASSERT_EQ(HitTestButtonBar(3, int16_t(x), int16_t(top + 15)), -1) << x;
  }
  // Slots 81 and 82 of a set hold the column and row its bar was drawn at, as passed in.
  EXPECT_EQ(ButtonRegistry.BarTable[3][81], c.column);
  EXPECT_EQ(ButtonRegistry.BarTable[3][82], c.row);
  EXPECT_EQ(ButtonRegistry.BarTable[3][0], 0);
}

// A label starts one column right of the bar's column, and each later label starts three columns
// after the last one ended. From column 30, "[Y]es" covers 31-35, "[N]o" 38-41 and "[A]bort"
// 44-50. A blank before the comma belongs to the label, so "[N]o ," is five columns wide.
INSTANTIATE_TEST_SUITE_P(
    Bars, ButtonBarHitTest,
    ::testing::Values(
        BarCase{"CommandBar", "[L]oad,[S]ave,[H]elp,[M]ode,[Q]uit,", 2, 2,
                {{3, 8, 1}, {11, 16, 2}, {19, 24, 3}, {27, 32, 4}, {35, 40, 5}}},
        BarCase{"YesNoAbort", "[Y]es,[N]o,[A]bort,", 30, 40, {{31, 35, 1}, {38, 41, 2}, {44, 50, 3}}},
        BarCase{"NoWithItsBlank", "[N]o ,", 41, 40, {{42, 46, 1}}},
        BarCase{"Steps", "-5,-1,+1,+5,", 44, 20, {{45, 46, 1}, {49, 50, 2}, {53, 54, 3}, {57, 58, 4}}},
        BarCase{"LastItemWithoutComma", "[Y]es,[N]o,[A]bort", 30, 40,
                {{31, 35, 1}, {38, 41, 2}, {44, 50, 3}}},
        BarCase{"BottomRow", "[O]k,", 70, 59, {{71, 74, 1}}}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// The zeroed tables still describe a band: row 0 puts its top at 8 * (0 - 1) = -8 and its last
// pixel row at 6. So y 0 to 6 answers 0, inside the band but on no button, and y 7 onwards answers
// -1. A column set with zero column and width ends left of x 0, hence -1 everywhere.
TEST_F(ToolkitTest, SetsNeverDrawnAnswerFromRowZero) {
  for (int x = 0; x < 640; x += 7) {
    for (int y = 0; y <= 6; y++) ASSERT_EQ(HitTestButtonBar(5, int16_t(x), int16_t(y)), 0);
    for (int y = 7; y < 480; y += 5) ASSERT_EQ(HitTestButtonBar(5, int16_t(x), int16_t(y)), -1);
    for (int y = 0; y < 480; y += 5) ASSERT_EQ(HitTestButtonColumn(5, int16_t(x), int16_t(y)), -1);
  }
}

TEST_F(ToolkitTest, RedrawingASetReplacesOnlyThatSet) {
  DrawButtonBar(1, 2, 2, "[L]oad,[S]ave,[H]elp,[M]ode,[Q]uit,");
  DrawButtonBar(2, 2, 10, "[L]oad,[S]ave,[H]elp,[M]ode,[Q]uit,");
  DrawButtonBar(2, 50, 20, "[O]k,");
  // y 156 lies in the new band, 152 to 166. Pixel x 24 is in text column 4, once under "[L]oad",
  // and x 400 is in column 51, where "[O]k" starts.
  const int16_t y2 = 8 * 19 + 4;
  EXPECT_EQ(HitTestButtonBar(2, 8 * 3, y2), 0) << "old button gone, even in the new band";
  EXPECT_EQ(HitTestButtonBar(2, 8 * 50, y2), 1);
  EXPECT_EQ(HitTestButtonBar(2, 8 * 3, 8 * 9 + 4), -1) << "old band gone";
  EXPECT_EQ(HitTestButtonBar(1, 8 * 3, 12), 1) << "other set untouched";
  EXPECT_EQ(HitTestButtonBar(1, 8 * 34, 12), 5);

  DrawButtonColumn(2, 10, 5, "A long caption,B,");
  DrawButtonColumn(2, 10, 30, "C,");
  // The width is the longest caption plus one, so "C" gives 2. Had the earlier column counted as
  // well, its 14-letter caption would have kept the width at 15.
  EXPECT_EQ(ButtonRegistry.ColumnTable[2][0], 2) << "width of the new widest button";
  EXPECT_EQ(HitTestButtonColumn(2, 80, 8 * 4 + 4), 0) << "old rows gone";
  EXPECT_EQ(HitTestButtonColumn(2, 80, 8 * 29 + 4), 1);
  EXPECT_EQ(HitTestButtonBar(2, 8 * 50, y2), 1) << "a column leaves the bar of its set alone";
}

// The help menu's way: rows decide, across the widest button's span.
TEST_F(ToolkitTest, ColumnHitTestUsesRowsAcrossTheWidestSpan) {
  ColourMode = 1;
  DrawButtonColumn(0, 10, 5, "Short,Much longer item,Mid,");
  EXPECT_EQ(ButtonRegistry.ColumnTable[0][0], 17);
  EXPECT_EQ(ButtonRegistry.ColumnTable[0][61], 10);
  EXPECT_EQ(ButtonRegistry.ColumnTable[0][62], 5);
  // The span runs from the left edge of column 10 to 8 pixels for each unit of width further on, x
  // 72 to 208, with both ends included.
  const int left = 72, right = 72 + 8 * 17;
  for (int y = 0; y < 480; y++) {
    const int row = y / 8 + 1;
    // Each button owns two whole text rows, so there is no gap between them. The answers differ
    // from those of a bar: a row without a button gives 0 here, and -1 is kept for an x outside
    // the span.
    const int expected = row == 5 || row == 6 ? 1 : row == 7 || row == 8 ? 2 : row == 9 || row == 10 ? 3 : 0;
    for (int x : {left, left + 50, right})
      ASSERT_EQ(HitTestButtonColumn(0, int16_t(x), int16_t(y)), expected) << x << ", " << y;
    ASSERT_EQ(HitTestButtonColumn(0, int16_t(left - 1), int16_t(y)), -1) << y;
    ASSERT_EQ(HitTestButtonColumn(0, int16_t(right + 1), int16_t(y)), -1) << y;
  }
  // "Short" alone would end at 72 + 8 * 6 = 120, yet x 168 still hits it because the row alone
  // picks the button.
  EXPECT_EQ(HitTestButtonColumn(0, 72 + 8 * 12, 8 * 4 + 3), 1)
      << "right of the short button but inside the widest one";
  EXPECT_EQ(HitTestButtonColumn(0, 72 + 8 * 17 + 4, 8 * 6 + 3), -1)
      << "the widest button's right bevel";
}

TEST_F(ToolkitTest, ColumnButtonsStandTwoRowsApart) {
  ColourMode = 1;
  FillPattern();
  DrawButtonColumn(0, 10, 5, "One,Two,");
  const int xL = 72;
  // Rows 5 and 7 start at y 32 and 48. A button is 15 pixels high, so the sixteenth pixel row of
  // each pair, y 47 and 63, must keep the pattern. The face is probed at yT + 3, just above the
  // label, where no letter can get in the way.
  for (int yT : {32, 48}) {
    EXPECT_EQ(Pixel(xL + 3, yT), 14) << "left bevel top of button at " << yT;
    EXPECT_EQ(Pixel(xL + 3, yT + 14), 14);
    EXPECT_EQ(Pixel(xL + 20, yT + 3), 15) << "face";
    EXPECT_EQ(Pixel(xL + 20, yT + 15), PatternColour(xL + 20, yT + 15)) << "row below untouched";
  }
}

// ---- Drawing ----------------------------------------------------------------

struct EdgeColours {
  int16_t mode;
  // Only ColourMode 1 has two different edge colours. The other cases check the colour itself but
  // cannot show which bevel wins at a corner.
  int highlight, shadow;
};

void PrintTo(const EdgeColours& c, std::ostream* os) { *os << "ColourMode " << c.mode; }

class ButtonPixelsTest : public ToolkitTest, public ::testing::WithParamInterface<EdgeColours> {};

TEST_P(ButtonPixelsTest, FaceLabelAndBevels) {
  const EdgeColours c = GetParam();
  ColourMode = c.mode;
  const std::string item = "[O]k";
  // The label length plus one is the unit the right edge is measured in: four characters give 5,
  // so right is 32 + 40 = 72.
  const int n = int(item.size()) + 1;
  DrawButtonBar(1, 5, 10, item + ",");
  const int xL = 32, yT = 72, right = xL + 8 * n;

  // The face: white inside its outline, the label black 8 right, 4 down.
  for (int y = yT + 2; y <= yT + 12; y++) {
    for (int x = xL + 6; x <= right + 1; x++) {
      int expected = 15;
      // Coordinates inside the label, which starts at x 40, y 76. Dividing gx by 8 picks the
      // character and the remainder picks the font bit, the highest bit being the leftmost pixel;
      // gx 9 is the second pixel of the second character.
      const int gx = x - (xL + 8), gy = y - (yT + 4);
      if (gx >= 0 && gx < 8 * int(item.size()) && gy >= 0 && gy < 8) {
        const uint8_t bits = pc::Font8x8[uint8_t(item[size_t(gx / 8)])][gy];
        if (bits & (0x80 >> (gx % 8))) expected = 0;
      }
      ASSERT_EQ(Pixel(x, y), expected) << x << ", " << y;
    }
  }
  struct Point {
    int x, y;
    bool highlight;
  };
  // The left bevel is three pixels wide, the top and bottom ones two high. The corner points fix
  // how they meet: at the bottom left the two outer columns stay highlighted down to yT + 14,
  // while the third stops at yT + 13 and gives its last pixel to the shadow.
  const Point points[] = {
      {xL + 3, yT + 7, true},       {xL + 4, yT + 7, true},       {xL + 5, yT + 7, true},
      {xL + 20, yT, true},          {xL + 20, yT + 1, true},      {xL + 3, yT, true},
      {xL + 3, yT + 14, true},      {xL + 4, yT + 14, true},      {xL + 5, yT + 13, true},
      {right + 3, yT, true},        {right + 2, yT + 1, true},    {right + 2, yT + 7, false},
      {right + 3, yT + 7, false},   {right + 4, yT + 7, false},   {xL + 20, yT + 13, false},
      {xL + 20, yT + 14, false},    {xL + 5, yT + 14, false},     {xL + 6, yT + 13, false},
      {right + 4, yT, false},       {right + 3, yT + 1, false},   {right + 4, yT + 14, false},
      {right + 2, yT + 13, false},
  };
  for (const Point& p : points)
    EXPECT_EQ(Pixel(p.x, p.y), p.highlight ? c.highlight : c.shadow) << p.x - xL << ", " << p.y - yT;
  EXPECT_EQ(Pixel(xL + 2, yT + 7), 0) << "left of the drawing, in the printed origin cell";
  EXPECT_EQ(pc::machine.video.colour, c.shadow) << "colour left at the shadow colour";
}

INSTANTIATE_TEST_SUITE_P(ColourModes, ButtonPixelsTest,
                         ::testing::Values(EdgeColours{0, 15, 15}, EdgeColours{1, 14, 13},
                                           EdgeColours{2, 0, 0}, EdgeColours{-3, 0, 0}),
                         [](const auto& info) { return ColourModeName(info.param.mode); });

TEST_F(ToolkitTest, BarPaintsItsPrintedCellsAndLeavesTheRestOfTheRowBelow) {
  ColourMode = 1;
  FillPattern();
  DrawButtonBar(1, 2, 2, "[L]oad,[S]ave,");
  // Button 1 is drawn over x 11..68, button 2 over x 75..132; the labels,
  // their blanks and the separating blanks covered columns 2-17 of row 2.
  for (int x = 0; x < 640; x++) {
    ASSERT_EQ(Pixel(x, 23), PatternColour(x, 23)) << "pixel row below the buttons, x " << x;
    // Printing fills whole cells, even where no button is drawn, so only x outside 8 to 135 can be
    // expected to keep the pattern beside the band.
    const bool printed = x >= 8 && x <= 135;
    if (!printed) {
      for (int y = 8; y <= 22; y++) ASSERT_EQ(Pixel(x, y), PatternColour(x, y)) << x << ", " << y;
    }
  }
  for (int x = 69; x <= 74; x++) {
    // The same gap is probed twice: y 12 is in text row 2, where the printed blanks painted it
    // black, and y 18 is in row 3, where only the buttons' own pixels are drawn.
    EXPECT_EQ(Pixel(x, 12), 0) << "gap between the buttons, printed row, x " << x;
    EXPECT_EQ(Pixel(x, 18), PatternColour(x, 18)) << "gap between the buttons, row below, x " << x;
  }
  EXPECT_EQ(Pixel(9, 18), PatternColour(9, 18)) << "left of the bevel on the row below";
  EXPECT_EQ(Pixel(20, 20), 15) << "face outline on the row below";
}

TEST_F(ToolkitTest, CaptionListWithoutClosingCommaDrawsTheSame) {
  ColourMode = 1;
  DrawButtonBar(4, 20, 30, "[Y]es,[N]o,[A]bort,");
  const Screen withComma = SnapshotScreen();
  // Without this the first drawing would still be on the screen and could hide a last button that
  // the second call failed to draw.
  ClearScreen();
  DrawButtonBar(4, 20, 30, "[Y]es,[N]o,[A]bort");
  EXPECT_EQ(CountChangedInside(withComma, SnapshotScreen(), 0, 0, 639, 479), 0);
}

}  // namespace

// Framed windows: what they save and restore, their frame, and the text
// operations that place text relative to CurrentWindow.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pc/machine.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"
#include "toolkit_support.h"

using namespace toolkit_test;

namespace {

// An outer rectangle in text cells counted from 1, with the one-cell frame included.
struct CellRect {
  int16_t column, row, width, height;
};

void PrintTo(const CellRect& r, std::ostream* os) {
  *os << r.column << ", " << r.row << ", " << r.width << " x " << r.height;
}

// Both corners belong to the rectangle, which is why the far edges carry a - 1 when they are
// worked out from cells.
struct PixelRect {
  int x0, y0, x1, y1;
};

// Turns cells into pixels: column 40, row 30, 3 x 3 cells give x 312 to 335 and y 232 to 255, that
// is 24 pixels each way.
PixelRect PixelsOf(const CellRect& r) {
  return {8 * (r.column - 1), 8 * (r.row - 1), 8 * (r.column + r.width - 1) - 1,
          8 * (r.row + r.height - 1) - 1};
}

// Takes the inner rectangle, without the frame. A window opened at 40, 30 with 3 x 3 cells is
// expected as 41, 31, 1, 1.
void ExpectCurrentWindow(int column, int row, int width, int height) {
  EXPECT_EQ(CurrentWindow.InnerColumn, column);
  EXPECT_EQ(CurrentWindow.InnerRow, row);
  EXPECT_EQ(CurrentWindow.InnerWidth, width);
  EXPECT_EQ(CurrentWindow.InnerHeight, height);
}

// ---- Open and close ----------------------------------------------------

class WindowRestoreTest : public ToolkitTest, public ::testing::WithParamInterface<CellRect> {};

TEST_P(WindowRestoreTest, OpenTouchesOnlyItsRectangleAndCloseRestoresIt) {
  const CellRect cells = GetParam();
  const PixelRect p = PixelsOf(cells);
  ColourMode = 1;
  // The pattern makes each misplaced or unrestored pixel stand out; on a blank screen a restore
  // that did nothing but clear would pass.
  FillPattern();
  const Screen before = SnapshotScreen();

  OpenWindow(cells.column, cells.row, cells.width, cells.height);
  const Screen open = SnapshotScreen();
  EXPECT_EQ(CountChangedOutside(before, open, p.x0, p.y0, p.x1, p.y1), 0);
  // The frame is exactly one cell, 8 pixels, deep, so this is the first pixel inside it.
  EXPECT_EQ(Pixel(p.x0 + 8, p.y0 + 8), 0) << "interior cleared";
  ExpectCurrentWindow(cells.column + 1, cells.row + 1, cells.width - 2, cells.height - 2);
  // The saved picture takes 2 words and 16 more for each cell, and the buffer has one element
  // beyond that: 147 for a 3 x 3 window. Closing shrinks it to 2 elements.
  EXPECT_EQ(WindowSaveBuffer.size(), size_t(2 + 16 * cells.width * cells.height + 1));

  CloseWindow();
  EXPECT_EQ(CountChangedInside(before, SnapshotScreen(), 0, 0, 639, 479), 0);
  // Closing puts the inner origin back to 1, 1 but keeps the width and height of the window just
  // closed. It does not bring back an earlier CurrentWindow.
  ExpectCurrentWindow(1, 1, cells.width - 2, cells.height - 2);
  EXPECT_EQ(WindowSaveBuffer.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, WindowRestoreTest,
                         ::testing::Values(CellRect{40, 30, 3, 3},      // smallest with an inside
                                           CellRect{1, 1, 52, 36},      // largest, at the corner
                                           CellRect{29, 25, 52, 36},    // ends at column 80, row 60
                                           CellRect{25, 12, 32, 22},    // the error window
                                           CellRect{15, 15, 52, 31}),   // a help page
                         [](const testing::TestParamInfo<CellRect>& info) {
                           const CellRect& r = info.param;
                           // Test names may hold only letters, digits and underscores, so the
                           // rectangle is spelled out like At40_30_3x3.
                           return "At" + std::to_string(r.column) + "_" + std::to_string(r.row) + "_" +
                                  std::to_string(r.width) + "x" + std::to_string(r.height);
                         });

TEST_F(ToolkitTest, CloseWithNoWindowOpenLeavesTheScreen) {
  FillPattern();
  const Screen before = SnapshotScreen();
  // Set by hand without opening anything, with numbers that show which fields a close resets: the
  // origin goes to 1, 1 while 10 and 5 stay.
  CurrentWindow = {20, 20, 10, 5};
  CloseWindow();
  EXPECT_EQ(CountChangedInside(before, SnapshotScreen(), 0, 0, 639, 479), 0);
  ExpectCurrentWindow(1, 1, 10, 5);
  EXPECT_EQ(WindowSaveBuffer.size(), 2u);
}

TEST_F(ToolkitTest, WindowWithTextDrawnInsideStillRestoresTheScreen) {
  FillPattern();
  const Screen before = SnapshotScreen();
  OpenCentredWindow(20, 6);
  SetColour(15);
  PrintCentred(1, "SOME TEXT");
  PrintWrapped(3, "and a few more words that wrap");
  ClearWindowInterior();
  PrintCentred(2, "AGAIN");
  CloseWindow();
  EXPECT_EQ(CountChangedInside(before, SnapshotScreen(), 0, 0, 639, 479), 0);
}

// ---- The frame -----------------------------------------------------------

enum class Role { Ring, Light, Dark, Band };

// A pixel given by its distance from the window's sides, not by screen position, so the table does
// not depend on where the test window stands. The frame is 8 pixels deep, insets 0 to 7.
struct FramePoint {
  const char* what;
  bool fromRight;   // dx counts from X1 leftwards, else from X0
  int dx;           // -1: the middle of the side
  bool fromBottom;  // dy counts from Y1 upwards, else from Y0
  int dy;
  // Ring is expected black in every mode; the other roles take their colour from FrameColours.
  Role role;
};

// Side middles at each inset, and the corners where the order of the lines
// decides which colour wins.
const FramePoint FramePoints[] = {
    {"top inset 0", false, -1, false, 0, Role::Ring},
    {"top inset 1", false, -1, false, 1, Role::Light},
    {"top inset 2", false, -1, false, 2, Role::Light},
    {"top inset 3", false, -1, false, 3, Role::Band},
    {"top inset 4", false, -1, false, 4, Role::Band},
    {"top inset 5", false, -1, false, 5, Role::Dark},
    {"top inset 6", false, -1, false, 6, Role::Dark},
    {"top inset 7", false, -1, false, 7, Role::Ring},
    {"left inset 0", false, 0, false, -1, Role::Ring},
    {"left inset 1", false, 1, false, -1, Role::Light},
    {"left inset 2", false, 2, false, -1, Role::Light},
    {"left inset 3", false, 3, false, -1, Role::Band},
    {"left inset 4", false, 4, false, -1, Role::Band},
    {"left inset 5", false, 5, false, -1, Role::Dark},
    {"left inset 6", false, 6, false, -1, Role::Dark},
    {"left inset 7", false, 7, false, -1, Role::Ring},
    {"bottom inset 0", false, -1, true, 0, Role::Ring},
    {"bottom inset 1", false, -1, true, 1, Role::Dark},
    {"bottom inset 2", false, -1, true, 2, Role::Dark},
    {"bottom inset 3", false, -1, true, 3, Role::Band},
    {"bottom inset 4", false, -1, true, 4, Role::Band},
    {"bottom inset 5", false, -1, true, 5, Role::Light},
    {"bottom inset 6", false, -1, true, 6, Role::Light},
    {"bottom inset 7", false, -1, true, 7, Role::Ring},
    {"right inset 0", true, 0, false, -1, Role::Ring},
    {"right inset 1", true, 1, false, -1, Role::Dark},
    {"right inset 2", true, 2, false, -1, Role::Dark},
    {"right inset 3", true, 3, false, -1, Role::Band},
    {"right inset 4", true, 4, false, -1, Role::Band},
    {"right inset 5", true, 5, false, -1, Role::Light},
    {"right inset 6", true, 6, false, -1, Role::Light},
    {"right inset 7", true, 7, false, -1, Role::Ring},
    {"outer bevel, bottom-left corner", false, 1, true, 1, Role::Light},
    {"outer bevel, top-right corner", true, 1, false, 1, Role::Light},
    {"outer bevel inset 2, bottom-left", false, 2, true, 2, Role::Light},
    {"outer bevel inset 2, top-right", true, 2, false, 2, Role::Light},
    {"inner left bevel runs down to the outer bevel", false, 5, true, 1, Role::Dark},
    {"inner left bevel under the band", false, 5, true, 3, Role::Band},
    {"inner bevel, bottom-left at inset 5", false, 5, true, 5, Role::Dark},
    {"inner bottom bevel starts one pixel right", false, 6, true, 5, Role::Light},
    {"inner bevel, bottom-left at inset 6", false, 6, true, 6, Role::Dark},
    {"inner bottom bevel inset 6 starts at 7", false, 7, true, 6, Role::Light},
    {"inner top bevel runs right to the outer bevel", true, 1, false, 5, Role::Dark},
    {"inner bevel, top-right at inset 5", true, 5, false, 5, Role::Light},
    {"inner bevel, top-right at inset 6", true, 6, false, 6, Role::Light},
    {"band corner", false, 3, false, 3, Role::Band},
};

// Colours expected for one ColourMode. Only mode 1 keeps light, dark and band apart, so the corner
// points about line order are decided there; in mode 0 light and dark are both 15, and in modes 2
// and -1 all three are black.
struct FrameColours {
  int16_t mode;
  int light, dark, band;
};

void PrintTo(const FrameColours& c, std::ostream* os) { *os << "ColourMode " << c.mode; }
class WindowFrameTest : public ToolkitTest, public ::testing::WithParamInterface<FrameColours> {};

TEST_P(WindowFrameTest, FramePixelsAtEachInset) {
  const FrameColours c = GetParam();
  ColourMode = c.mode;
  // Needed for the black expectations: on a blank screen they would hold even if no frame were
  // drawn.
  FillPattern();
  const CellRect cells{10, 10, 12, 8};
  const PixelRect p = PixelsOf(cells);
  OpenWindow(cells.column, cells.row, cells.width, cells.height);

  for (const FramePoint& point : FramePoints) {
    // The window covers x 72 to 167 and y 72 to 135. A middle is the halved sum, x 119 or y 103,
    // and "right inset 5" becomes x 167 - 5 = 162 at y 103.
    int x = point.dx < 0 ? (p.x0 + p.x1) / 2 : point.fromRight ? p.x1 - point.dx : p.x0 + point.dx;
    int y = point.dy < 0 ? (p.y0 + p.y1) / 2 : point.fromBottom ? p.y1 - point.dy : p.y0 + point.dy;
    int expected = point.role == Role::Light ? c.light
                   : point.role == Role::Dark ? c.dark
                   : point.role == Role::Band ? c.band
                                              : 0;
    EXPECT_EQ(Pixel(x, y), expected) << point.what << " at (" << x << ", " << y << ")";
  }
  // Inset 8 is where the frame ends, so everything from there inwards, x 80 to 159 and y 80 to
  // 127, has to be cleared of the pattern.
  for (int y = p.y0 + 8; y <= p.y1 - 8; y++)
    for (int x = p.x0 + 8; x <= p.x1 - 8; x++) ASSERT_EQ(Pixel(x, y), 0) << x << ", " << y;
  EXPECT_EQ(pc::machine.video.colour, c.band) << "colour left at the band colour";
}

INSTANTIATE_TEST_SUITE_P(ColourModes, WindowFrameTest,
                         ::testing::Values(FrameColours{0, 15, 15, 0}, FrameColours{1, 14, 13, 15},
                                           FrameColours{2, 0, 0, 0}, FrameColours{-1, 0, 0, 0}),
                         [](const auto& info) { return ColourModeName(info.param.mode); });

// ---- Sizes and placement -----------------------------------------------

TEST(BlockImageWordsTest, WordsOfABlockImage) {
  struct Case {
    int16_t width, height, words;
  };
  // The sizes follow 2 words plus two words for each started group of 8 pixels in each row. A
  // width of 9 starts a second group, so 9 x 8 gives 2 + 2 * 2 * 8 = 34 while 7 x 8 costs the same
  // 18 as 8 x 8. The 416 x 288 case is a window of 52 x 36 cells, and its 29954 still fits
  // int16_t.
  const Case cases[] = {{8, 8, 18},    {9, 8, 34},         {8 * 7, 8, 114}, {1, 1, 4},
                        {7, 8, 18},    {416, 288, 29954},  {8 * 6, 8, 98},  {640, 1, 162}};
  for (const Case& c : cases)
    EXPECT_EQ(BlockImageWords(c.width, c.height), c.words) << c.width << " x " << c.height;
}

TEST_F(ToolkitTest, OpenCentredWindowPlacesTheInnerRectangle) {
  struct Case {
    int16_t innerWidth, innerHeight;
    int column, row;
  };
  // The column and row are those of the outer corner. They fit 40 - innerWidth / 2 and 29 -
  // innerHeight / 2 in whole-number division: 20 x 6 gives 30 and 26, and the odd 21 x 7 lands in
  // the same place because both halves are rounded down.
  const Case cases[] = {{50, 29, 15, 15}, {20, 6, 30, 26}, {24, 20, 28, 19}, {50, 34, 15, 12},
                        {21, 7, 30, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.innerWidth << " x " << c.innerHeight);
    FillPattern();
    OpenCentredWindow(c.innerWidth, c.innerHeight);
    ExpectCurrentWindow(c.column + 1, c.row + 1, c.innerWidth, c.innerHeight);
    // The probes sit 20 pixels along each side, clear of the corners, and compare the window's
    // first pixel with its neighbour outside. A window one cell off would fail at least one of
    // them.
    const int x0 = 8 * (c.column - 1), y0 = 8 * (c.row - 1);
    EXPECT_EQ(Pixel(x0 - 1, y0 + 20), PatternColour(x0 - 1, y0 + 20)) << "left of the window";
    EXPECT_EQ(Pixel(x0, y0 + 20), 0) << "outer ring";
    EXPECT_EQ(Pixel(x0 + 20, y0 - 1), PatternColour(x0 + 20, y0 - 1)) << "above the window";
    CloseWindow();
  }
}

TEST_F(ToolkitTest, ClearWindowInteriorClearsOnlyTheInnerCells) {
  FillPattern();
  const Screen before = SnapshotScreen();
  // No window is opened; clearing depends on CurrentWindow alone. Column 11 with 20 columns is x
  // 80 to 239, and row 11 with 10 rows is y 80 to 159.
  CurrentWindow = {11, 11, 20, 10};
  ClearWindowInterior();
  const Screen after = SnapshotScreen();
  EXPECT_EQ(CountChangedOutside(before, after, 80, 80, 239, 159), 0);
  for (int y = 80; y <= 159; y++)
    for (int x = 80; x <= 239; x++) ASSERT_EQ(Pixel(x, y), 0);
  EXPECT_FALSE(pc::machine.video.viewportSet);
}

// ---- Text ------------------------------------------------------------------

TEST_F(ToolkitTest, PrintCentredPlacesTheMiddleOnTheInnerCentre) {
  struct Case {
    // Counted from the first inner row and rounded to the nearest whole row: 1.4 goes to row 12,
    // 1.6 to row 13.
    float rowOffset;
    const char* text;
    int row, column;
  };
  // Inner rectangle from column 11, 20 wide: the centre column is 21.
  const Case cases[] = {{0, "ABC", 11, 20},   {0, "ABCD", 11, 19}, {2, "X", 13, 21},
                        {1.4f, "ROW", 12, 20}, {1.6f, "ROW", 13, 20}, {3, "", 14, 21}};
  // The start column is the centre less half the length, rounded down: "ABC" starts at 21 - 1 =
  // 20, "ABCD" at 21 - 2 = 19. An empty text prints nothing but still ends its line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CurrentWindow = {11, 11, 20, 10};
    // Several cases print on the same row, so text left by the one before would spoil the
    // comparison of the whole row.
    ClearScreen();
    PrintCentred(c.rowOffset, c.text);
    // Padded on both sides to the full 80 columns, so stray characters anywhere in the row fail
    // too.
    std::string expected = std::string(size_t(c.column - 1), ' ') + c.text;
    expected.resize(80, ' ');
    EXPECT_EQ(TextRow(c.row), expected);
    EXPECT_EQ(pc::machine.video.cursorRow, c.row + 1) << "the line is ended";
    EXPECT_EQ(pc::machine.video.cursorColumn, 1);
  }
}

TEST_F(ToolkitTest, PrintCentredOnScreenDoesNotEndTheLine) {
  PrintCentredOnScreen(55, "Version 1.0");
  // Eleven characters start at 40 - 5 = 35 and end at column 45. Reading from column 34 includes
  // the blank before them, and the cursor stays just after them at 46.
  EXPECT_EQ(TextAt(55, 34, 12), " Version 1.0");
  EXPECT_EQ(pc::machine.video.cursorRow, 55);
  EXPECT_EQ(pc::machine.video.cursorColumn, 46);
}

struct WrapCase {
  const char* name;
  float rowOffset;
  const char* text;
  std::map<int, std::string> rows;  // row -> text from column 12 on
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class PrintWrappedTest : public ToolkitTest, public ::testing::WithParamInterface<WrapCase> {};

// CurrentWindow is (11, 11, 20, 10): text starts at column 12 and a word
// may end at column 29.
TEST_P(PrintWrappedTest, WordsLandWhereExpected) {
  const WrapCase& c = GetParam();
  CurrentWindow = {11, 11, 20, 10};
  PrintWrapped(c.rowOffset, c.text);
  // Every row of the screen is compared, so a row missing from the map must be blank. This catches
  // a word printed twice or on the wrong line.
  for (int row = 1; row <= 60; row++) {
    std::string expected(80, ' ');
    auto found = c.rows.find(row);
    // Index 11 is column 12. The text may be longer than the window is wide; the 26-letter word
    // runs on to column 37.
    if (found != c.rows.end()) expected.replace(11, found->second.size(), found->second);
    EXPECT_EQ(TextRow(row), expected) << "row " << row;
  }
}

// Columns 12 to 29 hold 18 characters: nine letters, a blank and eight letters just fit, and one
// letter more sends the second word two rows down. A word of 19 letters does not fit an empty line
// either, so it moves down once, leaving row 11 blank, and is then printed past the margin without
// moving again. In "AB  CD" the second blank takes up a column, putting "CD" at 16.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintWrappedTest,
    ::testing::Values(
        WrapCase{"OneLine", 0, "ONE TWO THREE", {{11, "ONE TWO THREE"}}},
        WrapCase{"LinesTwoRowsApart", 0, "ONE TWO THREE FOUR FIVE SIX",
                 {{11, "ONE TWO THREE FOUR"}, {13, "FIVE SIX"}}},
        WrapCase{"EndsExactlyAtTheMargin", 0, "AAAAAAAAA BBBBBBBB", {{11, "AAAAAAAAA BBBBBBBB"}}},
        WrapCase{"OneCharacterTooMany", 0, "AAAAAAAAA BBBBBBBBB",
                 {{11, "AAAAAAAAA"}, {13, "BBBBBBBBB"}}},
        WrapCase{"FirstWordTooLongMovesDownAtOnce", 0, "ABCDEFGHIJKLMNOPQRS",
                 {{13, "ABCDEFGHIJKLMNOPQRS"}}},
        WrapCase{"WordLongerThanTheLineRunsPastTheMargin", 0, "GO ABCDEFGHIJKLMNOPQRSTUVWXYZ ON",
                 {{11, "GO"}, {13, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {15, "ON"}}},
        WrapCase{"TwoBlanksLeaveAnExtraColumn", 0, "AB  CD", {{11, "AB  CD"}}},
        WrapCase{"TrailingBlankDropped", 0, "AB ", {{11, "AB"}}},
        WrapCase{"RowOffset", 4, "DOWN HERE", {{15, "DOWN HERE"}}},
        WrapCase{"RowOffsetRounded", 1.6f, "HALF", {{13, "HALF"}}},
        WrapCase{"EmptyText", 0, "", {}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(ToolkitTest, ShowFunctionAbortedLeavesItsWindowOpen) {
  FillPattern();
  const Screen before = SnapshotScreen();
  ColourMode = 1;
  ShowFunctionAborted();
  ExpectCurrentWindow(26, 13, 30, 20);
  const std::string rule(30, '-');
  // The rule and the message are both 30 characters, the full inner width, so they start in the
  // first inner column and fill the first three inner rows.
  EXPECT_EQ(TextAt(13, 26, 30), rule);
  EXPECT_EQ(TextAt(14, 26, 30), "** ERROR - FUNCTION ABORTED **");
  EXPECT_EQ(TextAt(15, 26, 30), rule);
  // One pixel in from the outer corner at x 192, y 88 is the light bevel, which is 14 only because
  // ColourMode was set to 1.
  EXPECT_EQ(Pixel(8 * 24 + 1, 8 * 11 + 1), 14) << "framed like any window";
  EXPECT_EQ(CountChangedOutside(before, SnapshotScreen(), 192, 88, 447, 263), 0);
  // The picture under the window is still held in the save buffer, so a plain close by the caller
  // brings the screen back.
  CloseWindow();
  EXPECT_EQ(CountChangedInside(before, SnapshotScreen(), 0, 0, 639, 479), 0);
}

}  // namespace

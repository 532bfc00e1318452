// The editor's and the about screen's bevelled panels.
#include <gtest/gtest.h>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "support/names.h"
#include "support/pictures.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"

using namespace editor_test;
using support::ColourModeName;
using support::CountChangedOutside;
using support::FillPattern;

namespace {

// Selects the drawing function under test, and with it whether the rings sit one pixel higher.
enum class Kind { Editor, Notice };

// The colours expected for one ColourMode. First and second trade places between opposite sides to
// form the bevel; third fills the two lines between the outer and the inner ring.
struct PanelColours {
  int16_t mode;
  int first, second, third;
};

struct PanelCase {
  Kind kind;
  PanelColours colours;
};

// Ring pixels of a panel as (dx from the left or right edge, dy from the
// top or bottom edge) for the notice panel; the editor panel's are one
// pixel higher.
enum class Colour { Background, First, Second, Third };

// Distances count inwards from the chosen edge, so one table serves a panel of any size. When dx
// or dy is -1, the matching edge flag has no effect.
struct RingPoint {
  const char* what;
  bool fromRight;
  int dx;  // -1: the middle
  bool fromBottom;
  int dy;  // -1: the middle
  Colour colour;
};

// The outer ring has the second colour at the top and left and the first at the bottom and right,
// and the inner ring has them the other way round. The corner entries settle which side owns a
// shared pixel: the outer ring's bottom-left corner belongs to the left side, and the inner ring's
// top-right corner to the right side.
const RingPoint RingPoints[] = {
    {"top margin 1", false, -1, false, 1, Colour::Background},
    {"outer ring top", false, -1, false, 2, Colour::Second},
    {"first middle ring top", false, -1, false, 3, Colour::Third},
    {"second middle ring top", false, -1, false, 4, Colour::Third},
    {"inner ring top", false, -1, false, 5, Colour::First},
    {"inside the inner ring, top", false, -1, false, 6, Colour::Background},
    {"left margin 1", false, 1, false, -1, Colour::Background},
    {"outer ring left", false, 2, false, -1, Colour::Second},
    {"first middle ring left", false, 3, false, -1, Colour::Third},
    {"second middle ring left", false, 4, false, -1, Colour::Third},
    {"inner ring left", false, 5, false, -1, Colour::First},
    {"inside the inner ring, left", false, 6, false, -1, Colour::Background},
    {"bottom margin 1", false, -1, true, 1, Colour::Background},
    {"outer ring bottom", false, -1, true, 2, Colour::First},
    {"first middle ring bottom", false, -1, true, 3, Colour::Third},
    {"second middle ring bottom", false, -1, true, 4, Colour::Third},
    {"inner ring bottom", false, -1, true, 5, Colour::Second},
    {"inside the inner ring, bottom", false, -1, true, 6, Colour::Background},
    {"right margin 1", true, 1, false, -1, Colour::Background},
    {"outer ring right", true, 2, false, -1, Colour::First},
    {"first middle ring right", true, 3, false, -1, Colour::Third},
    {"second middle ring right", true, 4, false, -1, Colour::Third},
    {"inner ring right", true, 5, false, -1, Colour::Second},
    {"inside the inner ring, right", true, 6, false, -1, Colour::Background},
    {"outer ring bottom-left corner", false, 2, true, 2, Colour::Second},
    {"outer ring top-right corner", true, 2, false, 2, Colour::Second},
    {"inner ring bottom-left corner", false, 5, true, 5, Colour::First},
    {"inner ring bottom starts one right", false, 6, true, 5, Colour::Second},
    {"inner ring top-right corner", true, 5, false, 5, Colour::Second},
};

void PrintTo(const PanelCase& c, std::ostream* os) {
  *os << (c.kind == Kind::Editor ? "editor" : "notice") << " panel, ColourMode " << c.colours.mode;
}

class PanelFrameTest : public EditorTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelFrameTest, RingsAndCurrentWindow) {
  const PanelCase& c = GetParam();
  ColourMode = c.colours.mode;
  // A filled backdrop is needed for the checks on cleared pixels. On a screen that was already
  // black they would pass even if the panel cleared nothing.
  FillPattern();
  const Screen before = SnapshotScreen();
  // Column 5, row 10, 20 by 6 cells: pixels 32..191 by 72..119.
  const int x0 = 32, y0 = 72, x1 = 191, y1 = 119;
  if (c.kind == Kind::Editor)
    DrawEditorPanel(5, 10, 20, 6);
  else
    DrawNoticePanel(5, 10, 20, 6);
  // Taken off every ring row below. The outer ring's top is at y 72 + 2 = 74 for the notice panel
  // and 73 for the editor panel, and its bottom is at 117 and 116.
  const int lift = c.kind == Kind::Editor ? 1 : 0;

  // The inner window is the panel less one cell on each side: column 5 + 1 = 6, row 10 + 1 = 11,
  // width 20 - 2 = 18 and height 6 - 2 = 4.
  EXPECT_EQ(CurrentWindow.InnerColumn, 6);
  EXPECT_EQ(CurrentWindow.InnerRow, 11);
  EXPECT_EQ(CurrentWindow.InnerWidth, 18);
  EXPECT_EQ(CurrentWindow.InnerHeight, 4);
  EXPECT_EQ(CountChangedOutside(before, SnapshotScreen(), x0, y0, x1, y1), 0);
  // Later drawing depends on this state: no viewport may stay set, and the current colour is left
  // at the panel's third colour.
  EXPECT_FALSE(pc::machine.video.viewportSet);
  EXPECT_EQ(pc::machine.video.colour, c.colours.third);

  for (const RingPoint& p : RingPoints) {
    // With edges 32 and 191, a dx of 2 gives x 34 from the left or 189 from the right, and -1
    // gives the middle, 111. Rows work the same way before the lift is taken off.
    const int x = p.dx < 0 ? (x0 + x1) / 2 : p.fromRight ? x1 - p.dx : x0 + p.dx;
    const int y = (p.dy < 0 ? (y0 + y1) / 2 : p.fromBottom ? y1 - p.dy : y0 + p.dy) - lift;
    // Background falls through to 0.
    const int expected = p.colour == Colour::First    ? c.colours.first
                         : p.colour == Colour::Second ? c.colours.second
                         : p.colour == Colour::Third  ? c.colours.third
                                                      : 0;
    EXPECT_EQ(Pixel(x, y), expected) << p.what << " at (" << x << ", " << y << ")";
  }
  // The inner cells, 8 pixels in on every side, are clear.
  for (int y = y0 + 8; y <= y1 - 8; y++)
    for (int x = x0 + 8; x <= x1 - 8; x++) ASSERT_EQ(Pixel(x, y), 0) << x << ", " << y;
  // Cleared margins: the bottom row of the panel and the editor panel's
  // second-lowest row too.
  for (int x = x0; x <= x1; x++) {
    ASSERT_EQ(Pixel(x, y1), 0) << x;
    ASSERT_EQ(Pixel(x, y0), 0) << x;
  }
  if (c.kind == Kind::Editor) {
    EXPECT_EQ(Pixel((x0 + x1) / 2, y1 - 1), 0);
  }
}

// Mode 1 is the one that can catch swapped sides, because its three colours all differ. In mode 0
// first and second are both 15. Modes 2 and -7 stand for values other than 0 and 1, for which
// every ring is black.
INSTANTIATE_TEST_SUITE_P(
    KindsAndModes, PanelFrameTest,
    ::testing::Values(PanelCase{Kind::Notice, {0, 15, 15, 0}}, PanelCase{Kind::Notice, {1, 13, 14, 15}},
                      PanelCase{Kind::Notice, {2, 0, 0, 0}}, PanelCase{Kind::Notice, {-7, 0, 0, 0}},
                      PanelCase{Kind::Editor, {0, 15, 15, 0}}, PanelCase{Kind::Editor, {1, 13, 14, 15}},
                      PanelCase{Kind::Editor, {2, 0, 0, 0}}, PanelCase{Kind::Editor, {-7, 0, 0, 0}}),
    [](const testing::TestParamInfo<PanelCase>& info) {
      // The mode goes through a helper because test names may hold only letters, digits and
      // underscores, which rules out the minus sign of -7.
      return (info.param.kind == Kind::Editor ? "Editor" : "Notice") + ColourModeName(info.param.colours.mode);
    });

TEST_F(EditorTest, WholeScreenNoticePanelClearsEverythingFirst) {
  ColourMode = 1;
  FillPattern();
  // 80 by 60 cells of 8 pixels fill the 640 by 480 screen, so the outer ring lies 2 pixels in from
  // each edge: 2 and 637 across, 2 and 477 down.
  DrawNoticePanel(1, 1, 80, 60);
  EXPECT_EQ(Pixel(2, 240), 14) << "outer ring left";
  EXPECT_EQ(Pixel(637, 240), 13) << "outer ring right";
  EXPECT_EQ(Pixel(320, 2), 14) << "outer ring top";
  EXPECT_EQ(Pixel(320, 477), 13) << "outer ring bottom";
  // The two margin columns on each side are checked over the full height, corners included.
  for (int x : {0, 1, 638, 639})
    for (int y = 0; y < 480; y++) ASSERT_EQ(Pixel(x, y), 0) << x << ", " << y;
  // The inner area starts one 8-pixel cell in from each edge, which leaves 78 by 58 cells for
  // text.
  for (int y = 8; y < 472; y++)
    for (int x = 8; x < 632; x++) ASSERT_EQ(Pixel(x, y), 0) << x << ", " << y;
  EXPECT_EQ(CurrentWindow.InnerWidth, 78);
  EXPECT_EQ(CurrentWindow.InnerHeight, 58);
}

// The editor's value panels are three cells high: one text row inside the
// inner ring, which lies at Y0+4 and Y0+17.
TEST_F(EditorTest, ThreeRowEditorPanelKeepsItsTextRowInsideTheInnerRing) {
  ColourMode = 1;
  DrawEditorPanel(16, 23, 10, 3);
  // Row 23 starts at y 8 * 22 = 176 and three cells end at 199. The editor panel's inner ring is
  // then at 176 + 5 - 1 = 180 and 199 - 5 - 1 = 193, the offsets 4 and 17 used below.
  const int y0 = 8 * 22, xMid = 8 * 15 + 40;
  EXPECT_EQ(CurrentWindow.InnerRow, 24);
  EXPECT_EQ(CurrentWindow.InnerHeight, 1);
  EXPECT_EQ(Pixel(xMid, y0 + 4), 13) << "inner ring top";
  EXPECT_EQ(Pixel(xMid, y0 + 17), 14) << "inner ring bottom";
  // These eight lines, y 184 to 191, are text row 24. They must be empty before the number is
  // printed.
  for (int y = y0 + 8; y <= y0 + 15; y++) EXPECT_EQ(Pixel(xMid, y), 0) << y;
  SetColour(3);
  // Takes the row first and then the column, the reverse of DrawEditorPanel's order.
  LocateText(24, 18);
  PrintText("255", false);
  // x 140 is in the column of the first digit, so a glyph reaching too far up would overwrite the
  // ring here.
  EXPECT_EQ(Pixel(8 * 17 + 4, y0 + 4), 13) << "text leaves the ring alone";
  EXPECT_EQ(TextAt(24, 18, 3), "255");
}

}  // namespace

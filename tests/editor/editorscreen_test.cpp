// The editor screen: frame, captions, values, pictures, palette and the
// pointer's confinement.
#include <string>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "pc/screen.h"

namespace editor_test {
namespace {

class EditorScreenTest : public EditorTest {};

TEST_F(EditorScreenTest, FreshScreenShowsNoneAndZeros) {
  DrawEditorScreen();
  EXPECT_EQ(TextAt(9, 4, 16), "MECH TYPE.......");
  EXPECT_EQ(TextAt(9, 22, 7), "(NONE) ");
  EXPECT_EQ(TextAt(14, 4, 16), "USER VARIANT #..");
  EXPECT_EQ(TextAt(14, 21, 4), " 0  ");
  const char* captions[] = {"MAX WEIGHT......", "SPEED...........", "JUMP CAPACITY...",
                            "HEAT SINKS......", "HEAD ARMOR......"};
  for (int i = 1; i <= 5; i++) {
    EXPECT_EQ(TextAt(14 + 5 * i, 4, 16), captions[i - 1]);
    EXPECT_EQ(TextAt(14 + 5 * i, 21, 4), " 0  ");
    EXPECT_EQ(TextAt(14 + 5 * i, 2, 2), "  ");  // the arrow waits for the first poll
  }
  EXPECT_EQ(TextAt(55, 35, 11), "Version 1.0");
  EXPECT_NE(TextAt(58, 2, 1), " ");
  // Drawing leaves the arrow to the next keyboard poll and marks it as due with this flag.
  EXPECT_EQ(IndicatorArrow.ArrowRedrawPending, 1);
}

TEST_F(EditorScreenTest, LoadedValuesFillTheirPanels) {
  // Numbers of three, one and two digits are each expected with a blank before and after.
  VariantRecord.MaxWeight = 300;
  VariantRecord.HeadArmor = 7;
  VariantRecord.VariantNumber = 12;
  VariantRecord.MechTypeName = "WARHAMMER IIC";
  DrawEditorScreen();
  EXPECT_EQ(TextAt(19, 21, 5), " 300 ");
  EXPECT_EQ(TextAt(39, 21, 3), " 7 ");
  EXPECT_EQ(TextAt(14, 21, 4), " 12 ");
  EXPECT_EQ(TextAt(9, 21, 15), " WARHAMMER IIC ");
}

struct FramePixel {
  int x, y;
  uint8_t colour;
};

// Later lines win where lines meet, so these pixels show the order too.
TEST_F(EditorScreenTest, FrameLinesInTheirColoursAndOrder) {
  DrawEditorScreen();
  // Where two lines share a pixel, the later one shows: (0, 478) has the left line's 14, but at
  // (0, 479) the bottom line's 13 has covered it.
  const FramePixel pixels[] = {
      {0, 0, 14},     {639, 0, 14},   {639, 479, 13}, {0, 479, 13},   {0, 478, 14},
      {1, 1, 15},     {638, 478, 15}, {320, 1, 15},   {1, 300, 15},   {2, 2, 13},
      {637, 2, 14},   {637, 477, 14}, {2, 477, 14},   {2, 476, 13},   {320, 2, 13},
      {320, 29, 14},  {320, 30, 15},  {320, 31, 13},  {320, 348, 14}, {320, 349, 15},
      {320, 350, 13}, {2, 29, 14},    {2, 30, 13},    {637, 30, 14},  {637, 31, 14},
      {2, 348, 14},   {2, 349, 13},   {3, 100, 0},    {320, 28, 0},   {320, 351, 0},
  };
  for (const FramePixel& p : pixels)
    EXPECT_EQ(Pixel(p.x, p.y), p.colour) << "pixel " << p.x << "," << p.y;
}

TEST_F(EditorScreenTest, TenPicturesStandInARowInXorMode) {
  DrawEditorScreen();
  for (int k = 0; k < 10; k++) {
    // Picture k is a block of 8 by 2 pixels in colour k + 1; the last one begins at x = 123 + 40 *
    // 9 = 483. Two opposite corners must be lit and the pixels just outside dark. On a background
    // of 0, xor leaves the colour as it is.
    int x = 123 + 40 * k;
    EXPECT_EQ(Pixel(x, 385), k + 1) << "picture " << k;
    EXPECT_EQ(Pixel(x + 7, 386), k + 1) << "picture " << k;
    EXPECT_EQ(Pixel(x + 8, 385), 0) << "picture " << k;
    EXPECT_EQ(Pixel(x, 387), 0) << "picture " << k;
  }
}

TEST_F(EditorScreenTest, AnimationPanelIsEmptyInsideItsRings) {
  DrawEditorScreen();
  // FAIL leaves the test at the first lit pixel, sparing a report for each of up to 59472.
  for (int y = 61; y <= 312; y++)
    for (int x = 374; x <= 609; x++)
      if (Pixel(x, y) != 0) FAIL() << "pixel " << x << "," << y;
  // Columns 373 and 610 are directly beside the panel's inside, so the rings must reach that far.
  EXPECT_NE(Pixel(373, 200), 0);
  EXPECT_NE(Pixel(610, 200), 0);
}

TEST_F(EditorScreenTest, SetsTheEditorPaletteAfterTheSwitchToSixtyRows) {
  // Going back to 30 rows undoes the work of SetUp, so DrawEditorScreen has to make the switch and
  // set the palette itself.
  SetTextRows(80, 30);  // back to the display defaults
  DrawEditorScreen();
  EXPECT_EQ(pc::machine.video.textRows, 60);
  const struct {
    int attribute;
    uint8_t r, g, b;
  } colours[] = {{13, 21, 21, 21}, {14, 42, 42, 42}, {15, 63, 63, 63}, {6, 30, 40, 60},
                 {1, 55, 55, 0},   {3, 50, 0, 0},    {9, 18, 0, 0}};
  for (const auto& c : colours) {
    pc::Rgb rgb = pc::AttributeColour(c.attribute);
    EXPECT_EQ(rgb.r, c.r) << c.attribute;
    EXPECT_EQ(rgb.g, c.g) << c.attribute;
    EXPECT_EQ(rgb.b, c.b) << c.attribute;
  }
}

TEST_F(EditorScreenTest, PointerIsConfinedToTheButtons) {
  DrawEditorScreen();
  // The limits hold once the screen is drawn. 350 and 335 still leave room for the rightmost step
  // buttons, whose column 42 ends at x 335, and for the lowest step bar, row 38, which ends at y
  // 303.
  pc::MoveMouse(600, 400);
  EXPECT_EQ(pc::machine.mouse.x, 350);
  EXPECT_EQ(pc::machine.mouse.y, 335);
  pc::MoveMouse(-5, -5);
  EXPECT_EQ(pc::machine.mouse.x, 0);
  EXPECT_EQ(pc::machine.mouse.y, 0);
}

}  // namespace
}  // namespace editor_test

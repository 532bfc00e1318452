// The editor palette and the 60-row set-up sequence, checked on the colours
// the display shows for each attribute.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/screen.h"
#include "toolkit/vga60fix.h"
#include "toolkit/ymiscutl.h"
#include "toolkit_support.h"

using namespace toolkit_test;

namespace {

const pc::Rgb EditorPalette[16] = {
    {0, 0, 0},   {55, 55, 0},  {60, 25, 0}, {50, 0, 0},  {40, 0, 40},  {0, 0, 60},
    {30, 40, 60}, {0, 60, 0},  {0, 35, 0},  {18, 0, 0},  {32, 0, 0},   {20, 0, 0},
    {38, 0, 0},  {21, 21, 21}, {42, 42, 42}, {63, 63, 63}};

bool Shows(int attribute, const pc::Rgb& colour) {
  pc::Rgb shown = pc::AttributeColour(attribute);
  return shown.r == colour.r && shown.g == colour.g && shown.b == colour.b;
}

void ScramblePalette() {
  for (int16_t i = 0; i < 16; i++) SetPaletteEntry(i, 0x050403 * (i + 1));
}

void ExpectEditorPalette() {
  for (int i = 0; i < 16; i++) {
    pc::Rgb shown = pc::AttributeColour(i);
    EXPECT_TRUE(Shows(i, EditorPalette[i]))
        << "attribute " << i << " shows " << int(shown.r) << ", " << int(shown.g) << ", "
        << int(shown.b);
  }
}

TEST_F(ToolkitTest, SixtyRowSequenceEndsInTheEditorPalette) {
  for (int16_t from : {30, 60}) {
    SCOPED_TRACE(from);
    SetTextRows(80, from);
    ScramblePalette();
    SetTextRows(80, 60);
    FixPaletteRegisters();
    SetEditorPalette();
    ExpectEditorPalette();
  }
}

// Start-up's order: the palette is set on the 30-row grid of the mode set-up,
// before any switch to 60 rows.
TEST_F(ToolkitTest, OnTheModeAsSetUpTheEditorPaletteNeedsNoFix) {
  SetScreenMode();
  ScramblePalette();
  SetEditorPalette();
  ExpectEditorPalette();
}

TEST_F(ToolkitTest, SetEditorPaletteTwiceGivesTheSamePalette) {
  SetTextRows(80, 30);
  SetTextRows(80, 60);
  FixPaletteRegisters();
  SetEditorPalette();
  SetEditorPalette();
  ExpectEditorPalette();
}

TEST_F(ToolkitTest, WithoutFixPaletteRegistersTheBrightAttributesAreWrong) {
  SetTextRows(80, 30);
  SetTextRows(80, 60);
  SetEditorPalette();
  for (int i = 0; i < 8; i++) EXPECT_TRUE(Shows(i, EditorPalette[i])) << "attribute " << i;
  // Attribute 15 shows the bright white of the display's defaults, which
  // happens to be the editor's white too.
  for (int i = 8; i < 15; i++) EXPECT_FALSE(Shows(i, EditorPalette[i])) << "attribute " << i;
}

TEST_F(ToolkitTest, FixPaletteRegistersMapsOnlyEightToFifteen) {
  for (int i = 0; i < 16; i++) pc::machine.video.attributeRegisters[i] = uint8_t(40 + i);
  FixPaletteRegisters();
  for (int i = 0; i < 8; i++) EXPECT_EQ(pc::machine.video.attributeRegisters[i], 40 + i) << i;
  for (int i = 8; i < 16; i++) EXPECT_EQ(pc::machine.video.attributeRegisters[i], i) << i;
}

}  // namespace

// TONNAGER editor screen: the framed 640x480 page with the command bar, the
// mech type, the five attribute rows and their step buttons, the animation
// panel, the pictures, the version line and the notice.
#include "editor/tonnager.h"
#include "files/yvgrload.h"
#include "pc/screen.h"
#include "toolkit/vga60fix.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"
#include "toolkit/ymousesg.h"

// Attribute i: caption and value on row 14 + 5i, panel and step bar on row
// 13 + 5i, step bar set i + 1, codes 4i + 2 to 4i + 5.
const AttributeRow AttributeRowTable[VariantAttributeCount + 1] = {
    {},
    {"MAX WEIGHT......", 19, 4, 20, 18, 7, 3, 19, 21, 2, 28, 18, {6, 7, 8, 9},
     &VariantRecordFields::MaxWeight},
    {"SPEED...........", 24, 4, 20, 23, 7, 3, 24, 21, 3, 28, 23, {10, 11, 12, 13},
     &VariantRecordFields::Speed},
    {"JUMP CAPACITY...", 29, 4, 20, 28, 7, 3, 29, 21, 4, 28, 28, {14, 15, 16, 17},
     &VariantRecordFields::JumpCapacity},
    {"HEAT SINKS......", 34, 4, 20, 33, 7, 3, 34, 21, 5, 28, 33, {18, 19, 20, 21},
     &VariantRecordFields::HeatSinks},
    {"HEAD ARMOR......", 39, 4, 20, 38, 7, 3, 39, 21, 6, 28, 38, {22, 23, 24, 25},
     &VariantRecordFields::HeadArmor},
};

namespace {

constexpr const char* CommandCaptions = "[L]oad,[S]ave,[H]elp,[M]ode,[Q]uit,";
constexpr const char* StepCaptions = "-5,-1,+1,+5,";
constexpr const char* EditorNotice =
    "Click a button or press the key in brackets. Arrows pick and change a value.";

void SetUpSixtyRows() {
  ClearScreen();
  SetTextRows(80, 60);
  FixPaletteRegisters();
  SetEditorPalette();
}

// Light edge outside top and left, dark edge inside; each groove is light
// above, white, dark below.
void DrawScreenFrame() {
  SetColour(15);
  DrawLine(1, 1, 638, 1);
  DrawLine(638, 478);
  DrawLine(1, 478);
  DrawLine(1, 1);
  DrawLine(2, 30, 637, 30);
  DrawLine(2, 349, 637, 349);
  SetColour(13);
  DrawLine(2, 476, 2, 2);
  DrawLine(637, 2);
  DrawLine(639, 0, 639, 479);
  DrawLine(0, 479);
  DrawLine(2, 31, 637, 31);
  DrawLine(2, 350, 637, 350);
  SetColour(14);
  DrawLine(0, 478, 0, 0);
  DrawLine(639, 0);
  DrawLine(637, 2, 637, 477);
  DrawLine(2, 477);
  DrawLine(2, 29, 637, 29);
  DrawLine(2, 348, 637, 348);
}

void DrawCaption(int16_t row, int16_t column, const char* caption) {
  SetColour(1);
  LocateText(row, column);
  PrintText(caption, true);
}

void DrawInformationRows() {
  DrawCaption(9, 4, "MECH TYPE.......");
  DrawEditorPanel(20, 8, 24, 3);
  SetColour(3);
  LocateText(9, 22);
  PrintText(VariantRecord.MechTypeName, true);

  DrawCaption(14, 4, "USER VARIANT #..");
  DrawEditorPanel(20, 13, 7, 3);
  SetColour(3);
  LocateText(14, 21);
  PrintNumber(VariantRecord.VariantNumber);
}

void DrawAttributeRow(const AttributeRow& row) {
  DrawCaption(row.captionRow, row.captionColumn, row.caption);
  DrawEditorPanel(row.panelColumn, row.panelRow, row.panelWidth, row.panelHeight);
  SetColour(3);
  LocateText(row.valueRow, row.valueColumn);
  PrintNumber(VariantRecord.*row.field);
  DrawButtonBar(row.stepSet, row.stepColumn, row.stepRow, StepCaptions);
}

void DrawPictureRow() {
  for (int16_t k = 0; k <= 9; k++) {
    PutBlock(static_cast<int16_t>(123 + 40 * k), 385, SpriteArray, SpriteWords * k, PutMode::Xor);
  }
}

}  // namespace

void DrawEditorScreen() {
  SetUpSixtyRows();
  MouseConfine(0, 0, 350, 335);
  DrawScreenFrame();
  DrawButtonBar(1, 2, 2, CommandCaptions);
  DrawInformationRows();
  for (int i = 1; i <= 5; i++) DrawAttributeRow(AttributeRowTable[i]);
  DrawEditorPanel(47, 8, 31, 33);
  DrawPictureRow();
  SetColour(15);
  PrintCentredOnScreen(55, "Version 1.0");
  LocateText(58, 2);
  PrintText(EditorNotice, true);
  IndicatorArrow.ArrowRedrawPending = 1;
}

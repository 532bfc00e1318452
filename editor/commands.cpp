// TONNAGER commands: every key and click on the editor screen becomes a
// CommandCode (1 Load, 2 Save, 3 Help, 4 Mode, 5 Quit, 6-25 the steps -5,
// -1, +1, +5 of attribute (code - 2) div 4), carried out by ExecuteCommand.
#include <string>

#include "editor/tonnager.h"
#include "files/yvgrload.h"
#include "pc/keys.h"
#include "pc/screen.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"
#include "toolkit/ymousesg.h"

// Polling turns input into a code, with 0 for nothing left to do, and the main loop hands other
// codes to ExecuteCommand. Up and Down are finished inside the poll, since they only move the "->"
// mark. That mark picks the attribute for keyboard steps, whereas a clicked step button names its
// own and leaves the mark alone. Steps alter VariantRecord in memory; the file is written only on
// Save.
IndicatorArrowState IndicatorArrow;
// 0 stands for the colours set at start-up; ModeCommand then goes round 1, 2, 3 and back to 1.
float PolygonColourScheme = 0;

namespace {

constexpr int16_t FirstArrowRow = 19;
constexpr int16_t LastArrowRow = 39;
constexpr int16_t ArrowColumn = 2;

// Erases no earlier arrow, because it runs on the first poll or after the whole screen was
// redrawn.
void DrawArrowAtFirstAttribute() {
  IndicatorArrow.ArrowAttribute = 1;
  IndicatorArrow.ArrowRedrawPending = 0;
  IndicatorArrow.ArrowRow = IndicatorArrow.ArrowPreviousRow = FirstArrowRow;
  MouseHide();
  LocateText(FirstArrowRow, ArrowColumn);
  SetColour(3);
  PrintText("->", true);
  MouseShow();
}

// Row and attribute must move together, 5 rows to one attribute, or the mark would point at one
// value while the keys change another. The callers check the limits.
void MoveArrow(int rowChange, int attributeChange) {
  IndicatorArrowState& arrow = IndicatorArrow;
  arrow.ArrowRow = arrow.ArrowRow + rowChange;
  LocateText(static_cast<int16_t>(arrow.ArrowPreviousRow), ArrowColumn);
  MouseHide();
  PrintText("  ", false);
  LocateText(static_cast<int16_t>(arrow.ArrowRow), ArrowColumn);
  SetColour(3);
  PrintText("->", true);
  MouseShow();
  arrow.ArrowPreviousRow = arrow.ArrowRow;
  arrow.ArrowAttribute = arrow.ArrowAttribute + attributeChange;
}

// The code of step k (0 -5, 1 -1, 2 +1, 3 +5) of the selected attribute.
int16_t ArrowStepCode(int step) {
  // Attribute 3 with step 1 gives 12 + 2 + 1 = 15, which StepCommand splits back into 3 and 1.
  return static_cast<int16_t>(4 * IndicatorArrow.ArrowAttribute + 2 + step);
}

int16_t ExtendedKeyCommand(unsigned char scanCode) {
  switch (scanCode) {
    case scan::Up:
      if (IndicatorArrow.ArrowRow > FirstArrowRow) MoveArrow(-5, -1);
      return 0;
    case scan::Down:
      if (IndicatorArrow.ArrowRow < LastArrowRow) MoveArrow(5, 1);
      return 0;
    case scan::Left: return ArrowStepCode(1);
    case scan::Right: return ArrowStepCode(2);
    case scan::CtrlLeft: return ArrowStepCode(0);
    case scan::CtrlRight: return ArrowStepCode(3);
    default: return 0;
  }
}

int16_t CharacterCommand(char c) {
  switch (c) {
    case '-': return ArrowStepCode(1);
    case '+': return ArrowStepCode(2);
    case 'L': case 'l': return 1;
    case 'S': case 's': return 2;
    case 'H': case 'h': return 3;
    case 'M': case 'm': return 4;
    case 'Q': case 'q': return 5;
    default: return 0;
  }
}

void SaveCommand() {
  // Start-up sets this name too, so Save does nothing, without a message, until a known mech is
  // loaded.
  if (VariantRecord.MechTypeName == UnknownMechType) return;
  if (!WriteVariantFile()) return;
  OpenCentredWindow(28, 14);
  SetColour(15);
  PrintCentred(1, "File Successfully Saved!");
  PutBlock(static_cast<int16_t>(8 * CurrentWindow.InnerColumn + 87),
           static_cast<int16_t>(8 * CurrentWindow.InnerRow + 27), SpriteArray, 0, PutMode::Xor);
  WaitOkButton(11);
  CloseWindow();
}

void ModeCommand() {
  struct ColourPair {
    float a, b;
  };
  static const ColourPair schemes[4] = {{3, 5}, {4, 1}, {7, 2}, {5, 3}};
  PolygonColourScheme = PolygonColourScheme + 1;
  if (PolygonColourScheme > 3) PolygonColourScheme = 1;
  const ColourPair& pair = schemes[static_cast<int>(PolygonColourScheme)];
  // Each tick redraws one trail position per outline, so the new colours spread over the next
  // eight ticks.
  Animation.PolygonColourA = pair.a;
  Animation.PolygonColourB = pair.b;
}

bool StepApplies(int step, int16_t value, const VariantAttributeFormat& limits) {
  switch (step) {
    // A step that would pass a limit is refused, not shortened: with a lowest value of 10, -5
    // works from 15 but not from 14.
    case 0: return value > limits.lowest + 4;
    case 1: return value > limits.lowest;
    case 2: return value < limits.highest;
    default: return value < limits.highest - 4;
  }
}

void StepCommand(int16_t code) {
  static const int16_t stepSizes[4] = {-5, -1, 1, 5};
  // Needs a code from 6 to 25, which ExecuteCommand ensures. Code 24 gives attribute 5 and step 2,
  // so +1.
  int attribute = (code - 2) / 4;
  int step = (code - 2) % 4;
  const AttributeRow& row = AttributeRowTable[attribute];
  int16_t& value = VariantRecord.*row.field;
  if (!StepApplies(step, value, VariantAttributeTable[attribute])) return;
  value = static_cast<int16_t>(value + stepSizes[step]);
  SetColour(3);
  LocateText(row.valueRow, row.valueColumn);
  PrintNumber(value);
}

}  // namespace

int16_t PollKeyboardCommand() {
  if (IndicatorArrow.ArrowAttribute == 0 || IndicatorArrow.ArrowRedrawPending == 1) {
    DrawArrowAtFirstAttribute();
  }
  std::string key = ReadKey();
  if (key.empty()) return 0;
  // A two-character key is an extended one, with its scan code in the second character.
  if (key.size() == 2) return ExtendedKeyCommand(static_cast<unsigned char>(key[1]));
  if (key.size() == 1) return CharacterCommand(key[0]);
  return 0;
}

int16_t PollMouseCommand() {
  int16_t x = 0, y = 0;
  if (MousePressInfo(0, x, y) == 0) return 0;
  float r = HitTestButtonBar(1, x, y);
  if (r > 0) return static_cast<int16_t>(r);
  for (int16_t set = 2; set <= 6; set++) {
    r = HitTestButtonBar(set, x, y);
    // Sets 2 to 6 are the step bars of attributes 1 to 5: button 1 of set 2 gives 1 + 8 - 3 = 6,
    // button 4 of set 6 gives 25.
    if (r > 0) return static_cast<int16_t>(r + 4 * set - 3);
  }
  return 0;
}

void ExecuteCommand(int16_t code) {
  switch (code) {
    case 1: LoadCommand(); return;
    case 2: SaveCommand(); return;
    case 3: HelpCommand(); return;
    case 4: ModeCommand(); return;
    case 5: QuitCommand(); return;
    default:
      if (code >= 6 && code <= 25) StepCommand(code);
      return;
  }
}

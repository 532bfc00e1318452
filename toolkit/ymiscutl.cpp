// YMISCUTL: the prompts that wait for a key or a left click, and the
// editor's palette. The waits poll without pause; nothing flushes the
// keyboard or the press counter first, so typeahead answers at once.
#include "toolkit/ymiscutl.h"

#include <cmath>
#include <string>

#include "pc/keys.h"
#include "pc/screen.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymousesg.h"

namespace {

// Each prompt that draws buttons registers a bar under a set number, shows the mouse pointer, then
// reads a key and a press in turn until one settles the answer, and hides the pointer again.
// Clicks are matched against the set number used for drawing, so the bar must be drawn before the
// loop. WaitKeyOrClick draws nothing and leaves the pointer alone, and SetEditorPalette loads
// colours independently of the prompts.
constexpr int16_t YesSet = 7;
constexpr int16_t AnswerSet = 8;

bool IsKey(const std::string& key, const char* lower, const char* upper) {
  return key == lower || key == upper;
}

// Counts above 0 are one click at the last press position.
bool LeftClick(int16_t& x, int16_t& y) { return MousePressInfo(0, x, y) > 0; }

// Red sits in the low byte, green in the next and blue in the third, so (30, 40, 60) gives 30 +
// 10240 + 3932160 = 3942430.
int32_t PackedColour(int32_t red, int32_t green, int32_t blue) {
  return red + 256 * green + 65536 * blue;
}

}  // namespace

float AskYesNo(int16_t column, int16_t row) {
  DrawButtonBar(YesSet, column, row, "[Y]es,");
  DrawButtonBar(AnswerSet, static_cast<int16_t>(column + 11), row, "[N]o ,");
  SetColour(15);
  LocateText(static_cast<int16_t>(row + 1), static_cast<int16_t>(column + 8));
  PrintText("OR", false);
  MouseShow();
  float answer = 0;
  for (;;) {
    std::string k = ReadKey();
    if (IsKey(k, "y", "Y")) { answer = 1; break; }
    if (IsKey(k, "n", "N")) { answer = 0; break; }
    int16_t x = 0, y = 0;
    if (LeftClick(x, y)) {
      // Yes and No are separate sets of one button each, so 1 means a hit in both tests; a click
      // elsewhere keeps the loop going.
      float onYes = HitTestButtonBar(YesSet, x, y);
      float onNo = HitTestButtonBar(AnswerSet, x, y);
      if (onYes == 1) { answer = 1; break; }
      if (onNo == 1) { answer = 0; break; }
    }
  }
  MouseHide();
  return answer;
}

float AskYesNoAbort(int16_t column, int16_t row) {
  DrawButtonBar(AnswerSet, column, row, "[Y]es,[N]o,[A]bort,");
  MouseShow();
  float answer = 0;
  for (;;) {
    std::string k = ReadKey();
    if (IsKey(k, "y", "Y")) { answer = 1; break; }
    if (IsKey(k, "n", "N")) { answer = 0; break; }
    if (IsKey(k, "a", "A")) { answer = 2; break; }
    int16_t x = 0, y = 0;
    if (LeftClick(x, y)) {
      // Button numbers follow the label order, while the results keep yes as 1 and no as 0, as in
      // AskYesNo.
      float h = HitTestButtonBar(AnswerSet, x, y);
      if (h == 1) { answer = 1; break; }
      if (h == 2) { answer = 0; break; }
      if (h == 3) { answer = 2; break; }
    }
  }
  MouseHide();
  return answer;
}

void WaitOkButton(int16_t rowOffset) {
  // An inner width of 21 halves to 10, which puts the bar 7 columns right of the inner edge.
  int halfWidth = static_cast<int>(std::floor(CurrentWindow.InnerWidth / 2.0));
  int16_t column = static_cast<int16_t>(CurrentWindow.InnerColumn + halfWidth - 3);
  int16_t row = static_cast<int16_t>(CurrentWindow.InnerRow + rowOffset);
  DrawButtonBar(AnswerSet, column, row, "[O]k,");
  MouseShow();
  for (;;) {
    std::string k = ReadKey();
    if (k == "o" || k == "O" || k == std::string(1, key::Enter)) break;
    int16_t x = 0, y = 0;
    if (LeftClick(x, y) && HitTestButtonBar(AnswerSet, x, y) == 1) break;
  }
  MouseHide();
}

void WaitKeyOrClick() {
  for (;;) {
    int16_t x = 0, y = 0;
    if (LeftClick(x, y)) return;
    if (!ReadKey().empty()) return;
  }
}

void SetEditorPalette() {
  const int32_t table[16] = {
      PackedColour(0, 0, 0),   PackedColour(55, 55, 0), PackedColour(60, 25, 0),
      PackedColour(50, 0, 0),  PackedColour(40, 0, 40), PackedColour(0, 0, 60),
      PackedColour(43, 0, 0),  PackedColour(0, 60, 0),  PackedColour(0, 35, 0),
      PackedColour(18, 0, 0),  PackedColour(32, 0, 0),  PackedColour(20, 0, 0),
      PackedColour(38, 0, 0),  PackedColour(56, 0, 0),  PackedColour(7, 0, 0),
      PackedColour(63, 0, 0)};
  SetPaletteTable(table);
  // These entries replace values the table has just loaded, so they must come after it; 13 to 15
  // become greys in steps of 21.
  SetPaletteEntry(6, PackedColour(30, 40, 60));
  SetPaletteEntry(13, PackedColour(21, 21, 21));
  SetPaletteEntry(14, PackedColour(42, 42, 42));
  SetPaletteEntry(15, PackedColour(63, 63, 63));
}

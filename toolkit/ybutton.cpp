// YBUTTON: push buttons in bars and columns. Drawing a set records what
// each button covers; the hit tests read only that record, never the screen.
#include "toolkit/ybutton.h"

#include <vector>

#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ygwin60v.h"

// Shared by the drawing calls, which fill it, and the hit tests, which read it. The set number
// indexes the tables directly and has to lie within 0 to 8.
ButtonRegistryTables ButtonRegistry;

void ResetButtonRegistry() { ButtonRegistry = ButtonRegistryTables{}; }

namespace {

// The last valid indexes of the two tables in ButtonRegistryTables; they have to change together
// with the array sizes there.
constexpr int BarLastEntry = 82;
constexpr int ColumnLastEntry = 62;

struct ButtonColours {
  int16_t highlight, shadow;
};

ButtonColours ButtonEdgeColours() {
  switch (ColourMode) {
    case 0: return {15, 15};
    case 1: return {14, 13};
    default: return {0, 0};
  }
}

// Items end at their comma; a last item without one counts all the same.
std::vector<std::string> SplitCaptions(const std::string& captions) {
  // "Yes,No" and "Yes,No," both give two items. An empty item between two commas is kept and still
  // takes up a button number.
  std::vector<std::string> items;
  std::string item;
  for (char ch : captions) {
    if (ch == ',') {
      items.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

// Rounds down below zero too: -1 gives -1 where plain division gives 0, so a position just left of
// the screen is not taken for the first cell.
int FloorDiv8(int value) { return value >= 0 ? value / 8 : -((-value + 7) / 8); }

// Entries past the end of a table are dropped: only callers that break the
// column and row limits reach them.
void SetBarEntry(int set, int entry, int16_t value) {
  if (entry >= 0 && entry <= BarLastEntry) ButtonRegistry.BarTable[set][entry] = value;
}

void SetColumnEntry(int set, int entry, int16_t value) {
  if (entry >= 0 && entry <= ColumnLastEntry) ButtonRegistry.ColumnTable[set][entry] = value;
}

// Continues from the end of the line drawn before it, so the order of the calls in a frame
// matters.
void LineOn(int x, int y) { DrawLine(static_cast<float>(x), static_cast<float>(y)); }

// The label of length n has just been printed at cell origin (xL, yT) in
// colour 15; it moves onto a white face framed by a bevel.
void DrawButtonFace(int xL, int yT, int n, const ButtonColours& colours) {
  // n counts the label's trailing blank. The capture stops one pixel into that last cell, as there
  // is no text beyond it.
  std::vector<int16_t> T(
      static_cast<size_t>(BlockImageWords(static_cast<int16_t>(8 * n), 8)) + 1, 0);
  CaptureBlock(static_cast<int16_t>(xL), static_cast<int16_t>(yT),
               static_cast<int16_t>(xL + 8 * n - 8), static_cast<int16_t>(yT + 7), T, 0);
  // An image XORed onto itself leaves 0, which wipes the printed label.
  PutBlock(static_cast<int16_t>(xL), static_cast<int16_t>(yT), T, 0, PutMode::Xor);
  int right = xL + 8 * n;
  // Still drawn in the caller's colour 15. The frame has to be closed before the fill, which stops
  // at that colour.
  Line(xL + 6, yT + 2, right + 1, yT + 2);
  LineOn(right + 1, yT + 12);
  LineOn(xL + 6, yT + 12);
  LineOn(xL + 6, yT + 2);
  FloodFill(static_cast<int16_t>(xL + 8), static_cast<int16_t>(yT + 4), 15, 15);
  // Colour 15 XORed onto the white face gives 0, so the label comes out dark, one cell right of
  // and four pixels below where it was printed.
  PutBlock(static_cast<int16_t>(xL + 8), static_cast<int16_t>(yT + 4), T, 0, PutMode::Xor);

  // Highlight takes the left and top edges, shadow the right and bottom. Their lines meet without
  // sharing a pixel: the topmost highlight ends at right + 3, the outermost shadow stands at right
  // + 4.
  SetColour(colours.highlight);
  Line(xL + 5, yT + 13, xL + 5, yT + 1);
  LineOn(right + 2, yT + 1);
  Line(xL + 4, yT + 14, xL + 4, yT);
  LineOn(right + 3, yT);
  Line(xL + 3, yT + 14, xL + 3, yT);

  SetColour(colours.shadow);
  Line(right + 2, yT + 2, right + 2, yT + 13);
  LineOn(xL + 6, yT + 13);
  Line(right + 3, yT + 1, right + 3, yT + 14);
  LineOn(xL + 5, yT + 14);
  Line(right + 4, yT, right + 4, yT + 14);
}

}  // namespace

void DrawButtonBar(int16_t set, int16_t column, int16_t row, const std::string& captions) {
  ButtonColours colours = ButtonEdgeColours();
  for (int entry = 1; entry <= 80; entry++) ButtonRegistry.BarTable[set][entry] = 0;
  ButtonRegistry.BarTable[set][81] = column;
  ButtonRegistry.BarTable[set][82] = row;
  LocateText(row, column);
  int offset = 0;
  int16_t k = 1;
  for (const std::string& item : SplitCaptions(captions)) {
    std::string label = item + " ";
    int n = static_cast<int>(label.size());
    SetColour(15);
    PrintText(label, false);
    // The extra blank moves the text cursor over the gap between buttons and keeps it in step with
    // offset, which grows by n + 1.
    PrintText(" ", false);
    // The face begins inside the label's first cell, and that cell is not recorded. At column 10,
    // "OK,Quit" gives cells 11-12 to button 1 and 15-18 to button 2.
    for (int j = 1; j <= n - 1; j++) SetBarEntry(set, column + offset + j, k);
    DrawButtonFace(8 * (column - 1 + offset), 8 * (row - 1), n, colours);
    offset += n + 1;
    k++;
  }
}

void DrawButtonColumn(int16_t set, int16_t column, int16_t row, const std::string& captions) {
  ButtonColours colours = ButtonEdgeColours();
  for (int entry = 1; entry <= 62; entry++) ButtonRegistry.ColumnTable[set][entry] = 0;
  ButtonRegistry.ColumnTable[set][61] = column;
  ButtonRegistry.ColumnTable[set][62] = row;
  LocateText(row, column);
  int offset = 0;
  int16_t k = 1;
  int widest = 0;
  for (const std::string& item : SplitCaptions(captions)) {
    std::string label = item + " ";
    int n = static_cast<int>(label.size());
    SetColour(15);
    LocateText(static_cast<int16_t>(row + offset), column);
    PrintText(label, true);
    if (n > widest) widest = n;
    // A face is 15 pixels high and so takes two text rows: drawn from row 5, button 1 owns rows 5
    // and 6, button 2 rows 7 and 8.
    SetColumnEntry(set, row + offset, k);
    SetColumnEntry(set, row + offset + 1, k);
    DrawButtonFace(8 * (column - 1), 8 * (row - 1 + offset), n, colours);
    offset += 2;
    k++;
  }
  // HitTestButtonColumn takes its right edge from this entry, so a narrow button also answers in
  // the space beside it, up to the width of the widest.
  ButtonRegistry.ColumnTable[set][0] = static_cast<int16_t>(widest);
}

float HitTestButtonBar(int16_t set, int16_t x, int16_t y) {
  int top = 8 * (ButtonRegistry.BarTable[set][82] - 1);
  if (top <= y && y <= top + 14) {
    // Pixels count from 0 and text columns from 1: x = 80 falls in column 11.
    int entry = FloorDiv8(x) + 1;
    if (entry < 0 || entry > BarLastEntry) return 0;
    return ButtonRegistry.BarTable[set][entry];
  }
  return -1;
}

float HitTestButtonColumn(int16_t set, int16_t x, int16_t y) {
  const int16_t* table = ButtonRegistry.ColumnTable[set];
  int left = 8 * (table[61] - 1);
  // For a column drawn at 10 whose widest label has 5 cells, the span runs from x = 72 to 112,
  // both included.
  int right = 8 * (table[61] - 1 + table[0]);
  if (left <= x && x <= right) {
    int entry = FloorDiv8(y) + 1;
    if (entry < 0 || entry > ColumnLastEntry) return 0;
    return table[entry];
  }
  return -1;
}

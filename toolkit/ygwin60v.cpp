// YGWIN60V: framed windows on the 80x60 grid. One shared buffer holds the
// screen under the open window, so windows do not nest.
#include "toolkit/ygwin60v.h"

#include <cmath>

#include "pc/screen.h"
#include "toolkit/common.h"

// The interior of the window in text cells, without the one-cell frame. OpenWindow sets it; the
// printing and clearing calls place themselves by it.
WindowArea CurrentWindow;
// A first word of 0 means that no picture is saved. CloseWindow reads that word unconditionally,
// so the buffer must never become empty.
std::vector<int16_t> WindowSaveBuffer(2, 0);

void ResetWindowState() {
  CurrentWindow = WindowArea{};
  WindowSaveBuffer.assign(2, 0);
}

void Line(int xa, int ya, int xb, int yb) {
  DrawLine(static_cast<float>(xa), static_cast<float>(ya), static_cast<float>(xb),
           static_cast<float>(yb));
}

namespace {

struct WindowColours {
  int16_t light, dark, band;
};

WindowColours WindowFrameColours() {
  switch (ColourMode) {
    case 0: return {15, 15, 0};
    case 1: return {14, 13, 15};
    default: return {0, 0, 0};
  }
}

// The pixel rectangle of a cell rectangle, corners inclusive.
struct PixelFrame {
  int x0, y0, x1, y1;
};

// Cells count from 1 and pixels from 0: two cells from column 3 on cover x = 16 to 31.
PixelFrame CellsToPixels(int column, int row, int width, int height) {
  return {8 * (column - 1), 8 * (row - 1), 8 * (column + width - 1) - 1,
          8 * (row + height - 1) - 1};
}

void ClearPixelRectangle(int x0, int y0, int x1, int y1) {
  // The viewport limits the clearing to the rectangle. It has to be reset afterwards, or later
  // drawing would stay confined to it.
  SetViewport(static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
              static_cast<int16_t>(y1));
  ClearScreen();
  ResetViewport();
}

// Raised outer bevel (insets 1, 2) and sunken inner bevel (insets 5, 6).
void DrawWindowBevels(const PixelFrame& f, const WindowColours& c) {
  // The dark lines come first because dark and light share corner pixels, such as the bottom left
  // one at inset 1, and the light colour is meant to end up there.
  SetColour(c.dark);
  Line(f.x0 + 1, f.y1 - 1, f.x1 - 1, f.y1 - 1);
  Line(f.x1 - 1, f.y1 - 1, f.x1 - 1, f.y0 + 1);
  Line(f.x0 + 2, f.y1 - 2, f.x1 - 2, f.y1 - 2);
  Line(f.x1 - 2, f.y1 - 2, f.x1 - 2, f.y0 + 2);
  // The dark inner lines start at inset 1 and so cross the band at insets 3 and 4. DrawWindowBand
  // paints over that stretch and therefore has to run after this function.
  Line(f.x0 + 5, f.y1 - 1, f.x0 + 5, f.y0 + 5);
  Line(f.x0 + 5, f.y0 + 5, f.x1 - 1, f.y0 + 5);
  Line(f.x0 + 6, f.y1 - 2, f.x0 + 6, f.y0 + 6);
  Line(f.x0 + 6, f.y0 + 6, f.x1 - 2, f.y0 + 6);
  SetColour(c.light);
  Line(f.x0 + 1, f.y1 - 1, f.x0 + 1, f.y0 + 1);
  Line(f.x0 + 1, f.y0 + 1, f.x1 - 1, f.y0 + 1);
  Line(f.x0 + 2, f.y1 - 2, f.x0 + 2, f.y0 + 2);
  Line(f.x0 + 2, f.y0 + 2, f.x1 - 2, f.y0 + 2);
  Line(f.x0 + 6, f.y1 - 5, f.x1 - 5, f.y1 - 5);
  Line(f.x1 - 5, f.y1 - 5, f.x1 - 5, f.y0 + 5);
  Line(f.x0 + 7, f.y1 - 6, f.x1 - 6, f.y1 - 6);
  Line(f.x1 - 6, f.y1 - 6, f.x1 - 6, f.y0 + 6);
}

// The two-pixel band between the bevels (insets 3, 4).
void DrawWindowBand(const PixelFrame& f, const WindowColours& c) {
  SetColour(c.band);
  for (int inset = 3; inset <= 4; inset++) {
    Line(f.x0 + inset, f.y1 - inset, f.x0 + inset, f.y0 + inset);
    Line(f.x0 + inset, f.y0 + inset, f.x1 - inset, f.y0 + inset);
    Line(f.x1 - inset, f.y0 + inset, f.x1 - inset, f.y1 - inset);
    Line(f.x1 - inset, f.y1 - inset, f.x0 + inset, f.y1 - inset);
  }
}

// Halves go to the even neighbour in the default rounding mode: 12.5 becomes 12 and 13.5 becomes
// 14.
int16_t RoundToCell(float value) { return static_cast<int16_t>(std::nearbyint(value)); }

int16_t HalfLength(const std::string& text) { return static_cast<int16_t>(text.size() / 2); }

// The next word of text from position (1-based) on; the blank that ends it
// is consumed and dropped.
std::string NextWord(const std::string& text, size_t& position) {
  // Two blanks in a row yield an empty word between them, which PrintWrapped turns into one more
  // column of space.
  std::string word;
  while (position <= text.size()) {
    char ch = text[position - 1];
    position++;
    if (ch == ' ') break;
    word += ch;
  }
  return word;
}

}  // namespace

void OpenWindow(int16_t column, int16_t row, int16_t width, int16_t height) {
  WindowColours colours = WindowFrameColours();
  // The frame takes one cell on each side: a window at (25, 12) of 32 by 22 cells has its interior
  // at (26, 13) with 30 by 20.
  CurrentWindow = {static_cast<int16_t>(column + 1), static_cast<int16_t>(row + 1),
                   static_cast<int16_t>(width - 2), static_cast<int16_t>(height - 2)};
  WindowSaveBuffer.assign(
      static_cast<size_t>(BlockImageWords(static_cast<int16_t>(8 * width),
                                          static_cast<int16_t>(8 * height))) + 1,
      0);
  PixelFrame f = CellsToPixels(column, row, width, height);
  // The screen has to be saved before it is cleared, frame area included, because CloseWindow
  // restores the whole rectangle from this copy.
  CaptureBlock(static_cast<int16_t>(f.x0), static_cast<int16_t>(f.y0), static_cast<int16_t>(f.x1),
               static_cast<int16_t>(f.y1), WindowSaveBuffer, 0);
  ClearPixelRectangle(f.x0, f.y0, f.x1, f.y1);
  DrawWindowBevels(f, colours);
  DrawWindowBand(f, colours);
}

// With no window open the buffer holds no picture, and there is nothing to
// put back.
void CloseWindow() {
  if (WindowSaveBuffer[0] != 0) {
    // The frame starts one cell before the interior and cells count from 1, hence the 2: interior
    // column 26 leads back to pixel 192, the left edge of column 25.
    PutBlock(static_cast<int16_t>(8 * (CurrentWindow.InnerColumn - 2)),
             static_cast<int16_t>(8 * (CurrentWindow.InnerRow - 2)), WindowSaveBuffer, 0,
             PutMode::Replace);
  }
  // Marks the buffer as empty, so that closing again leaves the screen alone. The interior goes
  // back to cell (1, 1) but keeps its last width and height.
  WindowSaveBuffer.assign(2, 0);
  CurrentWindow.InnerColumn = 1;
  CurrentWindow.InnerRow = 1;
}

void OpenCentredWindow(int16_t innerWidth, int16_t innerHeight) {
  int width = innerWidth + 2;
  int height = innerHeight + 2;
  // An interior of 30 by 20 makes a window of 32 by 22, which goes to column 25 and row 19.
  int column = 41 - static_cast<int>(std::floor(width / 2.0));
  int row = 30 - static_cast<int>(std::floor(height / 2.0));
  OpenWindow(static_cast<int16_t>(column), static_cast<int16_t>(row), static_cast<int16_t>(width),
             static_cast<int16_t>(height));
}

// The frame survives, since its bevels lie within the outer eight pixels and the interior begins
// after them.
void ClearWindowInterior() {
  const WindowArea& w = CurrentWindow;
  PixelFrame f = CellsToPixels(w.InnerColumn, w.InnerRow, w.InnerWidth, w.InnerHeight);
  ClearPixelRectangle(f.x0, f.y0, f.x1, f.y1);
}

void PrintCentred(float rowOffset, const std::string& text) {
  const WindowArea& w = CurrentWindow;
  // With an interior at column 26 and 30 wide, a text of 10 characters starts at 26 + 15 - 5 = 36.
  // Both halves are rounded down.
  int column = w.InnerColumn + static_cast<int>(std::floor(w.InnerWidth / 2.0)) - HalfLength(text);
  LocateText(RoundToCell(static_cast<float>(w.InnerRow) + rowOffset),
             static_cast<int16_t>(column));
  PrintText(text, true);
}

void PrintWrapped(float rowOffset, const std::string& text) {
  const WindowArea& w = CurrentWindow;
  size_t position = 1;
  float column = static_cast<float>(w.InnerColumn + 1);
  float row = static_cast<float>(w.InnerRow) + rowOffset;
  // Leaves a one-cell margin on each side: in an interior of columns 26 to 55 words start at 27
  // and end at 54 at the latest.
  float limit = static_cast<float>(w.InnerColumn + w.InnerWidth - 1);
  while (position <= text.size()) {
    std::string word = NextWord(text, position);
    // Lines are set two rows apart. A word too long for a whole line is not broken: it moves to a
    // new line and is printed there in full.
    if (column + static_cast<float>(word.size()) > limit) {
      row = row + 2;
      column = static_cast<float>(w.InnerColumn + 1);
    }
    LocateText(RoundToCell(row), RoundToCell(column));
    PrintText(word, false);
    // The added cell stands for the blank that NextWord dropped.
    column = column + static_cast<float>(word.size()) + 1;
  }
}

// Two size words, then four planes of rows padded to whole bytes: 8 by 8 pixels give (4 + 1 * 8 *
// 4) / 2 = 18 words. The count has to fit the 16-bit result, at most 32767.
int16_t BlockImageWords(int16_t widthPixels, int16_t heightPixels) {
  int bytesPerPlaneRow = static_cast<int>(std::floor((widthPixels + 7) / 8.0));
  return static_cast<int16_t>((4 + bytesPerPlaneRow * heightPixels * 4) / 2);
}

void ShowFunctionAborted() {
  const std::string rule(30, '-');
  // The interior is 30 cells wide, exactly the length of the rule and of the message. The window
  // is still open on return, so closing it is left to the caller.
  OpenWindow(25, 12, 32, 22);
  SetColour(15);
  LocateText(CurrentWindow.InnerRow, CurrentWindow.InnerColumn);
  PrintText(rule, true);
  LocateText(static_cast<int16_t>(CurrentWindow.InnerRow + 1), CurrentWindow.InnerColumn);
  PrintText("** ERROR - FUNCTION ABORTED **", true);
  LocateText(static_cast<int16_t>(CurrentWindow.InnerRow + 2), CurrentWindow.InnerColumn);
  PrintText(rule, true);
}

void PrintCentredOnScreen(int16_t row, const std::string& text) {
  // A text of 10 characters starts at column 35. It has to be shorter than 80 characters to start
  // at column 1 or later.
  LocateText(row, static_cast<int16_t>(40 - HalfLength(text)));
  PrintText(text, false);
}

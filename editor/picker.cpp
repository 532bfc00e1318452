// The variant file picker: a five-column listing of the matching files on
// the 30-row grid, chosen with the cursor keys, Enter, Esc or the mouse.
#include <string>
#include <vector>

#include "editor/tonnager.h"
#include "files/yfile60v.h"
#include "pc/keys.h"
#include "pc/screen.h"
#include "toolkit/vga60fix.h"
#include "toolkit/ygwin60v.h"
#include "toolkit/ymiscutl.h"
#include "toolkit/ymousesg.h"

namespace {

// Lists up to 140 matching names in a table of 5 by 28 cells and returns the one picked, or an
// empty string when nothing matches or the user aborts. PickVariantFile sets up the screen, has
// the table filled and hands it to a loop that polls keyboard and mouse. Both kinds of input move
// one shared cursor, and an empty cell cannot be chosen. The highlight is made by inverting
// pixels, so a second inversion at the same place removes it.
constexpr int PickerColumns = 5;
constexpr int PickerRows = 28;

using NameTable = std::string[PickerColumns][PickerRows];

// Both fields count from 1, while NameTable counts from 0; NameUnder converts.
struct PickerCursor {
  int16_t column = 1;
  int16_t row = 1;
};

// The strip holds white text on black; painting it white first and putting
// the text back with Xor leaves black text on white.
void InvertStrip(std::vector<int16_t>& barBuffer, int16_t top, int16_t bottom,
                 int16_t lineY, int16_t seedY) {
  // The text must be captured before the strip is cleared, since the Xor below needs its pixels:
  // white on white gives black.
  CaptureBlock(0, top, 639, bottom, barBuffer, 0);
  SetViewport(0, top, 639, bottom);
  ClearScreen();
  ResetViewport();
  SetColour(15);
  // This line closes the side of the strip that faces the listing, so the fill from seedY cannot
  // run out into it.
  DrawLine(0, lineY, 639, lineY);
  FloodFill(0, seedY, 15, 15);
  PutBlock(0, top, barBuffer, 0, PutMode::Xor);
}

// Inverts the 112 by 16 pixel box of one cell. Column 2, row 3 covers x 136 to 247 and y 47 to 62.
void InvertHighlightBox(std::vector<int16_t>& highlightBuffer, const PickerCursor& cursor) {
  const int16_t x1 = static_cast<int16_t>(128 * cursor.column - 120);
  const int16_t x2 = static_cast<int16_t>(128 * cursor.column - 9);
  const int16_t y1 = static_cast<int16_t>(16 * cursor.row - 1);
  const int16_t y2 = static_cast<int16_t>(16 * cursor.row + 14);
  CaptureBlock(x1, y1, x2, y2, highlightBuffer, 0);
  PutBlock(x1, y1, highlightBuffer, 0, PutMode::Inverse);
}

// Fills the table in directory order, five names to a row, and stops once
// all 28 rows are full.
void ListMatchingFiles(const std::string& first, NameTable& names) {
  LocateText(2, 3);
  PrintText(first, true);
  names[0][0] = first;
  int16_t c = 0;
  int16_t r = 0;
  std::string name = first;
  while (!name.empty()) {
    name = FindNextFile();
    if (!name.empty()) {
      c = static_cast<int16_t>(c + 1);
      LocateText(static_cast<int16_t>(r + 2), static_cast<int16_t>(16 * c + 3));
      PrintText(name, false);
      names[c][r] = name;
    }
    // After the fifth column c becomes -1, so the next name's increment lands on column 0 of the
    // new row.
    if (c == 4) {
      c = -1;
      r = static_cast<int16_t>(r + 1);
    }
    // Leaves before a 141st name could be stored past the last row.
    if (r > 27) break;
  }
}

const std::string& NameUnder(const NameTable& names, const PickerCursor& cursor) {
  return names[cursor.column - 1][cursor.row - 1];
}

// The cursor stops at the edges without wrapping, which keeps NameUnder's indices in range. It may
// rest on an empty cell.
void MoveCursorByScanCode(PickerCursor& cursor, int16_t scanCode) {
  if (scanCode == scan::Up && cursor.row > 1) cursor.row = static_cast<int16_t>(cursor.row - 1);
  if (scanCode == scan::Down && cursor.row < PickerRows) cursor.row = static_cast<int16_t>(cursor.row + 1);
  if (scanCode == scan::Left && cursor.column > 1) cursor.column = static_cast<int16_t>(cursor.column - 1);
  if (scanCode == scan::Right && cursor.column < PickerColumns)
    cursor.column = static_cast<int16_t>(cursor.column + 1);
}

// One key of the selection loop; true when it ends the pick.
bool HandlePickerKey(const std::string& key, const NameTable& names, PickerCursor& cursor,
                     std::string& result) {
  if (key.size() == 2 && key[0] == '\0') {
    // The cast keeps scan codes of 128 and above positive where char is signed.
    MoveCursorByScanCode(cursor, static_cast<uint8_t>(key[1]));
    return false;
  }
  if (key.size() == 1 && key[0] == key::Enter) {
    if (NameUnder(names, cursor).empty()) return false;
    result = NameUnder(names, cursor);
    return true;
  }
  if (key.size() == 1 && key[0] == key::Esc) {
    result = "";
    return true;
  }
  return false;
}

// One left press of the selection loop; true when it ends the pick.
bool HandlePickerPress(int16_t x, int16_t y, const NameTable& names, PickerCursor& cursor,
                       std::string& result) {
  if (y >= 16 && y <= 463) {
    // A press at x 300, y 50 gives column 3, row 3, the 13th name listed. The cursor moves even
    // when the cell is empty.
    cursor.column = static_cast<int16_t>(x / 128 + 1);
    cursor.row = static_cast<int16_t>(y / 16);
    if (NameUnder(names, cursor).empty()) return false;
    result = NameUnder(names, cursor);
    return true;
  }
  // In the bottom strip the [Esc] of the prompt starts at text column 59, pixel 464, so a press to
  // the right of that acts as Esc.
  if (y >= 464 && x > 464) {
    result = "";
    return true;
  }
  return false;
}

std::string RunSelectionLoop(const NameTable& names) {
  std::vector<int16_t> highlightBuffer(BlockImageWords(320, 16) + 1);
  PickerCursor cursor;
  PickerCursor previous = cursor;
  // The first pass inverts previous, which still equals cursor, and then cursor; the box must
  // already be inverted once here to end up highlighted.
  InvertHighlightBox(highlightBuffer, cursor);

  std::string result;
  bool done = false;
  while (!done) {
    InvertHighlightBox(highlightBuffer, previous);
    InvertHighlightBox(highlightBuffer, cursor);
    previous = cursor;

    MouseShow();
    std::string key;
    int16_t count = 0;
    int16_t x = 0;
    int16_t y = 0;
    do {
      key = ReadKey();
      count = MousePressInfo(0, x, y);
    } while (key.empty() && count <= 0);
    MouseHide();

    if (!key.empty()) done = HandlePickerKey(key, names, cursor, result);
    // A press can only set done, so one on an empty cell does not cancel a pick the key has just
    // ended.
    if (count > 0 && HandlePickerPress(x, y, names, cursor, result)) done = true;
  }
  return result;
}

void ShowNoFilesWindow(const std::string& path, const std::string& mask) {
  SetTextRows(80, 60);
  FixPaletteRegisters();
  SetEditorPalette();
  OpenWindow(25, 10, 32, 16);
  const int16_t r = CurrentWindow.InnerRow;
  const int16_t c = CurrentWindow.InnerColumn;
  auto line = [](int16_t row, int16_t column, const std::string& text) {
    LocateText(row, column);
    PrintText(text, true);
  };
  line(r, c, "------------------------------");
  line(static_cast<int16_t>(r + 1), c, "|     *** FILE ERROR ***     |");
  line(static_cast<int16_t>(r + 2), c, "------------------------------");
  line(static_cast<int16_t>(r + 4), c, " No files found matching:");
  line(static_cast<int16_t>(r + 6), c, " PATH:");
  line(static_cast<int16_t>(r + 7), c, " " + (path.empty() ? std::string("(default)") : path));
  line(static_cast<int16_t>(r + 9), c, " MASK:");
  line(static_cast<int16_t>(r + 10), c, " " + mask);
  line(static_cast<int16_t>(r + 12), static_cast<int16_t>(c + 1), " Press [SPACE] or the left");
  line(static_cast<int16_t>(r + 13), static_cast<int16_t>(c + 1), " mouse button to continue.");
  WaitKeyOrClick();
  CloseWindow();
  ClearScreen();
}

}  // namespace

std::string PickVariantFile(const std::string& path, const std::string& mask) {
  // VariantPath is empty or ends in a backslash, so the mask can be appended directly.
  const std::string search = path + mask;
  SetTextRows(80, 30);
  MouseSetYRange(0, 479);
  MouseSetXRange(0, 639);

  SetColour(15);
  PrintText(" Searching - ", false);
  PrintText(search, true);
  std::vector<int16_t> barBuffer(3001);
  InvertStrip(barBuffer, 0, 13, 13, 0);

  const std::string first = FindFirstFile(search);
  if (first.empty()) {
    ShowNoFilesWindow(path, mask);
    return "";
  }

  NameTable names;
  ListMatchingFiles(first, names);
  LocateText(30, 1);
  PrintText(" Use the cursor keys or the mouse to select a file. Press [Esc] to abort.", false);
  InvertStrip(barBuffer, 464, 479, 464, 465);

  return RunSelectionLoop(names);
}

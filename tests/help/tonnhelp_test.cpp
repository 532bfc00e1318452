// The seven help pages: window size, title, where the text ends, the OK
// button, and the screen put back afterwards.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "help/tonnhelp.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "support/files.h"
#include "support/scratch.h"
#include "support/scripted.h"
#include "support/textgrid.h"
#include "support/variants.h"
#include "toolkit/vga60fix.h"
#include "toolkit/ymiscutl.h"

using namespace support;

namespace {

constexpr int InnerColumn = 16;  // every page is 50 cells wide

// The page is centred on row 31, and integer halving settles odd heights: inner height 29 gives 31
// - 31 / 2 = 16, and 34 gives 31 - 18 = 13.
int InnerRowOf(int innerHeight) { return 31 - (innerHeight + 2) / 2; }

// Something on every pixel row for the page to cover.
void DrawBackground() {
  // 80 by 60 text cells on 640x480 pixels makes each cell 8x8, which the pixel ranges in the arrow
  // test rely on.
  SetTextRows(80, 60);
  FixPaletteRegisters();
  SetEditorPalette();
  for (int y = 0; y < 480; y += 3) {
    // y is a multiple of 3, so y % 15 is 0, 3, 6, 9 or 12 and the colours are 1, 4, 7, 10 and 13.
    // None is the background 0 or the arrow's 3, so a line showing through a page can't pass for
    // either.
    SetColour(static_cast<int16_t>(1 + y % 15));
    DrawLine(0, y, 639, y);
  }
}

struct PageCase {
  const char* label;
  void (*show)();
  const char* title;
  int innerHeight;
  // Counted from the inner row, like lastTextRow.
  int okRow;
  int lastTextRow;  // offset from the inner row
  const char* lastLine;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its label instead
// of dumping the struct's bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.label; }

class HelpPageTest : public ::testing::TestWithParam<PageCase> {
 protected:
  ScratchFolder drive;
};

TEST_P(HelpPageTest, ShowsItsTextAboveOkAndPutsTheScreenBack) {
  const PageCase& c = GetParam();
  const std::string seen = (drive.path() / "page.txt").string();
  bool finished = false;
  Screen before, after;
  // The text view has to be taken before O is pressed, since O closes the page and show() then
  // returns.
  RunAfterStartUp(drive.path(), "text " + seen + "\nkey O\n", [&] {
    DrawBackground();
    before = SnapshotScreen();
    c.show();
    after = SnapshotScreen();
    // Set last, so that it also proves that show() came back.
    finished = true;
  });
  ASSERT_TRUE(finished);
  EXPECT_TRUE(before == after) << "the screen under the page changed";

  const std::vector<std::string> page = ReadTextView(seen);
  ASSERT_EQ(page.size(), 60u);
  const int ir = InnerRowOf(c.innerHeight);
  const std::string title = c.title;
  // Centres the title in the 50 cells: 33 characters start at 16 + 25 - 16 = 25, the odd cell
  // falling to the right.
  const int titleColumn = InnerColumn + 25 - static_cast<int>(title.size() / 2);
  EXPECT_EQ(TextAt(page, ir + 1, titleColumn, title.size()), title);
  // The blank after the dashes proves that the underline is no longer than the title.
  EXPECT_EQ(TextAt(page, ir + 2, titleColumn, title.size() + 1), std::string(title.size(), '-') + " ");

  const std::string last = c.lastLine;
  // Text starts one cell in, leaving 49 cells. lastLine must not be longer than that, or the
  // unsigned padding length wraps round.
  EXPECT_EQ(TextAt(page, ir + c.lastTextRow, InnerColumn + 1, 49), last + std::string(49 - last.size(), ' '));
  const std::string blankInside(50, ' ');
  for (int offset = 3; offset < c.okRow; ++offset) {
    // Text stands on every second row from offset 5, so lastTextRow is odd. With 23, rows 5, 7,
    // ... 23 are skipped here, while 3, 4, the rows between and those from 24 up to the OK button
    // must be blank.
    const bool textRow = offset >= 5 && offset <= c.lastTextRow && (offset - 5) % 2 == 0;
    if (textRow) continue;
    EXPECT_EQ(TextAt(page, ir + offset, InnerColumn, 50), blankInside) << "offset " << offset;
  }
  EXPECT_NE(TextAt(page, ir + c.okRow, InnerColumn, 50), blankInside) << "no OK button at its row";
}

// The keyboard page is tested through PageLines instead, because one O only takes it to its second
// screen.
INSTANTIATE_TEST_SUITE_P(
    Pages, HelpPageTest,
    ::testing::Values(
        PageCase{"HeatSinks", ShowHelpHeatSinks, "Tonnager Help System - Heat Sinks", 29, 26, 23,
                 "heavily armed 300 ton mech."},
        PageCase{"HeadArmor", ShowHelpHeadArmor, "Tonnager Help System - Head Armor", 29, 26, 23,
                 "attribute is 255."},
        PageCase{"MaxWeight", ShowHelpMaxWeight, "Tonnager Help System - Max Weight", 23, 20, 15,
                 "put a lot of mech into 300 tons."},
        PageCase{"Speed", ShowHelpSpeed, "Tonnager Help System - Speed", 31, 28, 25,
                 "and reset your mechs speed."},
        PageCase{"JumpCapacity", ShowHelpJumpCapacity, "Tonnager Help System - Jump Capacity", 34, 31,
                 29, "battlefield."},
        PageCase{"GettingStarted", ShowHelpGettingStarted, "Tonnager Help System - Getting Started", 28,
                 25, 21, "this software to create the mech of your dreams."}),
    [](const auto& info) { return std::string(info.param.label); });

// Runs the keys first, then takes the text view. Two O's follow because the keyboard page, seen on
// its first screen, needs both to close.
std::vector<std::string> PageSeenAfter(const std::string& keys, void (*show)()) {
  ScratchFolder drive;
  const std::string seen = (drive.path() / "page.txt").string();
  RunAfterStartUp(drive.path(), keys + "text " + seen + "\nkey O\nkey O\n", [&] {
    DrawBackground();
    show();
  });
  return ReadTextView(seen);
}

// What stands on given rows of a page once the keys before it were pressed:
// pieces without a closing blank run into the next one, and the keyboard
// page's second screen replaces its first, arrow gap included.
struct PageLines {
  const char* label;
  const char* keys;
  void (*show)();
  struct Line {
    // Rows and columns of the whole screen, not offsets into the page. width must equal the text's
    // length, as the comparison is exact.
    int row, column, width;
    const char* text;  // nullptr: blank across the width
  };
  std::vector<Line> lines;
};

void PrintTo(const PageLines& c, std::ostream* os) { *os << c.label; }

class HelpPageText : public ::testing::TestWithParam<PageLines> {};

TEST_P(HelpPageText, ShowsTheseLines) {
  const PageLines& c = GetParam();
  const std::vector<std::string> page = PageSeenAfter(c.keys, c.show);
  for (const PageLines::Line& line : c.lines) {
    const std::string expected = line.text ? line.text : std::string(line.width, ' ');
    EXPECT_EQ(TextAt(page, line.row, line.column, line.width), expected) << "row " << line.row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HelpPageText,
    ::testing::Values(
        PageLines{"PiecesJoinedWithNothingBetween", "", ShowHelpHeatSinks,
                  {{16 + 9, 17, 46, "room for them.These heat sinks will show up in"},
                   {16 + 11, 17, 44, "your weight total.You might pretend they are"}}},
        PageLines{"KeyboardFirstScreen", "", ShowHelpKeyboard,
                  {{21, 17, 49, "Tonnager can be used without ever touching the   "},
                   {30, 17, 49, "On most of the command buttons there are         "}}},
        PageLines{"KeyboardSecondScreenArrowInItsGap", "key O\n", ShowHelpKeyboard,
                  {{17, 16, 50, "     Tonnager Help System - Keyboard Commands     "},
                   {21, 16, 50, " The keyboard interface indicator arrow (->)      "},
                   {23, 17, 49, "shows you which mech attribute you can currently "},
                   {30, 16, 50, nullptr}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The script ends on the second screen, which then stays on the screen.
TEST(HelpPageArrow, IsDrawnInTheEditorsArrowColour) {
  ScratchFolder drive;
  RunAfterStartUp(drive.path(), "key O\n", [&] {
    DrawBackground();
    ShowHelpKeyboard();
  });
  // Cells IC+41 and IC+42 of row IR+5: columns 57-58, row 21.
  int arrowPixels = 0, otherInk = 0;
  // Cells count from 1: row 21 starts at pixel (21 - 1) * 8 = 160, column 57 at 56 * 8 = 448, and
  // two columns end before 464.
  for (int y = 160; y < 168; ++y)
    for (int x = 448; x < 464; ++x) {
      const uint8_t p = pc::machine.video.pixels[y][x];
      arrowPixels += p == 3;
      otherInk += p != 3 && p != 0;
    }
  // Without this, an empty gap would pass the check for other ink.
  EXPECT_GT(arrowPixels, 0);
  EXPECT_EQ(otherInk, 0);
}

}  // namespace

// The picker's listing: where the names stand, the inverted strips, the
// highlight, and the window shown when nothing matches.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/tonnager.h"
#include "pc/machine.h"
#include "support/files.h"
#include "support/scratch.h"
#include "support/scripted.h"
#include "support/textgrid.h"
#include "support/variants.h"

using namespace support;

namespace {

// The closing backslash matters: the title shows path and pattern joined with nothing in between.
const std::string MekPath = "C:\\MECH2\\MEK\\";

// F000.MEK, F001.MEK, ...: directory order is name order.
std::string FileName(int i) { return "F" + std::to_string(1000 + i).substr(1) + ".MEK"; }

// Pick leaves its view, pixels and row count in the fields below, and each further call overwrites
// them.
class PickerListingTest : public ::testing::Test {
 protected:
  ScratchFolder drive;

  void MakeVariantFiles(int count) {
    // The contents are a mere filler, since the picker tests use nothing but the names.
    for (int i = 0; i < count; ++i) WriteFileBytes(drive.path() / "MECH2" / "MEK" / FileName(i), "MEK");
  }

  // Runs the picker under script; the screen as it stands on return.
  std::string Pick(const std::string& script, const std::string& path = MekPath) {
    // Differs from the empty string of an abort, so a picker that never came back is not mistaken
    // for one.
    std::string result = "<picker did not return>";
    RunAfterStartUp(drive.path(), script, [&] {
      result = PickVariantFile(path, "*.MEK");
      // Taken inside the run, straight after the picker returns, so the fields show what it left
      // on the screen.
      screen = CurrentTextView();
      pixels = SnapshotScreen();
      textRows = pc::machine.video.textRows;
    });
    return result;
  }

  // Pixels are stored row by row, 640 to a row: (136, 15) is index 9600 + 136 = 9736.
  uint8_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(640 * y + x)]; }

  std::vector<std::string> screen;
  Screen pixels;
  int textRows = 0;
};

// Text position of a name's first character on the 30-row grid. Names start at columns 3, 19, 35,
// 51 and 67 from row 2 on, so row 28, column 67 holds file 5 * 26 + 4 = 134.
struct ListedCell {
  int row, column;
  int file;
};

struct ListingCase {
  const char* label;
  int files;
  // Leaves the highlight off the cells checked. The box of row r also
  // covers the last pixel line of the row above it.
  const char* script;
  std::vector<ListedCell> cells;
  int firstUnlisted;  // -1 when every file is listed
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.label; }

class PickerLayoutTest : public PickerListingTest,
                         public ::testing::WithParamInterface<ListingCase> {};

TEST_P(PickerLayoutTest, NamesStandInFiveColumnsOfTwentyEightRows) {
  const ListingCase& c = GetParam();
  MakeVariantFiles(c.files);
  // Every script here ends with Esc, which gives an empty name.
  EXPECT_EQ(Pick(c.script), "");
  ASSERT_EQ(textRows, 30);
  for (const ListedCell& cell : c.cells)
    EXPECT_EQ(TextAt(screen, cell.row, cell.column, 8), FileName(cell.file))
        << "row " << cell.row << ", column " << cell.column;
  // Five columns of 28 rows hold 140 names, so with 141 files the one with index 140 has no cell.
  // Whole rows are searched, so it is found wherever it might appear.
  if (c.firstUnlisted >= 0) {
    for (const std::string& row : screen)
      EXPECT_EQ(row.find(FileName(c.firstUnlisted)), std::string::npos) << row;
  }
  EXPECT_EQ(TextAt(screen, 1, 1, 32), " Searching - C:\\MECH2\\MEK\\*.MEK ");
  EXPECT_EQ(TextAt(screen, 30, 1, 80),
            " Use the cursor keys or the mouse to select a file. Press [Esc] to abort.       ");
}

// The box of list row 2 would still touch the last pixel line of the first names, hence two Downs
// for one file and three when names fill two rows. With 141 files the highlight stays on file 0,
// which is left out of the cells checked.
INSTANTIATE_TEST_SUITE_P(
    Counts, PickerLayoutTest,
    ::testing::Values(
        ListingCase{"One", 1, "key Down\nkey Down\nkey Esc\n", {{2, 3, 0}}, -1},
        ListingCase{"Six", 6, "key Down\nkey Down\nkey Down\nkey Esc\n",
                    {{2, 3, 0}, {2, 19, 1}, {2, 35, 2}, {2, 51, 3}, {2, 67, 4}, {3, 3, 5}}, -1},
        ListingCase{"HundredFortyOne", 141, "key Esc\n",
                    {{2, 19, 1}, {3, 3, 5}, {28, 67, 134}, {29, 3, 135}, {29, 51, 138}, {29, 67, 139}},
                    140}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PickerListingTest, TitleAndBottomStripsAreWhiteWithBlackText) {
  MakeVariantFiles(1);
  Pick("key Down\nkey Esc\n");
  // The title strip is 14 lines high and stops short of y 15, where the highlight box of the first
  // list row begins. The bottom strip fills text row 30, y 464 to 479.
  for (int y = 0; y <= 13; ++y) EXPECT_EQ(Pixel(639, y), 15) << "title strip, y " << y;
  EXPECT_EQ(Pixel(639, 14), 0);
  EXPECT_EQ(Pixel(639, 463), 0);
  for (int y = 464; y <= 479; ++y) EXPECT_EQ(Pixel(639, y), 15) << "bottom strip, y " << y;
  // The "S" of " Searching - " in black: some pixel of its cell is 0, some 15.
  int black = 0;
  // The cell part inside the strip has 8 * 14 = 112 pixels. Requiring some black but not all of it
  // proves there is a glyph without fixing its shape.
  for (int y = 0; y <= 13; ++y)
    for (int x = 8; x < 16; ++x) black += Pixel(x, y) == 0;
  EXPECT_GT(black, 0);
  EXPECT_LT(black, 8 * 14);
}

TEST_F(PickerListingTest, HighlightMovesWithTheCursorAndLeavesTheOldCellAsItWas) {
  MakeVariantFiles(6);
  Pick("key Esc\n");
  // A copy is needed, because the next Pick replaces pixels.
  const Screen firstCellHighlighted = pixels;
  Pick("key Right\nkey Esc\n");
  // Box of cell (1, 1): x 8-119, y 15-30; of cell (2, 1): x 136-247.
  EXPECT_EQ(firstCellHighlighted[640 * 15 + 8], 15);
  EXPECT_EQ(Pixel(8, 15), 0);
  EXPECT_EQ(Pixel(136, 15), 15);
  EXPECT_EQ(Pixel(247, 30), 15);
  EXPECT_EQ(Pixel(248, 30), 0);
  EXPECT_EQ(TextAt(screen, 2, 3, 8), FileName(0));
  // The box begins at x 136, which is column 18, one blank before the name at column 19.
  EXPECT_EQ(TextAt(screen, 2, 18, 10), " " + FileName(1) + " ");  // in the box
  // Each cell gains and loses the highlight again on the way, which would show up any damage that
  // builds up when a cell is restored.
  Pick("key Right\nkey Left\nkey Right\nkey Esc\n");
  EXPECT_EQ(TextAt(screen, 2, 3, 8), FileName(0));
  EXPECT_EQ(Pixel(136, 15), 15);
}

struct EmptyListingCase {
  const char* label;
  const char* path;
  const char* shownPath;
};

void PrintTo(const EmptyListingCase& c, std::ostream* os) { *os << c.label; }

class PickerEmptyListingTest : public PickerListingTest,
                               public ::testing::WithParamInterface<EmptyListingCase> {};

TEST_P(PickerEmptyListingTest, ShowsTheFileErrorWindowAndGivesNothing) {
  const EmptyListingCase& c = GetParam();
  const std::string seen = (drive.path() / "window.txt").string();
  // The view is saved while the window waits, and Space then closes it. An empty listing gives the
  // same result as an abort.
  EXPECT_EQ(Pick("text " + seen + "\nkey Space\n", c.path), "");

  const std::vector<std::string> window = ReadTextView(seen);
  ASSERT_EQ(window.size(), 60u);
  EXPECT_EQ(TextAt(window, 12, 26, 30), "|     *** FILE ERROR ***     |");
  EXPECT_EQ(TextAt(window, 15, 26, 25), " No files found matching:");
  EXPECT_EQ(TextAt(window, 17, 26, 6), " PATH:");
  // The line is 30 columns wide: a blank, the path, then padding. "(default)" has 9 characters and
  // is followed by 20 blanks.
  EXPECT_EQ(TextAt(window, 18, 26, 30), std::string(" ") + c.shownPath +
                                            std::string(29 - std::string(c.shownPath).size(), ' '));
  EXPECT_EQ(TextAt(window, 21, 26, 6), " *.MEK");
  EXPECT_EQ(TextAt(window, 23, 27, 26), " Press [SPACE] or the left");
  EXPECT_EQ(TextAt(window, 24, 27, 26), " mouse button to continue.");

  // The picker's 30-row mode must not outlast the call, even when no listing was shown.
  EXPECT_EQ(textRows, 60);
  for (uint8_t p : pixels) ASSERT_EQ(p, 0) << "the screen is left cleared";
}

// No variant files are made for these cases. A folder or drive that does not exist has to end in
// the same window as an empty folder, and an empty path is shown as "(default)".
INSTANTIATE_TEST_SUITE_P(Paths, PickerEmptyListingTest,
                         ::testing::Values(EmptyListingCase{"CurrentFolder", "", "(default)"},
                                           EmptyListingCase{"MissingFolder", "C:\\NOWHERE\\",
                                                            "C:\\NOWHERE\\"},
                                           EmptyListingCase{"MissingDrive", "Q:\\MEK\\", "Q:\\MEK\\"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace

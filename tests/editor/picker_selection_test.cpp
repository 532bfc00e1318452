// Choosing in the picker: cursor keys with their edges, Enter, Esc, other
// keys, and the mouse rules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "editor/tonnager.h"
#include "pc/machine.h"
#include "support/files.h"
#include "support/scratch.h"
#include "support/scripted.h"
#include "support/textgrid.h"
#include "support/variants.h"

using namespace support;

namespace {

// F000.MEK, F001.MEK, ...: directory order is name order.
std::string FileName(int i) { return "F" + std::to_string(1000 + i).substr(1) + ".MEK"; }

// Ends every copy with a newline, so the result can be joined directly to further script lines.
// Zero times gives an empty string.
std::string Repeat(const std::string& line, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += line + "\n";
  return lines;
}

// One script with the name it must give. The file count decides which cells are empty: 141 fills
// the whole table, while 6 leaves everything after the first cell of row 2 empty.
struct SelectionCase {
  const char* label;
  int files;
  // Moves stop at the table's edges instead of wrapping. Nine Rights and forty Downs end at column
  // 5, row 28; Up and Left then lead to column 4, row 27, which is file 5 * 26 + 3 = 133.
  std::string script;
  std::string result;  // "" for an abort
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.label; }

class PickerSelectionTest : public ::testing::TestWithParam<SelectionCase> {
 protected:
  ScratchFolder drive;
};

TEST_P(PickerSelectionTest, GivesTheChosenName) {
  const SelectionCase& c = GetParam();
  for (int i = 0; i < c.files; ++i) WriteFileBytes(drive.path() / "MECH2" / "MEK" / FileName(i), "MEK");
  // Not a possible file name and not empty, so a run that breaks off fails even where an abort is
  // expected.
  std::string result = "<picker did not return>";
  bool pointerHidden = false;
  RunAfterStartUp(drive.path(), c.script, [&] {
    result = PickVariantFile("C:\\MECH2\\MEK\\", "*.MEK");
    // The mouse driver keeps a counter that is negative while the pointer is hidden. It is read
    // right after the picker returns, and the pointer must be hidden after a choice and an abort
    // alike.
    pointerHidden = pc::machine.mouse.visibility < 0;
  });
  EXPECT_EQ(result, c.result);
  EXPECT_TRUE(pointerHidden);
}

// Cell (column c, row r) of the table holds file 5(r - 1) + c - 1 when full.
// Its centre on the 30-row grid: x 128c - 64, y 16r + 8.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickerSelectionTest,
    ::testing::Values(
        SelectionCase{"EnterTakesTheFirstCell", 141, "key Enter\n", FileName(0)},
        SelectionCase{"RightFourTimesReachesColumnFive", 141, Repeat("key Right", 4) + "key Enter\n",
                      FileName(4)},
        SelectionCase{"RightStopsAtColumnFive", 141, Repeat("key Right", 9) + "key Enter\n",
                      FileName(4)},
        SelectionCase{"UpAndLeftStopAtTheFirstCell", 141, "key Up\nkey Left\nkey Enter\n", FileName(0)},
        SelectionCase{"DownStopsAtRowTwentyEight", 141, Repeat("key Down", 40) + "key Enter\n",
                      FileName(135)},
        SelectionCase{"BackFromTheFarCorner", 141,
                      Repeat("key Right", 9) + Repeat("key Down", 40) + "key Up\nkey Left\nkey Enter\n",
                      FileName(133)},
        SelectionCase{"OtherKeysAreIgnored", 141, "key x\nkey Tab\nkey F1\nkey CtrlRight\nkey Enter\n",
                      FileName(0)},
        SelectionCase{"EscAborts", 141, "key Right\nkey Esc\n", ""},
        SelectionCase{"EnterOnAnEmptyCellIsIgnored", 6,
                      "key Down\nkey Down\nkey Enter\nkey Up\nkey Enter\n", FileName(5)},
        SelectionCase{"TheCursorRestsOnEmptyCells", 6,
                      Repeat("key Right", 4) + "key Down\nkey Enter\nkey Left\nkey Up\nkey Enter\n",
                      FileName(3)}),
    [](const auto& info) { return std::string(info.param.label); });

// A press at 320, 24 is column 3, row 1, so file 2. The other points test the borders: y 16 is the
// first list line and 463 the last, 464 starts the bottom strip, and there x 465 aborts while 464
// does nothing. Where a press must have no effect, the Enter that follows takes file 0, which
// shows that the highlight did not move either.
INSTANTIATE_TEST_SUITE_P(
    Mouse, PickerSelectionTest,
    ::testing::Values(
        SelectionCase{"PressOnANameTakesItAtOnce", 141, "click 320 24\n", FileName(2)},
        SelectionCase{"PressOnTheLastCell", 141, "click 639 463\n", FileName(139)},
        SelectionCase{"PressOnTheTopListRow", 141, "click 0 16\n", FileName(0)},
        SelectionCase{"PressOnTheAbortTextAborts", 141, "click 500 470\n", ""},
        SelectionCase{"PressRightOfX464Aborts", 141, "click 465 464\n", ""},
        SelectionCase{"PressOnTheLeftOfTheBottomBarDoesNothing", 141,
                      "click 400 470\nclick 464 479\nkey Enter\n", FileName(0)},
        SelectionCase{"PressOnTheTitleBarDoesNothing", 141, "click 600 5\nclick 600 15\nkey Enter\n",
                      FileName(0)},
        SelectionCase{"RightButtonDoesNothing", 141, "click 320 24 right\nkey Enter\n", FileName(0)},
        // The press moves the highlight to the empty cell (1, 3); Up then
        // lands on the sixth file.
        SelectionCase{"PressOnAnEmptyCellOnlyMovesTheCursor", 6,
                      "click 64 56\nkey Enter\nkey Up\nkey Enter\n", FileName(5)}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

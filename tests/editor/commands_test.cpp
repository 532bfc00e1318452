// Keys and clicks becoming CommandCodes, the indicator arrow, the twenty
// steps and their limits, Save and Mode.
#include <string>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "pc/screen.h"
#include "support/scancodes.h"
#include "support/variants.h"
#include "toolkit/ymousesg.h"

namespace editor_test {
namespace {

// Starts from a drawn editor screen and offers helpers that poll once, so a test can tie a single
// key or click to the code that poll returns.
class CommandTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Drawing marks the arrow as due but leaves it out, so a test begins with no arrow until its
    // first keyboard poll.
    DrawEditorScreen();
  }

  // Queues one key and polls once; if the arrow is still due, that same poll draws it as well as
  // returning the key's code.
  int16_t KeyCode(const std::string& key) {
    pc::PushKey(key);
    return PollKeyboardCommand();
  }

  void PressArrowKey(uint8_t scanCode, int times) {
    for (int i = 0; i < times; i++) EXPECT_EQ(KeyCode(pc::ExtendedKey(scanCode)), 0);
  }

  int16_t ClickCode(int x, int y) {
    pc::MoveMouse(x, y);
    pc::PressMouseButton(0);
    return PollMouseCommand();
  }

  // Rows of the 60-row grid whose columns 2-3 hold the arrow.
  std::vector<int> ArrowRows() {
    std::vector<int> rows;
    for (int row = 1; row <= 60; row++)
      if (TextAt(row, 2, 2) == "->") rows.push_back(row);
    return rows;
  }
};

using namespace support::scancode;

TEST_F(CommandTest, FirstPollDrawsTheArrowAtMaxWeightWhateverIsPending) {
  EXPECT_TRUE(ArrowRows().empty());
  EXPECT_EQ(PollKeyboardCommand(), 0);
  // Attribute i has its value in row 14 + 5 * i, so attribute 1 is row 19 and attribute 5 is row
  // 39.
  EXPECT_EQ(ArrowRows(), std::vector<int>{19});
  EXPECT_EQ(IndicatorArrow.ArrowAttribute, 1);

  // After a redraw the arrow returns to the first attribute even with a
  // command key waiting, and the key still counts.
  PressArrowKey(Down, 2);
  DrawEditorScreen();
  EXPECT_EQ(KeyCode("+"), 8);
  EXPECT_EQ(ArrowRows(), std::vector<int>{19});
}

TEST_F(CommandTest, ArrowStopsAtTheFirstAndLastAttribute) {
  PollKeyboardCommand();
  // Four presses lead from attribute 1 to 5; the fifth has nowhere to go and must not wrap round.
  PressArrowKey(Down, 5);
  EXPECT_EQ(ArrowRows(), std::vector<int>{39});
  EXPECT_EQ(IndicatorArrow.ArrowAttribute, 5);
  // A step code is 4 * attribute + 2 + step, with steps 0 to 3 standing for -5, -1, +1 and +5:
  // here 4 * 5 + 2 + 2 = 24.
  EXPECT_EQ(KeyCode(pc::ExtendedKey(Right)), 24);
  PressArrowKey(Up, 5);
  EXPECT_EQ(ArrowRows(), std::vector<int>{19});
  EXPECT_EQ(IndicatorArrow.ArrowAttribute, 1);
  EXPECT_EQ(KeyCode(pc::ExtendedKey(Left)), 7);
}

TEST_F(CommandTest, KeysGiveTheirCodesForTheSelectedAttribute) {
  PollKeyboardCommand();
  PressArrowKey(Down, 1);  // SPEED
  // For attribute 2 the step codes run from 4 * 2 + 2 = 10 to 13; command letters give the same
  // code in either case.
  const std::pair<std::string, int16_t> keys[] = {
      {pc::ExtendedKey(CtrlLeft), 10}, {pc::ExtendedKey(Left), 11}, {pc::ExtendedKey(Right), 12},
      {pc::ExtendedKey(CtrlRight), 13}, {"-", 11}, {"+", 12},
      {"L", 1}, {"l", 1}, {"S", 2}, {"s", 2}, {"H", 3}, {"h", 3},
      {"M", 4}, {"m", 4}, {"Q", 5}, {"q", 5},
      {"x", 0}, {"\r", 0}, {"\x1B", 0}, {" ", 0}, {pc::ExtendedKey(F1), 0},
      {pc::ExtendedKey(Home), 0},
  };
  for (const auto& [key, code] : keys) EXPECT_EQ(KeyCode(key), code) << "key " << key;
  EXPECT_EQ(ArrowRows(), std::vector<int>{24});  // step keys do not move it
  EXPECT_EQ(PollKeyboardCommand(), 0);           // nothing waiting
}

TEST_F(CommandTest, EveryButtonClickGivesItsCode) {
  // Command bar at row 2: hit columns 3-8, 11-16, 19-24, 27-32, 35-40.
  const int commandColumns[] = {3, 11, 19, 27, 35};
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(ClickCode(CellX(commandColumns[k]), CellY(2)), k + 1);
    EXPECT_EQ(ClickCode(CellX(commandColumns[k] + 5), CellY(2) + 6), k + 1);
  }
  // Step bars at column 28 of rows 18, 23, ...: hit columns 29-30, 33-34, 37-38, 41-42.
  for (int i = 1; i <= 5; i++) {
    int row = 13 + 5 * i;
    for (int k = 0; k < 4; k++) {
      int column = 29 + 4 * k;
      int16_t expected = static_cast<int16_t>(4 * i + 2 + k);
      EXPECT_EQ(ClickCode(CellX(column), CellY(row)), expected) << "attribute " << i;
      // Seven pixels down is the last line of an 8-pixel cell, so the full height of the cell must
      // count.
      EXPECT_EQ(ClickCode(CellX(column + 1), CellY(row) + 7), expected) << "attribute " << i;
    }
  }
}

TEST_F(CommandTest, ClicksBesideTheButtonsGiveNothing) {
  const std::pair<int, int> misses[] = {
      {CellX(9), CellY(2)},    // between Load and Save
      {CellX(2), CellY(2)},    // the bar's first cell, left of Load
      {CellX(41), CellY(2)},   // right of Quit
      {CellX(31), CellY(18)},  // between the -5 and -1 buttons
      {CellX(29), CellY(20)},  // below a step bar
      {CellX(10), CellY(19)},  // a caption
      {CellX(29), CellY(16)},  // above the first step bar
  };
  for (const auto& [x, y] : misses) EXPECT_EQ(ClickCode(x, y), 0) << x << "," << y;
  EXPECT_EQ(PollMouseCommand(), 0);  // no press at all
}

TEST_F(CommandTest, SeveralPressesCountAsOneClickAtTheLast) {
  pc::MoveMouse(CellX(3), CellY(2));
  pc::PressMouseButton(0);
  pc::MoveMouse(CellX(35), CellY(2));
  pc::PressMouseButton(0);
  // Code 5 is Quit, under the last press; the first press, on Load, would have given 1. The next
  // poll finds both presses used up.
  EXPECT_EQ(PollMouseCommand(), 5);
  EXPECT_EQ(PollMouseCommand(), 0);
}

struct StepCase {
  int attribute;  // 1-5
  int16_t start;
  int step;  // 0 -5, 1 -1, 2 +1, 3 +5
  int16_t expected;
};

// Takes the member pointer from AttributeRowTable and returns a reference, so a test can set the
// record's field as well as read it.
int16_t& Field(int attribute) { return VariantRecord.*AttributeRowTable[attribute].field; }

TEST_F(CommandTest, StepsKeepTheirLimitsAndNeverCutShort) {
  // A step that would pass a limit is refused whole, not clamped: 298 + 5 stays 298, while 295 + 5
  // reaches 300. The lower limit is 1 for attributes 1, 4 and 5 but 0 for 2 and 3, so 5 - 5 is
  // refused for attribute 1 and allowed for attribute 3. A start of 400, already above the limit,
  // may still step down to 399 or 395.
  const StepCase cases[] = {
      {1, 298, 3, 298}, {1, 298, 2, 299}, {1, 295, 3, 300}, {1, 300, 2, 300},
      {1, 6, 0, 1},     {1, 5, 0, 5},     {1, 2, 1, 1},     {1, 1, 1, 1},
      {1, 400, 1, 399}, {1, 400, 0, 395}, {1, 400, 2, 400}, {1, 400, 3, 400},
      {2, 0, 2, 1},     {2, 0, 3, 5},     {2, 0, 1, 0},     {2, 0, 0, 0},
      {2, 250, 3, 255}, {2, 251, 3, 251}, {2, 254, 2, 255}, {2, 255, 2, 255},
      {3, 0, 1, 0},     {3, 0, 0, 0},     {3, 4, 0, 4},     {3, 4, 1, 3},
      {3, 5, 0, 0},     {3, 250, 3, 255}, {3, 255, 2, 255},
      {4, 1, 1, 1},     {4, 6, 0, 1},     {4, 251, 3, 251}, {4, 255, 2, 255},
      {5, 1, 1, 1},     {5, 5, 0, 5},     {5, 250, 3, 255}, {5, 255, 2, 255},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE("attribute " + std::to_string(c.attribute) + " from " + std::to_string(c.start) +
                 " step " + std::to_string(c.step));
    Field(c.attribute) = c.start;
    ExecuteCommand(static_cast<int16_t>(4 * c.attribute + 2 + c.step));
    EXPECT_EQ(Field(c.attribute), c.expected);
  }
}

TEST_F(CommandTest, AppliedStepRedrawsOnlyItsValueCell) {
  // Going from 100 to 99 drops a digit, so the blanks in the expected text prove that the old one
  // was erased.
  VariantRecord.MaxWeight = 100;
  DrawEditorScreen();
  Screen before = SnapshotScreen();
  ExecuteCommand(7);  // -1
  EXPECT_EQ(TextAt(19, 21, 5), " 99  ");
  Screen after = SnapshotScreen();
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 640; x++) {
      // Row 19 covers y 144 to 151, and columns 21 to 26 cover x 160 to 207, six cells of 8
      // pixels.
      bool inValueRow = y >= 144 && y < 152 && x >= 160 && x < 208;
      size_t at = static_cast<size_t>(y) * 640 + x;
      if (!inValueRow && before[at] != after[at]) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  ExecuteCommand(25);  // HeadArmor 0 + 5
  EXPECT_EQ(TextAt(39, 21, 4), " 5  ");
}

TEST_F(CommandTest, RefusedStepAndUnknownCodesChangeNothing) {
  VariantRecord.JumpCapacity = 0;
  DrawEditorScreen();
  Screen before = SnapshotScreen();
  const VariantRecordFields record = VariantRecord;
  // 14 and 15 are the down steps of attribute 3, refused at 0; 26 is one past the highest step
  // code, 25.
  for (int16_t code : {14, 15, 0, -1, 26, 100, -32768}) ExecuteCommand(code);
  EXPECT_EQ(SnapshotScreen(), before);
  EXPECT_EQ(VariantRecord, record);
  EXPECT_EQ(PolygonColourScheme, 0);
}

TEST_F(CommandTest, ModeCyclesThroughThreeColourPairs) {
  // The fourth pair repeats the first, which proves that the cycle has length three; the starting
  // colours 3 and 5 are not in it.
  const std::pair<float, float> pairs[] = {{4, 1}, {7, 2}, {5, 3}, {4, 1}};
  EXPECT_EQ(Animation.PolygonColourA, 3);
  EXPECT_EQ(Animation.PolygonColourB, 5);
  for (const auto& [a, b] : pairs) {
    ExecuteCommand(4);
    EXPECT_EQ(Animation.PolygonColourA, a);
    EXPECT_EQ(Animation.PolygonColourB, b);
  }
}

TEST_F(CommandTest, SaveWithNoKnownTypeDoesNothing) {
  std::string bytes(30, '\x05');
  WriteFile("ZZZ00.MEK", bytes);
  VariantPath = "";
  VariantFileName = "ZZZ00.MEK";
  RunWithInput({Key("o")}, [] { ReadVariantFile(); });
  ASSERT_EQ(VariantRecord.MechTypeName, "(NONE)");
  // Differs from the stored 5, so a save that wrote the record would change the file's bytes.
  VariantRecord.Speed = 99;
  DrawEditorScreen();
  Screen before = SnapshotScreen();
  Outcome run = RunWithInput({}, [] { ExecuteCommand(2); });
  EXPECT_TRUE(run.finished);
  EXPECT_TRUE(run.screens.empty());  // no window waited for anything
  EXPECT_EQ(SnapshotScreen(), before);
  EXPECT_EQ(ReadFile("ZZZ00.MEK"), bytes);
}

TEST_F(CommandTest, SaveShowsItsNoticeWithThePictureAndRestoresTheScreen) {
  WriteFile("TBR03.MEK", std::string(30, '\x05'));
  VariantPath = "";
  VariantFileName = "TBR03.MEK";
  RunWithInput({Key("o")}, [] { ReadVariantFile(); });
  VariantRecord.Speed = 6;
  DrawEditorScreen();
  Screen before = SnapshotScreen();
  // The 28 x 14 notice opens at column 26, row 22; picture 0 (colour 1
  // here) stands at (8 * 27 + 87, 8 * 23 + 27).
  uint8_t pictureColour = 0;
  // The pixel has to be sampled during a poll, while the notice is still up; once ExecuteCommand
  // returns, the screen has been restored.
  Outcome run = RunWithInput(
      {Key("o")}, [] { ExecuteCommand(2); },
      [&pictureColour] { pictureColour = Pixel(303, 211); });
  EXPECT_TRUE(run.finished);
  EXPECT_TRUE(Showed(run, "File Successfully Saved!"));
  EXPECT_EQ(pictureColour, 1);
  // Speed is the byte at offset 4, so the change from 5 to 6 must appear there.
  EXPECT_EQ(ReadFile("TBR03.MEK")[4], 6);
  EXPECT_EQ(SnapshotScreen(), before);
}

}  // namespace
}  // namespace editor_test

// The about screen at start, the exit question with its closing page, and
// the window's close.
#include <filesystem>
#include <string>

#include "editor/tonnager.h"
#include "editor_support.h"
#include "pc/screen.h"

namespace editor_test {
namespace {

// Runs the about screen, the quit command and the window's close with prepared input, then checks
// the screen, the end status, the variant record and the file. A run whose input gives out while
// the code still waits counts as not finished, and this is how a waiting page is caught for
// inspection. An end status of -1 means control came back to the editor, and 0 that the program
// ended. The window-close tests build on a loaded file whose record differs from the disk, because
// that difference decides which question is asked.
class AboutClosingTest : public EditorTest {};

// One character stands for one text cell, 79 to a row, with X for a filled cell. BannerText turns
// a row into the form TextAt returns.
const char* const BannerPattern[7] = {
    ".XXXXX...X.....X.....X.....XXXXXX...XXXXXX..X.......X.....X.....XXXXXX...XXXXXX",
    "X........X.....X....X.X....X.....X..X.......X.......X....X.X....X.....X..X.....",
    "X........X.....X...X...X...X.....X..X.......X...X...X...X...X...X.....X..X.....",
    ".XXXXX...XXXXXXX..XXXXXXX..XXXXXX...XXXXXX..X..X.X..X..XXXXXXX..XXXXXX...XXXXXX",
    "......X..X.....X..X.....X..X.....X..X.......X.X...X.X..X.....X..X.....X..X.....",
    "......X..X.....X..X.....X..X.....X..X.......XX.....XX..X.....X..X.....X..X.....",
    ".XXXXX...X.....X..X.....X..X.....X..XXXXXX..X.......X..X.....X..X.....X..XXXXXX",
};

// The block is several bytes of UTF-8 but a single cell, so the result has as many cells as the
// pattern has characters, not as many bytes.
std::string BannerText(const char* pattern) {
  std::string text;
  for (const char* c = pattern; *c; c++) text += *c == 'X' ? "\u2588" : " ";
  return text;
}

// First and last non-blank cell of the row's columns 2-79.
std::pair<int, int> TextSpan(int row) {
  // Columns start at 2, so 0 is free to mean that nothing was found: a blank row gives {0, 0}.
  int first = 0, last = 0;
  for (int column = 2; column <= 79; column++) {
    if (TextAt(row, column, 1) == " ") continue;
    if (first == 0) first = column;
    last = column;
  }
  return {first, last};
}

TEST_F(AboutClosingTest, AboutScreenShowsPicturesNoticeAndPrompt) {
  SetTextRows(80, 30);
  // With no input the about screen is still waiting when the run stops, which leaves it up for the
  // checks below.
  Outcome run = RunWithInput({}, [] { ShowAboutScreen(); });
  EXPECT_FALSE(run.finished);
  EXPECT_EQ(TextAt(29, 2, 64),
            "              PRESS [SPACE] OR THE LEFT MOUSE BUTTON TO CONTINUE");
  for (int row : {14, 16, 21, 22, 23}) {
    auto [first, last] = TextSpan(row);
    ASSERT_GT(first, 0) << "row " << row;
    // On 80 columns a centred text has first + last = 81, as 36 + 45 does. A difference of 2 lets
    // it sit one cell to the side: 37 + 46 = 83.
    EXPECT_LE(std::abs((first + last) - 81), 2) << "row " << row << " is not centred";
  }
  for (int row : {13, 15, 17, 20, 24})
    EXPECT_EQ(TextSpan(row).first, 0) << "row " << row;
  // Each picture has its own colour, from 1 at x = 123 to 10 at x = 483, so a missing or misplaced
  // one shows.
  for (int i = 0; i < 10; i++) EXPECT_EQ(Pixel(123 + 40 * i, 104), i + 1) << "picture " << i;
  EXPECT_EQ(Pixel(2, 2), 14);      // the whole-screen panel's outer ring, light
  EXPECT_EQ(Pixel(637, 477), 13);  // and dark
  EXPECT_EQ(Pixel(90, 74), 14);    // the title panel's outer ring, top left
}

TEST_F(AboutClosingTest, OnlyInputAfterThePromptDismissesTheAboutScreen) {
  bool returned = false;
  auto aboutWithInputAhead = [&] {
    SetTextRows(80, 30);
    FillTestSprites();
    // These keys and the click are queued before the screen is drawn, so they must not count as an
    // answer to its prompt.
    pc::PushKey("x");
    pc::PushKey(" ");
    pc::MoveMouse(100, 100);
    pc::PressMouseButton(0);
    ShowAboutScreen();
    returned = true;
  };
  ScriptOutput output;
  // The empty script adds nothing after the prompt. Had the earlier input been taken, returned
  // would be true here.
  EXPECT_EQ(RunScripted(root, "", aboutWithInputAhead, &output), 0) << output.err;
  EXPECT_FALSE(returned);
  EXPECT_EQ(RunScripted(root, "key Space\n", aboutWithInputAhead, &output), 0) << output.err;
  EXPECT_TRUE(returned);
  EXPECT_EQ(RunScripted(root, "click 10 10\n", aboutWithInputAhead, &output), 0) << output.err;
  EXPECT_TRUE(returned);
}

TEST_F(AboutClosingTest, QuitThenNoLeavesTheEditorAsItWas) {
  for (const Input& answer : {Key("n"), Key("N"), LeftClick(CellX(44), CellY(30))}) {
    VariantRecord.Speed = 42;
    DrawEditorScreen();
    Screen before = SnapshotScreen();
    Outcome run = RunWithInput({answer}, [] { ExecuteCommand(5); });
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.endStatus, -1);
    EXPECT_TRUE(Showed(run, " Exit this program?"));
    EXPECT_EQ(SnapshotScreen(), before);
    EXPECT_EQ(VariantRecord.Speed, 42);
    EXPECT_EQ(pc::machine.mouse.xMax, 350);
    EXPECT_EQ(pc::machine.mouse.yMax, 335);
  }
}

TEST_F(AboutClosingTest, QuitThenYesShowsTheClosingPageAndEnds) {
  DrawEditorScreen();
  // Only the question is answered, so the run stops with the closing page still up.
  Outcome waiting = RunWithInput({Key("y")}, [] { ExecuteCommand(5); });
  EXPECT_FALSE(waiting.finished);
  EXPECT_EQ(pc::machine.video.textRows, 30);
  for (int row = 1; row <= 7; row++)
    EXPECT_EQ(TextAt(row, 1, 79), BannerText(BannerPattern[row - 1])) << "row " << row;
  EXPECT_EQ(TextAt(30, 1, 50), "PRESS [SPACE] TO OR THE LEFT MOUSE BUTTON TO EXIT.");
  bool anyNotice = false;
  // The notice's wording is left open: one row of 11 to 26 starting with text is enough.
  for (int row = 11; row <= 26; row++) anyNotice = anyNotice || TextAt(row, 1, 1) != " ";
  EXPECT_TRUE(anyNotice);
  for (int row : {8, 9, 10, 27, 28, 29}) EXPECT_EQ(TextSpan(row).first, 0) << "row " << row;
  EXPECT_EQ(pc::AttributeColour(15).r, 63);  // display default white

  DrawEditorScreen();
  // The second key dismisses the closing page; only then does the program end.
  Outcome ended = RunWithInput({Key("Y"), Key(" ")}, [] { ExecuteCommand(5); });
  EXPECT_TRUE(ended.finished);
  EXPECT_EQ(ended.endStatus, 0);
  EXPECT_TRUE(Showed(ended, BannerText(BannerPattern[0])));
}

// A loaded TBR00.MEK whose speed was raised on the screen.
class WindowCloseTest : public AboutClosingTest {
 protected:
  // The file is 40 bytes of 5, so its speed is 5 while the record says 6: one unsaved change. Path
  // and name are set before the read, which needs them to find the file.
  void SetUp() override {
    AboutClosingTest::SetUp();
    WriteFile("MECH2/MEK/TBR00.MEK", std::string(40, '\x05'));
    VariantPath = "C:\\MECH2\\MEK\\";
    VariantFileName = "TBR00.MEK";
    ASSERT_TRUE(RunWithInput({}, [] { ReadVariantFile(); }).finished);
    VariantRecord.Speed = 6;
    DrawEditorScreen();
  }
  // The speed is the byte at offset 4 of the file.
  std::string Speed() const { return ReadFile("MECH2/MEK/TBR00.MEK").substr(4, 1); }
};

TEST_F(WindowCloseTest, ChangesNotSavedAreOfferedAndAConfirmedCloseEndsWithoutPageOrNotice) {
  struct Case {
    std::vector<Input> answers;
    int endStatus;    // -1: back to the editor
    char speedInFile;
    const char* shown;
  };
  const Case cases[] = {
      {{Key("a")}, -1, '\x05', " Save changes to:"},
      {{Key("n")}, 0, '\x05', " -> TBR00.MEK"},
      {{Key("y")}, 0, '\x06', " -> TBR00.MEK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // File and record are put back for each case, since a saved 6 would leave the next one no
    // change to offer. The speed is raised after the read, which would otherwise overwrite it with
    // 5.
    WriteFile("MECH2/MEK/TBR00.MEK", std::string(40, '\x05'));
    ASSERT_TRUE(RunWithInput({}, [] { ReadVariantFile(); }).finished);
    VariantRecord.Speed = 6;
    const Outcome run = RunWithInput(c.answers, [] { AnswerWindowClose(); });
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.endStatus, c.endStatus);
    EXPECT_TRUE(Showed(run, c.shown));
    EXPECT_FALSE(Showed(run, BannerText(BannerPattern[0])));
    EXPECT_FALSE(Showed(run, "File Successfully Saved!"));
    EXPECT_EQ(Speed(), std::string(1, c.speedInFile));
    EXPECT_EQ(VariantRecord.Speed, 6);
  }
}

TEST_F(WindowCloseTest, ARefusedSaveKeepsTheProgramAndTheChange) {
  // A read-only file makes the save fail. The second key answers the error message.
  std::filesystem::permissions(root / "MECH2/MEK/TBR00.MEK", std::filesystem::perms::owner_read);
  const Outcome run = RunWithInput({Key("y"), Key("o")}, [] { AnswerWindowClose(); });
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.endStatus, -1);
  EXPECT_TRUE(Showed(run, "File Save Error!"));
  EXPECT_EQ(Speed(), "\x05");
  // The record still differs from the file's copy, so the change still counts as unsaved.
  EXPECT_NE(VariantRecord, VariantRecordAsInFile);
}

TEST_F(WindowCloseTest, WithNothingUnsavedItAsksTheExitQuestion) {
  // Values changed before any load have no file to go to.
  LoadedVariantFileName.clear();
  const Outcome unloaded = RunWithInput({Key("n")}, [] { AnswerWindowClose(); });
  EXPECT_TRUE(Showed(unloaded, " Exit this program?"));
  // Nor have those of a name of no known mech type, which S does not save.
  LoadedVariantFileName = "ZZZ00.MEK";
  VariantRecord.MechTypeName = UnknownMechType;
  const Outcome unknown = RunWithInput({Key("n")}, [] { AnswerWindowClose(); });
  EXPECT_TRUE(Showed(unknown, " Exit this program?"));
  LoadedVariantFileName = "TBR00.MEK";
  // Copying the file's values back undoes both the speed and the type, leaving a known file with
  // no change.
  VariantRecord = VariantRecordAsInFile;
  const Outcome no = RunWithInput({Key("n")}, [] { AnswerWindowClose(); });
  EXPECT_TRUE(no.finished);
  EXPECT_EQ(no.endStatus, -1);
  EXPECT_TRUE(Showed(no, " Exit this program?"));
  // One key is enough here: unlike the quit command, the window's close shows no closing page to
  // dismiss.
  const Outcome yes = RunWithInput({Key("y")}, [] { AnswerWindowClose(); });
  EXPECT_EQ(yes.endStatus, 0);
  EXPECT_FALSE(Showed(yes, BannerText(BannerPattern[0])));
}

}  // namespace
}  // namespace editor_test

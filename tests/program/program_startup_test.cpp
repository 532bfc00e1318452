// The built program started in a folder with a good or a bad TONNAGER.GF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/pictures.h"
#include "support/process.h"
#include "support/scratch.h"
#include "support/textgrid.h"

using namespace support;

namespace {

// Runs the program with the scratch folder as its current folder, so the TONNAGER.GF a test writes
// there is the one under test and relative names in the script land beside it.
class StartUp : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) { WriteFileBytes(root / name, bytes); }
  int RunProgram(const std::string& script) {
    Write("script.txt", script);
    // The qualifier is needed because the member of the same name hides the function. A run that
    // did not exit by itself gives -1, which no expected status equals.
    const ProgramRun run = support::RunProgram(BuiltProgram(), {"--headless", "--script", "script.txt"},
                                               root.path(), 60, root / "out.txt", root / "err.txt");
    return run.exited ? run.status : -1;
  }
  TextGrid Lines(const std::string& name) { return ReadTextView(root / name); }

  ScratchFolder root;
};

TEST_F(StartUp, TheBuiltFilePassesTheLoad) {
  Write("TONNAGER.GF", ReadFileBytes(BuiltSpriteFile()));
  EXPECT_EQ(RunProgram("text about.txt\n"), 0);
  EXPECT_EQ(Lines("about.txt").size(), 30u) << "the about screen waits on the 30-row grid";
}

TEST_F(StartUp, AWrongLengthShowsTheDialogThenTheErrorTextAndEndsWithStatus1) {
  // Changes just the word at offset 5 of a good file, so the dialog can come from nothing else.
  // The first Space closes the dialog, the second the error text.
  Write("TONNAGER.GF", WithWord(ReadFileBytes(BuiltSpriteFile()), 5, 6439));
  EXPECT_EQ(RunProgram("text dialog.txt\nkey Space\ntext after.txt\nkey Space\n"), 1);
  const std::vector<std::string> dialog = Lines("dialog.txt");
  ASSERT_EQ(dialog.size(), 60u);
  // 1-based rows of the dialog, each compared over 30 columns from column 26 to 55. The texts are
  // padded to that width, so leftovers behind a short line would fail too.
  const std::vector<std::pair<int, std::string>> expected = {
      {13, "------------------------------"}, {14, "** ERROR - FUNCTION ABORTED **"},
      {17, " Wrong File Size Error.       "}, {19, " The file:                    "},
      {20, " -> TONNAGER.GF               "}, {21, " is too large.                "},
      {23, " Please consult the program   "}, {24, " documentation for details.   "},
      {30, "  Press [SPACE] or the left   "}, {31, "  mouse button to continue.   "}};
  for (const auto& [row, text] : expected) EXPECT_EQ(TextAt(dialog, row, 26, 30), text) << "row " << row;
  const std::vector<std::string> after = Lines("after.txt");
  ASSERT_EQ(after.size(), 30u);
  EXPECT_EQ(TextAt(after, 1, 1, 15), "**** ERROR ****");
  EXPECT_EQ(TextAt(after, 2, 1, 80), std::string(80, ' '));
  EXPECT_EQ(TextAt(after, 3, 1, 29), "CAN NOT LOAD FILE TONNAGER.GF");
  EXPECT_EQ(TextAt(after, 5, 1, 22), "Press any key to exit.");
}

}  // namespace

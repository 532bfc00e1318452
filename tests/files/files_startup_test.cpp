// The built program started in a folder with a good or a bad TONNAGER.GF.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files_support.h"

using namespace files_test;

namespace {

class StartUp : public FilesTest {
 protected:
  // The shell changes to the scratch folder first, so the files the script names land in root,
  // where Lines looks for them. The result is the program's exit status, or -1 when it did not
  // exit normally, such as after a signal.
  int RunProgram(const std::string& script) {
    Write("script.txt", script);
    const std::string command = "cd '" + root.string() + "' && '" + TONNAGER_BINARY +
                                "' --headless --script script.txt >out.txt 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that is missing gives an empty list, so the size checks in the tests fail.
  std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(root / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(StartUp, TheBuiltFilePassesTheLoad) {
  Write("TONNAGER.GF", BuiltGraphicsFile());
  EXPECT_EQ(RunProgram("text about.txt\n"), 0);
  EXPECT_EQ(Lines("about.txt").size(), 30u) << "the about screen waits on the 30-row grid";
}

TEST_F(StartUp, AWrongLengthShowsTheDialogThenTheErrorTextAndEndsWithStatus1) {
  // The word at byte 5 is the length field; 6439 is one less than the 6440 the load expects.
  Write("TONNAGER.GF", WithWord(BuiltGraphicsFile(), 5, 6439));
  // The first Space closes the dialog and the second answers the exit prompt, so each text command
  // catches the screen that is waiting at that moment.
  EXPECT_EQ(RunProgram("text dialog.txt\nkey Space\ntext after.txt\nkey Space\n"), 1);
  const std::vector<std::string> dialog = Lines("dialog.txt");
  // Sixty rows mean the dialog's grid; the error text below is back on 30.
  ASSERT_EQ(dialog.size(), 60u);
  const std::vector<std::pair<int, std::string>> expected = {
      {13, "------------------------------"}, {14, "** ERROR - FUNCTION ABORTED **"},
      {17, " Wrong File Size Error.       "}, {19, " The file:                    "},
      {20, " -> TONNAGER.GF               "}, {21, " is too large.                "},
      {23, " Please consult the program   "}, {24, " documentation for details.   "},
      {30, "  Press [SPACE] or the left   "}, {31, "  mouse button to continue.   "}};
  for (const auto& [row, text] : expected) EXPECT_EQ(Cells(dialog, row, 26, 30), text) << "row " << row;
  const std::vector<std::string> after = Lines("after.txt");
  ASSERT_EQ(after.size(), 30u);
  EXPECT_EQ(Cells(after, 1, 1, 15), "**** ERROR ****");
  EXPECT_EQ(Cells(after, 2, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Cells(after, 3, 1, 29), "CAN NOT LOAD FILE TONNAGER.GF");
  EXPECT_EQ(Cells(after, 5, 1, 22), "Press any key to exit.");
}

}  // namespace

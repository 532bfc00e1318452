// The built program, run as a user would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Starts the built program as a child process and checks its exit status, its standard output and
// error, and the files it leaves behind. Run puts the script text into a file that becomes
// standard input and captures both output streams in files. Those helper files lie beside the
// "run" folder, which is the program's current folder, so a relative name in a script or an
// argument leads into "run". Scripts come in as "-" (standard input) or as a file that the test
// has written there first.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder / "run"); }

  // Runs the program in folder/run with the given arguments and input,
  // and with HOME set to home when one is given.
  support::ProgramRun Run(const std::vector<std::string>& args, const std::string& input = "",
                          const fs::path& home = {}, const fs::path& program = support::BuiltProgram()) {
    // Written even when input is empty, so a run without a script reads an empty file instead of
    // the input of whoever started the tests.
    support::WriteFileBytes(folder / "stdin", input);
    std::vector<std::string> environment;
    if (!home.empty()) environment.push_back("HOME=" + home.string());
    return support::RunProgram(program, args, folder / "run", 60, folder / "stdout", folder / "stderr",
                               folder / "stdin", environment);
  }

  support::ScratchFolder folder;
};

TEST_F(ProgramTest, VersionAndHelp) {
  const support::ProgramRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The whole line is compared, so a new version number has to be entered here too.
  EXPECT_EQ(version.out, "Tonnager 1.0\n");

  const support::ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"--headless", "--script", "--drive", "--scale", "--scaling", "crisp",
                           "smooth", "F11", "F10", "Alt+Enter", "Ctrl+F5", "Print Screen", "--fullscreen", "--stats",
                           "--help", "--version", "key K", "type TEXT", "move X Y", "click X Y",
                           "wait S", "screenshot FILE.png", "pixels FILE", "text FILE", "pointer",
                           "4 the window could not be opened"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  // Compared with what the long option printed rather than with a second copy of the text, so a
  // change of wording needs no edit here.
  for (const char* shortForm : {"-V", "-v"}) EXPECT_EQ(Run({shortForm}).out, version.out) << shortForm;
  EXPECT_EQ(Run({"-h"}).out, help.out);
}

// A drive folder given from the home folder, as a shell would not expand
// it in the --drive=X=~/... form, nor after "X=" in the other.
TEST_F(ProgramTest, DriveFoldersStartingWithTildeAreInTheHomeFolder) {
  fs::create_directories(folder / "home" / "mek");
  // The first element spells out its type because nested braces alone give the loop nothing to
  // deduce an element type from. "D=~" stands for the home folder itself, without a slash.
  for (const std::vector<std::string>& drive :
       {std::vector<std::string>{"--drive", "D=~/mek"}, {"--drive=D=~/mek"}, {"--drive", "D=~"}}) {
    std::vector<std::string> args = {"--headless", "--script", "-"};
    args.insert(args.end(), drive.begin(), drive.end());
    const support::ProgramRun o = Run(args, "key Space\n", folder / "home");
    EXPECT_EQ(o.err.find("--drive"), std::string::npos) << drive.back() << ": " << o.err;
    EXPECT_EQ(o.status, 0) << drive.back() << ": " << o.err;  // past the options, through the about screen
  }
  // HOME is now the "run" folder, which has no "mek" in it. The message must show the path with
  // the tilde already replaced, which proves that HOME was used.
  const support::ProgramRun elsewhere = Run({"--headless", "--script", "-", "--drive", "D=~/mek"}, "", folder / "run");
  EXPECT_EQ(elsewhere.status, 2);
  EXPECT_NE(elsewhere.err.find("no such folder " + (folder / "run" / "mek").string()), std::string::npos)
      << elsewhere.err;
}

TEST_F(ProgramTest, BadCommandLinesGiveStatus2AndSayWhy) {
  // An existing plain file, so that "is not a folder" is told apart from "no such folder".
  support::WriteFileBytes(folder / "plain", "");
  // "2x" shows that a number followed by other characters is refused, not read as 2. In the case
  // with /no/such/folder the script "s" does not exist either, yet the folder has to be named.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"extra"}, "no such file 'extra'"},  // a word that is no option names a variant file
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "s.txt"}, "add --headless"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--scale", "0"}, "--scale expects a whole number"},
      {{"--scale", "2x"}, "--scale expects a whole number"},
      {{"--drive", "D"}, "--drive expects X=DIR"},
      {{"--drive", "1=/tmp"}, "--drive expects X=DIR"},
      {{"--headless", "--script", "s", "--drive", "d=/no/such/folder"}, "no such folder /no/such/folder"},
      {{"--drive", "d=" + (folder / "plain").string()}, "plain is not a folder"},
      {{"--scaling", "blurry"}, "--scaling expects crisp or smooth, not 'blurry'"},
      {{"--scaling"}, "--scaling needs a value"},
      {{"--video", "Wayland;"}, "--video expects the name of a video driver, such as wayland or x11, not 'Wayland;'"},
  };
  for (const auto& c : cases) {
    const support::ProgramRun o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
  }
}

TEST_F(ProgramTest, ABadScriptLineIsReportedBeforeTheProgramStarts) {
  support::WriteFileBytes(folder / "run" / "s.txt", "# try\ntext a.txt\nkey Spcae\nkey Space\n");
  const support::ProgramRun o = Run({"--headless", "--script", "s.txt"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("tonnager: s.txt:3: key: unknown key 'Spcae'"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(folder / "run" / "a.txt"));  // nothing ran, nothing was observed

  const support::ProgramRun fromInput = Run({"--headless", "--script", "-"}, "wait x\n");
  EXPECT_EQ(fromInput.status, 2);
  EXPECT_NE(fromInput.err.find(":1: wait:"), std::string::npos) << fromInput.err;

  const support::ProgramRun missing = Run({"--headless", "--script", "none.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read script none.txt"), std::string::npos) << missing.err;
}

// The built program, not installed, takes the TONNAGER.GF beside it from
// any folder; a copy of it elsewhere has none.
TEST_F(ProgramTest, TheBuiltProgramFindsTheGraphicsFileBesideIt) {
  // The view is taken before the Space key, while the about screen is still up.
  const support::ProgramRun built = Run({"--headless", "--script", "-"}, "text out.txt\nkey Space\n");
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_NE(support::ReadFileBytes(folder / "run/out.txt").find("PRESS [SPACE] OR THE LEFT MOUSE BUTTON TO CONTINUE"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "run/TONNAGER.GF"));
}

TEST_F(ProgramTest, WithoutTheGraphicsFileStartUpShowsTheErrorAndEndsWithStatus1) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows program reads TONNAGER.GF beside itself, where the build puts one";
#endif
  fs::create_directories(folder / "elsewhere");
  // The executable is copied alone, so its new folder holds no TONNAGER.GF.
  fs::copy_file(support::BuiltProgram(), folder / "elsewhere/tonnager");
  const support::ProgramRun o =
      Run({"--headless", "--script", "-"}, "text out.txt\nkey Space\n", {}, folder / "elsewhere/tonnager");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find((folder / "elsewhere").string()), std::string::npos) << "the folders looked in: " << o.err;
  std::ifstream in(folder / "run" / "out.txt");
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  // Must stop the test when it fails, because the lines below index rows directly. They compare
  // only the start of a row, so what follows the message does not matter.
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[0].rfind("**** ERROR ****", 0), 0u) << rows[0];
  EXPECT_EQ(rows[2].rfind("CAN NOT LOAD FILE TONNAGER.GF", 0), 0u) << rows[2];
  EXPECT_EQ(rows[4].rfind("Press any key to exit.", 0), 0u) << rows[4];
}

TEST_F(ProgramTest, AnObservationThatCannotBeWrittenEndsTheRunWithStatus2) {
  // The empty first line counts, hence "stdin:2" in the message. The folder "nowhere" does not
  // exist, so the view cannot be created.
  const support::ProgramRun o = Run({"--headless", "--script", "-"}, "\ntext nowhere/out.txt\nkey Space\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("tonnager: stdin:2: cannot write nowhere/out.txt"), std::string::npos) << o.err;
}

}  // namespace

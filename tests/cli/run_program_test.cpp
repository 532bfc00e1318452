// show and set through the built program: the demo's variants, one step
// written to one byte, and the exit statuses.
#include <sstream>

#include "cli_support.h"
#include "support/files.h"
#include "support/process.h"

namespace cli_test {
namespace {

// Starts the built program as a process of its own and judges it by its exit status, by what it
// prints on out and err, and by the bytes left on disk. The ProgramTest cases go through
// RunProgram. The EditorFolderTest cases need a home and a C: drive as well: SetUp lays them out,
// RunFromElsewhere starts the program with that home as its own, and ShownFiles cuts show's table
// down to the file names. Cases that must leave the disk alone take Disk() first and compare it
// after their last run.
const fs::path DemoFolder = support::BuildFolder() / "demo" / "MECH2" / "MEK";

class ProgramTest : public CliTest {};

// Each line shows the five values at their offsets in the file.
TEST_F(ProgramTest, ShowListsTheDemoVariants) {
  const Result result = RunProgram({"show", DemoFolder.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("FILE", 0), 0u) << line;
  // Each name takes the next line of the output, so the list is also the order show must keep: a
  // missing or moved file fails in this loop, an extra one at the check after it.
  for (const char* name : {"DRW00.MEK", "MDG01.MEK", "NVA02.MEK", "TBR00.MEK", "ZZZ00.MEK"}) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::string bytes = FileBytes(DemoFolder / name);
    // The highest offset read below is 24, so a shorter file must stop the test before the lambda
    // indexes past its end.
    ASSERT_GE(bytes.size(), 25u);
    // Plain char may be signed: without the cast a byte of 200 could come out as -56.
    const auto byte = [&bytes](size_t offset) { return static_cast<unsigned char>(bytes[offset]); };
    std::istringstream cells(line);
    std::string file, word;
    cells >> file;
    EXPECT_EQ(file, (DemoFolder / name).string());
    std::vector<std::string> words;
    while (cells >> word) words.push_back(word);
    ASSERT_GE(words.size(), 5u);
    // The mech's name stands before the values and may be two words, as in TIMBER WOLF, so the
    // number of cells varies. Counting from the end finds the five values either way.
    const std::vector<std::string> last(words.end() - 5, words.end());
    // The weight takes two bytes, low byte first: 44 and 1 give 44 + 256 * 1 = 300. The other four
    // values are single bytes.
    EXPECT_EQ(last, (std::vector<std::string>{std::to_string(byte(0) + 256 * byte(1)), std::to_string(byte(4)),
                                              std::to_string(byte(8)), std::to_string(byte(12)),
                                              std::to_string(byte(24))}))
        << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

// It says what it changed; --quiet says nothing.
TEST_F(ProgramTest, ASpeedStepChangesExactlyTheSpeedByte) {
  // The expected bytes carry over from one pass to the next, as the file does: the first pass
  // takes the speed from 5 to 6, the quiet one from 6 to 7. The saying pass has to come first,
  // since its text names 5 -> 6.
  std::string expected = Read("mek/TBR00.MEK");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "saying what it did");
    expected[4] = static_cast<char>(expected[4] + 1);
    std::vector<std::string> args = {"set", "--speed", "+1", Path("mek/TBR00.MEK")};
    // Goes in right after "set", so that --speed and its value stay side by side.
    if (quiet) args.insert(args.begin() + 1, "--quiet");
    const Result result = RunProgram(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, quiet ? "" : Path("mek/TBR00.MEK") + ": speed 5 -> 6\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Read("mek/TBR00.MEK"), expected);
  }
}

struct StatusCase {
  std::vector<std::string> args;
  int status;
  const char* inErr;
};

// Status 0 means done, 1 that a well-formed command could not be carried out on a file, 2 that the
// command line itself was wrong. So a speed of 300 gives 1, as a number beyond the limits, while
// "nine" gives 2, as no number at all.
TEST_F(ProgramTest, TheExitStatusSaysHowItWent) {
  const StatusCase cases[] = {
      {{"show", Path("mek/TBR00.MEK")}, 0, ""},
      {{"set", "--speed", "300", Path("mek/TBR00.MEK")}, 1, "speed 300 is outside its limits 1-255"},
      {{"set", "--speed", "9", Path("mek/STM00.MEK")}, 1, "STM00.MEK: the file is read-only"},
      {{"set", "--speed", "nine", Path("mek/TBR00.MEK")}, 2, "not 'nine'"},
      {{"show", "--speed", "1"}, 2, "unknown option '--speed'\nTry 'tonnager --help'."},
#ifdef _WIN32  // the host's own drive letter there
      {{"show", "Q:\\MECH2\\MEK"}, 1, "Q:\\MECH2\\MEK: no such file or directory"},
#else
      {{"show", "Q:\\MECH2\\MEK"}, 1, "Q:\\MECH2\\MEK: its drive is not mapped (--drive or tonnager.conf)"},
#endif
  };
  // One snapshot serves the whole table, because no case in it may write. A stray write shows up
  // after the loop, without the name of the case that made it.
  const DiskState before = Disk();
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const Result result = RunProgram(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.inErr), std::string::npos) << result.err;
  }
  EXPECT_EQ(Differences(before, Disk()), "");
}

// A player's C: as a DOSBox configuration mounts it, with the game two
// folders down; show and set run from another folder.
class EditorFolderTest : public CliTest {
 protected:
  // The base's SetUp has to run first: Put, Drive() and folder are used right after it.
  void SetUp() override {
    CliTest::SetUp();
    Put("GAMES/SIM/MECH2/MEK/TBR00.MEK", VariantBytes({75, 5, 0, 15, 9}));
    // Lower case on disk on purpose: the tests expect the name back as NVA01.MEK.
    Put("GAMES/SIM/MECH2/MEK/nva01.mek", VariantBytes({50, 5, 5, 16, 9}));
    // This mount line is what tells the program where C: lies. The tests that write settings or
    // pass drive options start from it and override or add to it.
    support::WriteFileBytes(Home() / ".dosbox/dosbox-0.74-3.conf",
                            "[autoexec]\nmount c \"" + Drive().string() + "\"\n");
    // The working folder must exist before a program can start in it. It holds no variant at this
    // point, so files shown without a path cannot have come from there.
    fs::create_directories(folder / "elsewhere");
  }
  fs::path Home() const { return folder / "home"; }
  // Both variables point into the test's own home, which keeps the settings of whoever runs the
  // tests out of the result. A program that did not exit by itself gives -1, which matches none of
  // the expected statuses.
  Result RunFromElsewhere(const std::vector<std::string>& args) const {
    const support::ProgramRun run =
        support::RunProgram(support::BuiltProgram(), args, folder / "elsewhere", 60, folder / "out.txt",
                            folder / "err.txt", "/dev/null",
                            {"HOME=" + Home().string(), "XDG_CONFIG_HOME=" + (Home() / ".config").string()});
    return {run.exited ? run.status : -1, run.out, run.err};
  }
};

// The names show prints, one a line after the heading.
std::vector<std::string> ShownFiles(const std::string& out) {
  // Drops the heading, then takes the first word of each line, so it suits paths without blanks.
  // An empty line ends the reading, and empty output gives an empty list.
  std::istringstream lines(out);
  std::vector<std::string> files;
  std::string line, file;
  std::getline(lines, line);
  while (std::getline(lines, line) && std::istringstream(line) >> file) files.push_back(file);
  return files;
}

TEST_F(EditorFolderTest, WithoutAPathShowAndSetTakeTheFolderTheEditorOpens) {
#ifdef _WIN32
  GTEST_SKIP() << "the settings folder is %APPDATA%\\Tonnager on Windows, not ~/.config";
#endif
  const fs::path game = Drive() / "GAMES/SIM/MECH2/MEK";
  const Result shown = RunFromElsewhere({"show"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // Named as the editor's picker lists them.
  EXPECT_EQ(ShownFiles(shown.out), (std::vector<std::string>{"C:\\GAMES\\SIM\\MECH2\\MEK\\NVA01.MEK",
                                                              "C:\\GAMES\\SIM\\MECH2\\MEK\\TBR00.MEK"}));
  // Without a path the user has not said which folder is meant, so show names it on err, both as
  // the DOS path and as the host folder behind it. On out it would mix with the table.
  EXPECT_NE(shown.err.find("the editor's folder C:\\GAMES\\SIM\\MECH2\\MEK\\ is " + game.string()), std::string::npos)
      << shown.err;

  std::string expected = Read("GAMES/SIM/MECH2/MEK/TBR00.MEK");
  expected[4] = static_cast<char>(expected[4] + 1);
  const Result set = RunFromElsewhere({"set", "--speed", "+1"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(Read("GAMES/SIM/MECH2/MEK/TBR00.MEK"), expected);
  // Its report names the folder first, then each file changed.
  EXPECT_EQ(set.out,
            "C:\\GAMES\\SIM\\MECH2\\MEK\\:\n"
            "C:\\GAMES\\SIM\\MECH2\\MEK\\NVA01.MEK: speed 5 -> 6\n"
            "C:\\GAMES\\SIM\\MECH2\\MEK\\TBR00.MEK: speed 5 -> 6\n");
  // Steps both files back from 6 to 5. The check here is for silence on out, the bytes having been
  // checked after the first step.
  const Result quiet = RunFromElsewhere({"set", "--quiet", "--speed", "-1"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");

  // TONNAGER.INI of the settings folder names the editor's folder.
  Put("MINE/DRW00.MEK", VariantBytes({100, 3, 0, 20, 9}));
  // The DOSBox mount is still in place and still gives C: its meaning, but the folder named here
  // now wins over GAMES\SIM\MECH2\MEK. The line ends in \r\n, which must not become part of the
  // path.
  support::WriteFileBytes(Home() / ".config/tonnager/TONNAGER.INI", "C:\\MINE\\\r\n");
  const Result ini = RunFromElsewhere({"show"});
  ASSERT_EQ(ini.status, 0) << ini.err;
  EXPECT_EQ(ShownFiles(ini.out), std::vector<std::string>{"C:\\MINE\\DRW00.MEK"});
}

// DOS paths go through the editor's drives: any case, "/" or "\\", ".."
// kept at the root, a link followed only while it stays inside C:. Each
// file is named and decoded by its DOS name, also one that is a link.
TEST_F(EditorFolderTest, DosPathsAreTheEditorsFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "a drive letter names the host's own drive on Windows";
#endif
  // OUT points beside the drive's folder and must be refused, while SIM points to a folder within
  // the drive and must work like the real one.
  fs::create_directory_symlink(folder / "elsewhere", Drive() / "OUT");
  fs::create_directory_symlink(Drive() / "GAMES/SIM", Drive() / "SIM");
  // The link has the bytes of TBR00.MEK but a name of its own, and the number shown follows the
  // name: 00 gives 1, 04 gives 5.
  fs::create_symlink("TBR00.MEK", Drive() / "GAMES/SIM/MECH2/MEK/TBR04.MEK");
  // A complete variant behind OUT, so that the refusal can come from the path alone and not from a
  // missing or short file.
  support::WriteFileBytes(folder / "elsewhere/TBR00.MEK", VariantBytes({75, 5, 0, 15, 9}));
  struct Case {
    const char* path;
    int status;
    std::string shown;  // the line's first cells, or a part of the error
  };
  // A path naming a file comes back in the case it was typed in, with "/" turned into "\\" and
  // ".." left standing. A path naming a folder is followed by the names found there, of which
  // NVA01.MEK sorts first.
  const Case cases[] = {
      {"C:\\GAMES\\SIM\\MECH2\\MEK\\TBR00.MEK", 0, "C:\\GAMES\\SIM\\MECH2\\MEK\\TBR00.MEK  TIMBER WOLF        1"},
      {"c:\\games\\sim\\mech2\\mek\\tbr00.mek", 0, "c:\\games\\sim\\mech2\\mek\\tbr00.mek  TIMBER WOLF        1"},
      {"C:/GAMES/SIM/MECH2/MEK/TBR00.MEK", 0, "C:\\GAMES\\SIM\\MECH2\\MEK\\TBR00.MEK  TIMBER WOLF        1"},
      {"C:\\..\\..\\GAMES\\SIM\\MECH2\\MEK\\TBR00.MEK", 0, "C:\\..\\..\\GAMES\\SIM\\MECH2\\MEK\\TBR00.MEK  TIMBER WOLF"},
      {"C:\\SIM\\MECH2\\MEK\\TBR00.MEK", 0, "C:\\SIM\\MECH2\\MEK\\TBR00.MEK  TIMBER WOLF        1"},
      {"C:\\SIM\\MECH2\\MEK\\TBR04.MEK", 0, "C:\\SIM\\MECH2\\MEK\\TBR04.MEK  TIMBER WOLF        5"},
      {"C:/GAMES/SIM/MECH2/MEK/", 0, "C:\\GAMES\\SIM\\MECH2\\MEK\\NVA01.MEK  NOVA"},
      {"C:\\OUT\\TBR00.MEK", 1, "C:\\OUT\\TBR00.MEK: the path leads out of its drive"},
      {"D:\\TBR00.MEK", 1, "D:\\TBR00.MEK: its drive is not mapped (--drive or tonnager.conf)"},
      // As a shell leaves C:\GAMES\SIM\MECH2\MEK\TBR00.MEK without quotes.
      {"C:GAMESSIMMECH2MEKTBR00.MEK", 1, "C:GAMESSIMMECH2MEKTBR00.MEK: no such file (unquoted, a shell takes the "
                                          "backslashes out of a DOS path: put it in quotes, as in "
                                          "'C:\\MECH2\\MEK\\TBR00.MEK')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result result = RunFromElsewhere({"show", c.path});
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.status == 0) {
      std::istringstream lines(result.out);
      std::string line;
      std::getline(lines, line);
      // Replaces the heading with the line of the first file.
      std::getline(lines, line);
      EXPECT_EQ(line.rfind(c.shown, 0), 0u) << result.out;
    } else {
      EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
      EXPECT_EQ(result.out, "");
    }
  }

  // A drive of tonnager.conf counts as the editor's.
  support::WriteFileBytes(Home() / ".config/tonnager/tonnager.conf",
                          "drive D = " + (Drive() / "GAMES").string() + "\n");
  // D: is the GAMES folder, so this path reaches the same files as C:\GAMES\SIM\MECH2\MEK. They
  // are three by now: NVA01, TBR00 and the link TBR04.
  const Result mapped = RunFromElsewhere({"show", "d:\\sim\\mech2\\mek"});
  EXPECT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_EQ(ShownFiles(mapped.out).size(), 3u) << mapped.out;
}

// --dosbox and --drive choose the editor's C: for show and set as they do
// for the editor, before or after the command; a wrong one is refused as
// the editor refuses it.
TEST_F(EditorFolderTest, TheEditorsDriveOptionsChooseDriveC) {
#ifdef _WIN32
  GTEST_SKIP() << "the settings folder is %APPDATA%\\Tonnager on Windows, not ~/.config";
#endif
  // Lies beside the fixture's drive, not in it, and holds a different variant, so the name shown
  // tells which folder served as C:.
  Write("other/MECH2/MEK/DRW00.MEK", VariantBytes({100, 3, 0, 20, 9}));
  const std::string other = (folder / "other").string();
  support::WriteFileBytes(folder / "other.conf", "[autoexec]\nmount c \"" + other + "\"\n");
  const std::string conf = (folder / "other.conf").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;  // the first file shown, or a part of the error
  };
  // The bare show after the option cases must find the DOSBox mount of the home again: a drive
  // chosen on the command line holds for that run and is not saved. A set with a wrong drive must
  // stop before it writes, which the snapshot around the loop checks.
  const Case cases[] = {
      {{"--dosbox", conf, "show"}, 0, "C:\\MECH2\\MEK\\DRW00.MEK"},
      {{"show", "--dosbox=" + conf}, 0, "C:\\MECH2\\MEK\\DRW00.MEK"},
      {{"show", "--drive", "C=" + other, "C:\\MECH2\\MEK"}, 0, "C:\\MECH2\\MEK\\DRW00.MEK"},
      {{"--drive", "D=" + other, "show", "D:\\MECH2\\MEK\\DRW00.MEK"}, 0, "D:\\MECH2\\MEK\\DRW00.MEK"},
      {{"show"}, 0, "C:\\GAMES\\SIM\\MECH2\\MEK\\NVA01.MEK"},
      {{"set", "--speed", "+1", "--drive", "C=" + (folder / "nowhere").string()}, 2, "--drive C: no such folder"},
      {{"show", "--dosbox", (folder / "none.conf").string()}, 2, "--dosbox: no such file"},
  };
  const DiskState before = Disk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
    const Result result = RunFromElsewhere(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.status == 0) {
      const std::vector<std::string> files = ShownFiles(result.out);
      // Guards files[0] below against a run that printed the heading alone.
      ASSERT_FALSE(files.empty()) << result.err;
      EXPECT_EQ(files[0], c.said);
    } else {
      EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
  }
  EXPECT_EQ(Differences(before, Disk()), "");
}

TEST_F(ProgramTest, HelpDescribesBothCommands) {
  const Result result = RunProgram({"--help"});
  EXPECT_EQ(result.status, 0);
  // Looks for pieces of the usage text, so the rest of the help can be reworded without touching
  // this test.
  for (const char* text : {"tonnager show [--json] [PATH...]", "tonnager set [--dry-run]", "tonnager set --speed +1"})
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace cli_test

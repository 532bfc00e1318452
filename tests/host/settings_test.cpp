// The settings file: each line to the option it stands for, or a problem
// naming the file and the line.
#include "host/settings.h"
#include "host_support.h"

namespace {

using SettingsTest = HostTest;

// Every case is parsed alone as a one-line file, so whatever comes back must stem from that line.
// The expected text is the command-line argument the line stands for.
TEST_F(SettingsTest, EachLineStandsForItsOption) {
  // The expected arguments put this folder where a line says ~, so the parser has to take
  // root/home as the home folder.
  const std::string home = (root / "home").string();
  // A full path as the host writes one.
#ifdef _WIN32
  const std::string games = "D:\\games\\my mek", homeDos = (root / "home" / "dos").string();
#else
  const std::string games = "/games/my mek", homeDos = home + "/dos";
#endif
  struct Case {
    std::string line;
    std::string argument;  // empty: no option
  };
  // The second case covers most of the leniency: "  Drive d: =  /games/my mek  " becomes
  // --drive=d=/games/my mek. Outer blanks and the colon go, the key matches in any case, and the
  // drive letter's case and the blank inside the path stay.
  const Case cases[] = {
      {"drive C = ~/dos", "--drive=C=" + homeDos},
      {"  Drive d: =  " + games + "  ", "--drive=d=" + games},
      {"drive C = ~", "--drive=C=" + home},
      {"scale = 3", "--scale=3"},
      {"SCALING=smooth", "--scaling=smooth"},
      {"fullscreen = Yes", "--fullscreen"},
      {"fullscreen = on", "--fullscreen"},
      {"fullscreen = no", ""},
      {"video = wayland", "--video=wayland"},
      {"dosbox = ~/dos", "--dosbox=" + homeDos},
      {"# drive C = /nowhere", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const host::SettingsFile settings = host::ParseSettings("tonnager.conf", c.line, SettingKeys);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(settings.problems.empty()) << settings.problems.front();
    if (c.argument.empty()) {
      EXPECT_TRUE(settings.settings.empty());
    } else {
      ASSERT_EQ(settings.settings.size(), 1u);
      EXPECT_EQ(settings.settings[0].argument, c.argument);
    }
  }
}

// The wrong line sits between two good ones, which shows that parsing goes on after a problem and
// that line numbers still count from the top of the file.
TEST_F(SettingsTest, AWrongLineIsNamedWithItsFileAndNumberAndTheRestStays) {
  struct Case {
    const char* line;
    const char* problem;
  };
  // A drive key without exactly one letter is an unknown setting, while "drive C = dos" has a
  // valid key and is refused for its value.
  const Case cases[] = {
      {"scale 3", "expected 'key = value', not 'scale 3'"},
      {"colour = red",
       "unknown setting 'colour'; the settings are drive X, dosbox, scale, scaling, fullscreen and video"},
      {"stats = yes", "unknown setting 'stats'"},
      {"dosbox = my.conf", "the DOSBox configuration must be a full path or start with ~/, not 'my.conf'"},
      {"drive = /games", "unknown setting 'drive'"},
      {"drive CD = /games", "unknown setting 'drive CD'"},
      {"drive C = dos", "drive C expects a full path or one starting with ~/, not 'dos'"},
      {"scale =", "scale expects a value"},
      {"fullscreen = maybe", "fullscreen expects yes or no, not 'maybe'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = std::string("scale = 2\n\n") + c.line + "\r\nfullscreen = yes\n";
    const host::SettingsFile settings =
        host::ParseSettings("/home/me/.config/tonnager/tonnager.conf", text, SettingKeys);
    ASSERT_EQ(settings.problems.size(), 1u);
    EXPECT_EQ(settings.problemLines, std::vector<int>{3});
    // rfind with position 0 matches only at the very start, so this checks a prefix.
    EXPECT_EQ(settings.problems[0].rfind("/home/me/.config/tonnager/tonnager.conf, line 3: ", 0), 0u)
        << settings.problems[0];
    EXPECT_NE(settings.problems[0].find(c.problem), std::string::npos) << settings.problems[0];
    ASSERT_EQ(settings.settings.size(), 2u);
    EXPECT_EQ(settings.settings[0].number, 1);
    EXPECT_EQ(settings.settings[1].number, 4);
    EXPECT_EQ(settings.settings[1].argument, "--fullscreen");
  }
}

// A missing file is normal and silent, but a name that exists and cannot be read as a file has to
// be reported.
TEST_F(SettingsTest, AMissingFileSetsNothingAndAFolderInItsPlaceIsAProblem) {
  const host::SettingsFile missing = host::ReadSettingsFile(root / "none.conf", SettingKeys);
  EXPECT_TRUE(missing.settings.empty());
  EXPECT_TRUE(missing.problems.empty());

  std::filesystem::create_directories(root / "folder.conf");
  const host::SettingsFile folder = host::ReadSettingsFile(root / "folder.conf", SettingKeys);
  ASSERT_EQ(folder.problems.size(), 1u);
  EXPECT_NE(folder.problems[0].find("cannot be read"), std::string::npos);

  Write("real.conf", "scale = 4\n");
  const host::SettingsFile real = host::ReadSettingsFile(root / "real.conf", SettingKeys);
  ASSERT_EQ(real.settings.size(), 1u);
  EXPECT_EQ(real.settings[0].argument, "--scale=4");
}

TEST_F(SettingsTest, KeepingDriveCReplacesTheLineInForceAndLeavesEveryOtherLine) {
  const std::string dos = (root / "dos").string();
  const struct {
    const char* what;
    const char* before;  // nullptr: no file yet, in a folder not made yet
    std::string after;
    // Counted from 1, the line where drive C stands afterwards; it is also the expected return
    // value.
    int line;
  } cases[] = {
      {"no file", nullptr, "drive C = " + dos + "\n", 1},
      {"no drive C line", "# mine\nscale = 2", "# mine\nscale = 2\ndrive C = " + dos + "\n", 3},
      {"the last of two, CRLF kept", "drive C = /a\r\n# drive C = /b\r\ndrive c: = /c\r\nscale = 2\r\n",
       "drive C = /a\r\n# drive C = /b\r\ndrive C = " + dos + "\r\nscale = 2\r\n", 3},
      {"other drives and wrong lines stay", "drive D = /d\nnonsense\n  Drive   C = /old\n",
       "drive D = /d\nnonsense\ndrive C = " + dos + "\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder of its own, named after it, so the entry count below sees only that
    // case's files.
    const std::filesystem::path file = root / c.what / "tonnager.conf";
    if (c.before != nullptr) Write(std::filesystem::path(c.what) / "tonnager.conf", c.before);
    std::string problem;
    EXPECT_EQ(host::KeepDriveCSetting(file, root / "dos", problem), c.line);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(support::ReadFileBytes(file), c.after);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
        << "a file was left beside it";
  }
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeReadIsNotRewritten) {
  std::filesystem::create_directories(root / "folder.conf");
  // 65 KiB is just past the 64 KiB a settings file may hold.
  Write("huge.conf", std::string(65 * 1024, '#'));
  for (const char* name : {"folder.conf", "huge.conf"}) {
    SCOPED_TRACE(name);
    // A folder has no bytes to compare, so it leaves this empty and the last check is skipped for
    // it.
    const std::string before = std::filesystem::is_directory(root / name) ? "" : support::ReadFileBytes(root / name);
    std::string problem;
    // 0 means nothing was kept; it cannot be mistaken for a line, as those start at 1.
    EXPECT_EQ(host::KeepDriveCSetting(root / name, root / "dos", problem), 0);
    EXPECT_NE(problem.find("cannot be read, so drive C: was not kept"), std::string::npos) << problem;
    if (!before.empty()) {
      EXPECT_EQ(support::ReadFileBytes(root / name), before);
    }
  }
}

}  // namespace

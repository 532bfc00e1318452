// Drive C: of a DOSBox-family emulator: the mount lines of [autoexec], the
// configuration files in their usual places, and a configuration file as
// Debian's dosbox writes it at its first start.
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <sstream>

#include "host/dosbox.h"
#include "host_support.h"

namespace {

namespace fs = std::filesystem;

using DosboxTest = HostTest;

TEST_F(DosboxTest, MountLinesOfAutoexecAsTheEmulatorReadsThem) {
  // Used only to work out paths; nothing is read from disk, so the folder need not exist.
  const fs::path home = "/home/me";
  struct Case {
    const char* line;
    fs::path folder;  // empty: not a mount of C:
  };
  // Quotes keep blanks together, tabs separate like blanks, and a leading @ is dropped. Only a
  // plain folder mount of C: counts, so the cdrom, overlay and -u lines expect nothing.
  const Case cases[] = {
      {"mount c /games/dos", "/games/dos"},
      {"MOUNT C /games/dos/", "/games/dos/"},
      {"mount c \"/games/my dos\"", "/games/my dos"},
      {"mount c ~/dos", "/home/me/dos"},
      {"mount c \"~/my dos\"", "/home/me/my dos"},
      {"mount c dos/c", "/home/me/dos/c"},
      {"mount c ../shared/dos", "/home/shared/dos"},
      {"mount c /games/dos -t dir", "/games/dos"},
      {"mount -t dir c /games/dos", "/games/dos"},
      {"mount c: /games/dos -label GAMES -freesize 100", "/games/dos"},
      {"@mount c /games/dos", "/games/dos"},
      {"\tmount\tc\t/games/dos", "/games/dos"},
      {"mount d /games/cd -t cdrom", {}},
      {"mount c /games/extra -t overlay", {}},
      {"mount -u c", {}},
      {"mount c", {}},
      {"echo mount c /games/dos", {}},
      {"# mount c /games/dos", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = std::string("[autoexec]\n") + c.line + "\n";
    const std::vector<host::EmulatorMount> mounts = host::DriveCMounts("dosbox.conf", text, home);
    if (c.folder.empty()) {
      // front() is evaluated only after the check has failed, when there is an element to show.
      EXPECT_TRUE(mounts.empty()) << mounts.front().folder;
    } else {
      ASSERT_EQ(mounts.size(), 1u);
      // The result is compared as it comes, so it must already be in normal form: for
      // ../shared/dos that is /home/shared/dos, with no dots left.
      EXPECT_EQ(mounts[0].folder, c.folder.lexically_normal());
      EXPECT_EQ(mounts[0].line, 2);
    }
  }
}

TEST_F(DosboxTest, OnlyTheAutoexecSectionCounts) {
  // One mount stands before the section and one after it. A reader that ignored headers would
  // return four mounts instead of two.
  const std::string text =
      "[dosbox]\nmount c /games/early\n"
      "[AutoExec]\nmount c /games/first\nmount c /games/second\n"
      "[serial]\nmount c /games/late\n";
  const std::vector<host::EmulatorMount> mounts = host::DriveCMounts("x.conf", text, "/home/me");
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].folder, "/games/first");
  // The fourth line of the text, counted from 1 at the [dosbox] header.
  EXPECT_EQ(mounts[0].line, 4);
  EXPECT_EQ(mounts[1].folder, "/games/second");
}

TEST_F(DosboxTest, ConfigurationFilesInTheirUsualPlacesNewestVersionFirst) {
  const fs::path home = root / "home", config = root / "home/.config";
  // notes.conf has the right extension but not the right name, and readme.txt has neither; both
  // must stay out of the list.
  for (const char* file : {".dosbox/dosbox-0.74-2.conf", ".dosbox/dosbox-0.74-3.conf", ".dosbox/notes.conf",
                           ".config/dosbox/dosbox-staging.conf", ".config/dosbox/readme.txt",
                           ".config/dosbox-x/dosbox-x.conf"})
    Write(fs::path("home") / file, "");
  // Compared with its order: .dosbox comes before the configuration folder, and the higher version
  // 0.74-3 before 0.74-2.
  const std::vector<fs::path> expected = {home / ".dosbox/dosbox-0.74-3.conf", home / ".dosbox/dosbox-0.74-2.conf",
                                          config / "dosbox/dosbox-staging.conf",
                                          config / "dosbox-x/dosbox-x.conf"};
  EXPECT_EQ(host::EmulatorConfigFiles(home, config), expected);
}

TEST_F(DosboxTest, CIsTheFirstMountedFolderThatHoldsTheVariants) {
  const fs::path home = root / "home";
  fs::create_directories(root / "empty");
  // The spelling differs from MECH2/MEK on purpose: the folder must be recognised in any case. It
  // is empty, as the folder alone is enough here.
  fs::create_directories(root / "game/mech2/Mek");
  fs::create_directories(root / "later/MECH2/MEK");
  // Neither mount of the first file will do: one folder does not exist and the other holds no
  // MECH2/MEK. The search must go on to the next file.
  Write("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c " + (root / "missing").string() +
                                               "\nmount c " + (root / "empty").string() + "\n");
  Write("home/.config/dosbox/dosbox-staging.conf",
        "[autoexec]\nmount c \"" + (root / "game").string() + "\"\nmount c " + (root / "later").string() + "\n");
  const host::EmulatorMount found = host::FindEmulatorDriveC(home, home / ".config");
  EXPECT_EQ(found.folder, root / "game");
  EXPECT_EQ(found.configFile, home / ".config/dosbox/dosbox-staging.conf");
  EXPECT_EQ(found.line, 2);

  fs::remove_all(root / "game");
  fs::remove_all(root / "later");
  // An empty folder in the result is how "not found" is reported, even though "empty" is still
  // mounted and exists.
  EXPECT_TRUE(host::FindEmulatorDriveC(home, home / ".config").folder.empty());
}

// The configuration Debian's dosbox writes at its first start, in the
// emulator's own home folder.
fs::path FirstStartConfiguration(const fs::path& home) {
#ifdef _WIN32
  // This failure does not end the function, hence the return below it.
  ADD_FAILURE() << "Debian's dosbox runs only on the build machine";
  return home;
#else
  // The single quotes keep a folder with blanks in one piece for the shell. HOME and the working
  // directory both point into the test's folder, so the configuration and dosbox.log are written
  // there.
  const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                              "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -c exit >dosbox.log 2>&1";
  // On POSIX this is a wait status and not the exit code itself, so the macros below take it
  // apart.
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "is Debian's dosbox installed?";
  return home / ".dosbox/dosbox-0.74-3.conf";
#endif
}

// The player adds a mount line to the [autoexec] section of the file the
// emulator wrote.
TEST_F(DosboxTest, ReadsTheConfigurationFileTheEmulatorWrites) {
#ifdef _WIN32
  GTEST_SKIP() << "Debian's dosbox, which writes the configuration, runs only on the build machine";
#endif
  const fs::path home = root / "home";
  const fs::path conf = FirstStartConfiguration(home);
  ASSERT_TRUE(fs::exists(conf));
  // Appending reaches [autoexec] only if it is the file's last section. The "c:" line is an
  // ordinary command that the reader must pass over.
  std::ofstream(conf, std::ios::app) << "mount c \"~/My Games/dos\" -t dir\nc:\n";
  // The mount line's ~ must lead here, since the search needs the folder on disk to accept the
  // mount.
  fs::create_directories(home / "My Games/dos/Mech2/mek");

  const host::EmulatorMount found = host::FindEmulatorDriveC(home, home / ".config");
  EXPECT_EQ(found.folder, home / "My Games/dos");
  EXPECT_EQ(found.configFile, conf);
}

// Each form of mount line names the folder the emulator itself mounts, as
// it does when started from the menu in the home folder: it lists its C:
// onto a drive D: of the test's.
TEST_F(DosboxTest, EachMountLineNamesTheFolderTheEmulatorMounts) {
#ifdef _WIN32
  GTEST_SKIP() << "Debian's dosbox, which writes the configuration, runs only on the build machine";
#endif
  const fs::path home = root / "home";
  const fs::path conf = FirstStartConfiguration(home);
  ASSERT_TRUE(fs::exists(conf));
  // The text as first written, the common start of each case's configuration.
  const std::string written = support::ReadFileBytes(conf);
  struct Case {
    std::string line;
    fs::path folder;
  };
  const Case cases[] = {
      {"mount c \"~/My Games/dos\"", home / "My Games/dos"},
      {"mount c ~/dos -t dir", home / "dos"},
      {"mount c relative/c", home / "relative/c"},
      {"MOUNT C: \"" + (root / "far away").string() + "\" -label GAMES", root / "far away"},
  };
  int marker = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A numbered folder name, MARK1 to MARK4, shows in the listing which host folder the emulator
    // really mounted.
    const std::string mark = "MARK" + std::to_string(++marker);
    fs::create_directories(c.folder / mark);
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    // Opening without app replaces the file, so it holds one case's lines only. The closing exit
    // command is what ends the emulator.
    std::ofstream(conf, std::ios::binary) << written << c.line << "\nmount d \"" << (root / "out").string()
                                          << "\"\ndir c:\\ > d:\\list.txt\nexit\n";
    const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox >dosbox.log 2>&1";
    // The listing is worth reading only if the emulator ran to its end, so a failure stops the
    // test here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string listing = support::ReadFileBytes(root / "out/LIST.TXT");
    EXPECT_NE(listing.find(mark), std::string::npos) << "the emulator's C: is elsewhere:\n" << listing;

    // The emulator's own listing has confirmed the folder by now; the reader must arrive at the
    // same one from the text alone.
    const std::vector<host::EmulatorMount> mounts = host::DriveCMounts(conf, support::ReadFileBytes(conf), home);
    ASSERT_FALSE(mounts.empty());
    EXPECT_EQ(mounts.front().folder, c.folder);
  }
}

}  // namespace

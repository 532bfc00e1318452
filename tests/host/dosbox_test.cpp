// Drive C: of a DOSBox-family emulator: the mount lines of [autoexec], the
// configuration files in their usual places, and a configuration file as
// Debian's dosbox writes it at its first start.
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <chrono>
#include <sstream>

#include "host/dosbox.h"
#include "host_support.h"

namespace {

namespace fs = std::filesystem;

using DosboxTest = HostTest;

TEST_F(DosboxTest, MountLinesOfAutoexecAsTheEmulatorReadsThem) {
  // Only the text is parsed here, so neither this folder nor the configuration file has to exist.
  const fs::path home = "/home/me";
  struct Case {
    const char* line;
    fs::path folder;  // empty: not a mount of C:
  };
  // Relative folders and ~ start from the home folder, so ../shared/dos becomes /home/shared/dos.
  // Options may stand before or after the letter and folder. Another drive, an overlay, an
  // unmount, a missing folder, an echo or a comment gives no mount.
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
      // The message is built only when the check fails, and then mounts has a first element to
      // show.
      EXPECT_TRUE(mounts.empty()) << mounts.front().folder;
    } else {
      ASSERT_EQ(mounts.size(), 1u);
      // Only the expected side is normalised, so the reader must return a normal path itself. A
      // trailing slash survives that and makes a different path, which is why the second case
      // keeps it.
      EXPECT_EQ(mounts[0].folder, c.folder.lexically_normal());
      EXPECT_EQ(mounts[0].line, 2);
    }
  }
}

TEST_F(DosboxTest, OnlyTheAutoexecSectionCounts) {
  const std::string text =
      "[dosbox]\nmount c /games/early\n"
      "[AutoExec]\nmount c /games/first\nmount c /games/second\n"
      "[serial]\nmount c /games/late\n";
  const std::vector<host::EmulatorMount> mounts = host::DriveCMounts("x.conf", text, "/home/me");
  // Both mounts come back, in file order; choosing between them is left to the caller.
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].folder, "/games/first");
  EXPECT_EQ(mounts[0].line, 4);
  EXPECT_EQ(mounts[1].folder, "/games/second");
}

TEST_F(DosboxTest, ConfigurationFilesInTheirUsualPlacesNewestVersionFirst) {
  const fs::path home = root / "home", config = root / "home/.config";
  // notes.conf, readme.txt and the files under org.other.Game and firefox must be passed over:
  // neither the extension nor the folder inside a package is enough alone.
  for (const char* file : {".dosbox/dosbox-0.74-2.conf", ".dosbox/dosbox-0.74-3.conf", ".dosbox/notes.conf",
                           ".config/dosbox/dosbox-staging.conf", ".config/dosbox/readme.txt",
                           ".config/dosbox-x/dosbox-x.conf",
                           ".var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf",
                           ".var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/dosbox-x-2024.03.1.conf",
                           ".var/app/org.other.Game/config/dosbox/dosbox.conf",
                           "snap/dosbox-x/current/.config/dosbox-x/dosbox-x.conf",
                           "snap/dosbox-staging/current/.config/dosbox/dosbox-staging.conf",
                           "snap/dosbox/current/.dosbox/dosbox-0.74-3.conf", "snap/firefox/current/.dosbox/dosbox-1.conf"})
    Write(fs::path("home") / file, "");
  // The order is part of the result: the home folder first, then the configuration folder, then
  // .var/app, then snap. Within .dosbox, 0.74-3 comes before 0.74-2.
  const std::vector<fs::path> expected = {
      home / ".dosbox/dosbox-0.74-3.conf",
      home / ".dosbox/dosbox-0.74-2.conf",
      config / "dosbox/dosbox-staging.conf",
      config / "dosbox-x/dosbox-x.conf",
      home / ".var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf",
      home / ".var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/dosbox-x-2024.03.1.conf",
      home / "snap/dosbox/current/.dosbox/dosbox-0.74-3.conf",
      home / "snap/dosbox-staging/current/.config/dosbox/dosbox-staging.conf",
      home / "snap/dosbox-x/current/.config/dosbox-x/dosbox-x.conf",
  };
  EXPECT_EQ(host::EmulatorConfigFiles(home, config), expected);
}

// Where the game may sit below C:, as the editor's DOS path to its MEK
// folder; "" where it is not found.
TEST_F(DosboxTest, TheVariantFolderNearestCThatHoldsVariantFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "wine makes no symbolic links, which the walk must pass over";
#endif
  struct Case {
    const char* variantFile;  // below C:
    const char* dosPath;
  };
  // Names match in any case and the DOS path comes back in capitals. Four folders above MEK are
  // still searched (GAMES, SIM, OLD, MECH2), but five are not (A, B, C, D, MECH2).
  const Case cases[] = {
      {"MECH2/MEK/TBR03.MEK", "C:\\MECH2\\MEK\\"},
      {"games/Mech2/mek/tbr03.mek", "C:\\GAMES\\MECH2\\MEK\\"},
      {"GAMES/SIM/MECH2/MEK/TBR03.MEK", "C:\\GAMES\\SIM\\MECH2\\MEK\\"},
      {"GAMES/SIM/OLD/MECH2/MEK/TBR03.MEK", "C:\\GAMES\\SIM\\OLD\\MECH2\\MEK\\"},
      {"A/B/C/D/MECH2/MEK/TBR03.MEK", ""},             // too deep
      {"My Games/MECH2/MEK/TBR03.MEK", ""},            // no DOS name on the way
      {"GAMES/MECH2/MEK/README.TXT", ""},              // no variant file
      {"GAMES/MECH2/VARIANTS/TBR03.MEK", ""},          // not a MEK folder
      {".hidden/MECH2/MEK/TBR03.MEK", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variantFile);
    // Each case starts from an empty C:, since a folder left by the case before could be found
    // instead.
    fs::remove_all(root / "c");
    Write(fs::path("c") / c.variantFile, "variant");
    const host::VariantFolder found = host::FindVariantFolder(root / "c");
    EXPECT_EQ(found.dosPath, c.dosPath);
    // The two results go together: both are filled when the folder is found and both are empty
    // when it is not.
    EXPECT_EQ(found.hostFolder.empty(), std::string(c.dosPath).empty()) << found.hostFolder;
    if (!found.hostFolder.empty()) {
      // The host path keeps the spelling on disk, such as games/Mech2/mek, because a host file
      // system may tell case apart; only the DOS path is in capitals.
      EXPECT_EQ(found.hostFolder, (root / "c" / c.variantFile).parent_path());
    }
  }

  // The nearest wins over a deeper one, then the first name; a link to the
  // game elsewhere is not walked.
  fs::remove_all(root / "c");
  // ZZZ and BBB are equally deep, and AAA/DEEP is one level deeper. AAA would win by name alone,
  // so the result BBB shows that depth is compared before the name.
  Write("c/ZZZ/MECH2/MEK/TBR03.MEK", "variant");
  Write("c/BBB/MECH2/MEK/TBR03.MEK", "variant");
  Write("c/AAA/DEEP/MECH2/MEK/TBR03.MEK", "variant");
  EXPECT_EQ(host::FindVariantFolder(root / "c").dosPath, "C:\\BBB\\MECH2\\MEK\\");
  fs::remove_all(root / "c");
  Write("elsewhere/MECH2/MEK/TBR03.MEK", "variant");
  // The folder was just removed and must exist again before a link can be made in it.
  fs::create_directories(root / "c");
  fs::create_directory_symlink(root / "elsewhere", root / "c/LINKED");
  EXPECT_TRUE(host::FindVariantFolder(root / "c").hostFolder.empty());
}

TEST_F(DosboxTest, CIsTheMountedFolderThatHoldsTheVariantsThenTheNewestFile) {
  const fs::path home = root / "home";
  // A file's name as the notes spell it (on Windows with backslashes).
  const auto shown = [](fs::path file) { return file.make_preferred().string(); };
  // Files written moments apart have almost the same time, so the ages are set outright to fix
  // which one counts as newer.
  const auto setAge = [&](const fs::path& file, int hoursOld) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(hoursOld));
  };
  // This folder exists but holds no game, unlike "missing" below, which is never created.
  fs::create_directories(root / "empty");
  Write("game/GAMES/mech2/Mek/TBR03.MEK", "variant");
  Write("other/MECH2/MEK/MDG01.MEK", "variant");
  // The emulator takes a file's first C: that exists.
  const fs::path old = Write("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c " + (root / "missing").string() +
                                                                     "\nmount c " + (root / "empty").string() + "\n");
  // Two folders with variants in one file: only the first existing one stands for the file, so
  // "other" is not reached through here while "game" exists.
  const fs::path staging = Write("home/.var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf",
                                 "[autoexec]\nmount c \"" + (root / "game").string() + "\"\nmount c " +
                                     (root / "other").string() + "\n");
  const fs::path x = Write("home/.config/dosbox-x/dosbox-x.conf", "[autoexec]\nmount c " + (root / "other").string() + "\n");
  // The newest file mounts a folder without variants, so age alone must not decide. Of the two
  // that do have them, x at 24 hours beats staging at 48.
  setAge(old, 1);
  setAge(staging, 48);
  setAge(x, 24);

  host::DriveCDiscovery found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, root / "other");
  EXPECT_EQ(found.driveC.configFile, x);
  EXPECT_EQ(found.variants.dosPath, "C:\\MECH2\\MEK\\");
  ASSERT_EQ(found.notes.size(), 2u);
  EXPECT_NE(found.notes[0].find(shown(old) + " mounts C: as " + (root / "empty").string() + " (line 3), which holds no MECH2\\MEK folder"),
            std::string::npos) << found.notes[0];
  EXPECT_NE(found.notes[1].find("older than " + shown(x)), std::string::npos) << found.notes[1];

  // Staging is now newer than x, though still older than the file without variants, and so its
  // first mount wins.
  setAge(staging, 2);
  found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, root / "game");
  EXPECT_EQ(found.driveC.line, 2);
  EXPECT_EQ(found.variants.dosPath, "C:\\GAMES\\MECH2\\MEK\\");
  // The host folder keeps the mixed case on disk, while the DOS path above is in capitals.
  EXPECT_EQ(found.variants.hostFolder, root / "game/GAMES/mech2/Mek");

  // Without the game anywhere, C: is still the newest file's, with why
  // each one holds no variants.
  fs::remove_all(root / "game");
  fs::remove_all(root / "other");
  found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, root / "empty");
  EXPECT_TRUE(found.variants.hostFolder.empty());
  // With no variants anywhere even the file whose C: is used gets a note, which makes three notes
  // for three files.
  ASSERT_EQ(found.notes.size(), 3u);
  EXPECT_NE(found.notes[0].find(shown(old) + " mounts C: as " + (root / "empty").string()), std::string::npos)
      << found.notes[0];
  for (const std::string& note : found.notes) EXPECT_NE(note.find(".conf mounts "), std::string::npos) << note;
}

TEST_F(DosboxTest, SaysWhyNoFileCounts) {
  const fs::path home = root / "home";
  // With no configuration file at all there is nothing to explain, so the notes stay empty.
  EXPECT_TRUE(host::DiscoverDriveC(home, home / ".config").notes.empty());
  Write("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount d ~/cd -t cdrom\n");
  Write("home/.config/dosbox/dosbox-staging.conf", "[autoexec]\nmount c ~/dos\n");
  const host::DriveCDiscovery found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_TRUE(found.driveC.folder.empty());
  // The second note quotes the folder as the mount line spells it, with ~ not expanded. The paths
  // are joined part by part so that their separators suit the host.
  const std::vector<std::string> expected = {
      (home / ".dosbox" / "dosbox-0.74-3.conf").string() + " mounts no C: in its [autoexec] section",
      (home / ".config" / "dosbox" / "dosbox-staging.conf").string() + " mounts C: as ~/dos, which is no folder",
  };
  EXPECT_EQ(found.notes, expected);
}

// The configuration Debian's dosbox writes at its first start, in the
// emulator's own home folder.
fs::path FirstStartConfiguration(const fs::path& home) {
#ifdef _WIN32
  // ADD_FAILURE does not leave the function, so a value must still be returned. The tests that
  // call this skip themselves on Windows first.
  ADD_FAILURE() << "Debian's dosbox runs only on the build machine";
  return home;
#else
  // HOME makes the emulator write its configuration under the test's folder and not the user's.
  // The dummy drivers do without a display or sound device, and "-c exit" ends the run. The folder
  // must exist, or cd fails and the emulator never starts.
  const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                              "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -c exit >dosbox.log 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, which has to be decoded before the exit code can be
  // compared. A fatal ASSERT cannot be used in a function that returns a value, so the callers
  // assert that the file exists.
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
  // Text added at the end belongs to [autoexec] only as long as that is the last section of the
  // written file. The temporary stream closes at the end of this statement, so the line is on disk
  // before it is read back.
  std::ofstream(conf, std::ios::app) << "mount c \"~/My Games/dos\" -t dir\nc:\n";
  // The blank in "My Games" does no harm here, as it lies above C:; only folders below C: need DOS
  // names.
  Write("home/My Games/dos/Games/Mech2/mek/TBR03.MEK", "variant");

  const host::DriveCDiscovery found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, home / "My Games/dos");
  EXPECT_EQ(found.driveC.configFile, conf);
  EXPECT_EQ(found.variants.dosPath, "C:\\GAMES\\MECH2\\MEK\\");
  EXPECT_TRUE(found.notes.empty());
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
  // Each case rewrites the file from this text, so that the mount line of one case does not stay
  // for the next.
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
    // The mark differs from case to case, so a folder left by an earlier case cannot pass for this
    // one. It is short and in capitals, so DOS lists it unchanged.
    const std::string mark = "MARK" + std::to_string(++marker);
    fs::create_directories(c.folder / mark);
    // A listing left by the case before would hide an emulator that wrote none.
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    // The added lines mount the case's C:, mount the output folder as D:, list C: into a file
    // there and exit. Without the exit the emulator would wait and the test would hang.
    std::ofstream(conf, std::ios::binary) << written << c.line << "\nmount d \"" << (root / "out").string()
                                          << "\"\ndir c:\\ > d:\\list.txt\nexit\n";
    // Started from the home folder, because the emulator resolves "relative/c" against its working
    // directory.
    const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox >dosbox.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // DOS file names are in capitals, so the list.txt made inside the emulator is LIST.TXT on the
    // host.
    const std::string listing = support::ReadFileBytes(root / "out/LIST.TXT");
    EXPECT_NE(listing.find(mark), std::string::npos) << "the emulator's C: is elsewhere:\n" << listing;

    // The reader gets the very file the emulator just ran with, so both answers come from the same
    // lines. The D: mount must not appear in its result.
    const std::vector<host::EmulatorMount> mounts = host::DriveCMounts(conf, support::ReadFileBytes(conf), home);
    ASSERT_FALSE(mounts.empty());
    EXPECT_EQ(mounts.front().folder, c.folder);
  }
}

// The Windows builds keep their configurations in the user's local
// application data and DOSBox-X's also beside its program; a relative
// mount folder is taken from the program's folder, where the Start menu
// starts it. Plain path rules, tested on every host.
TEST_F(DosboxTest, TheWindowsBuildsConfigurationsAndWhereTheyStart) {
  const fs::path local = root / "Local", programs = root / "Program Files", programs86 = root / "Program Files (x86)";
  // Empty files are enough, since only names and places matter here. notes.txt must not be listed.
  for (const char* file : {"Local/DOSBox/dosbox-0.74-3.conf", "Local/DOSBox/dosbox-staging.conf",
                           "Local/DOSBox/notes.txt", "Local/DOSBox-X/dosbox-x-2024.03.01.conf",
                           "Program Files/DOSBox-X/dosbox-x.conf", "Program Files (x86)/DOSBox-0.74-3/DOSBox.exe",
                           "Program Files/DOSBox Staging/dosbox.exe"})
    Write(file, "");
  const std::vector<fs::path> expected = {local / "DOSBox/dosbox-staging.conf", local / "DOSBox/dosbox-0.74-3.conf",
                                          local / "DOSBox-X/dosbox-x-2024.03.01.conf",
                                          programs / "DOSBox-X/dosbox-x.conf"};
  EXPECT_EQ(host::WindowsEmulatorConfigFiles(local, {programs, programs86}), expected);
  // Empty folders, as when the system names none, give an empty list.
  EXPECT_TRUE(host::WindowsEmulatorConfigFiles({}, {}).empty());

  // The version in a configuration's name leads to the program folder of that version. The
  // DOSBox-X folder here holds only a configuration and no program file, yet it is still the base.
  const std::pair<fs::path, fs::path> bases[] = {
      {local / "DOSBox/dosbox-0.74-3.conf", programs86 / "DOSBox-0.74-3"},
      {local / "DOSBox/dosbox-staging.conf", programs / "DOSBox Staging"},
      {local / "DOSBox-X/dosbox-x-2024.03.01.conf", programs / "DOSBox-X"},
      {programs / "DOSBox-X/dosbox-x.conf", programs / "DOSBox-X"},
      {local / "DOSBox/dosbox-0.74-2.conf", local / "DOSBox"},  // no such program: the file's own folder
  };
  for (const auto& [file, base] : bases) EXPECT_EQ(host::WindowsMountBase(file, {programs, programs86}), base) << file;
}

#ifdef _WIN32
// Mount lines as Windows players write them: drive letters, quoted folders
// with blanks, a drive alone, and folders relative to where the emulator
// starts.
TEST_F(DosboxTest, WindowsMountLines) {
  const fs::path base = "C:\\Program Files (x86)\\DOSBox-0.74-3";
  // A drive alone means its root: "E:" by itself would be the current folder of that drive.
  // "..\DOSGAMES" steps out of the base folder to one beside it.
  const std::pair<const char*, fs::path> cases[] = {
      {"mount c C:\\DOSGAMES", "C:\\DOSGAMES"},
      {"mount c C:\\DOSGAMES\\ -t dir", "C:\\DOSGAMES\\"},
      {"mount c \"D:\\Old Games\"", "D:\\Old Games"},
      {"MOUNT C: \"D:\\Old Games\\Mech 2\" -freesize 100", "D:\\Old Games\\Mech 2"},
      {"mount c d:/games", "d:\\games"},
      {"mount c E:", "E:\\"},
      {"mount c games", base / "games"},
      {"mount c ..\\DOSGAMES", "C:\\Program Files (x86)\\DOSGAMES"},
  };
  for (const auto& [line, folder] : cases) {
    SCOPED_TRACE(line);
    const std::vector<host::EmulatorMount> mounts =
        host::DriveCMounts("dosbox-0.74-3.conf", std::string("[autoexec]\n") + line + "\n", base);
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].folder, folder.lexically_normal());
  }
}

// A configuration named outright (--dosbox) takes its relative mounts from
// its own folder, where a portable emulator keeps it beside itself.
TEST_F(DosboxTest, ANamedWindowsConfigurationMountsFromItsOwnFolder) {
  Write("portable/games/MECH2/MEK/TBR00.MEK", "variant");
  // "games" must resolve to portable/games and not to a folder under home. That folder becomes C:
  // itself, so the DOS path below starts at MECH2.
  const fs::path conf = Write("portable/dosbox.conf", "[autoexec]\nmount c games\n");
  const host::DriveCDiscovery found = host::DiscoverDriveC(root / "home", root / "home" / ".config", conf);
  EXPECT_EQ(found.driveC.folder, (root / "portable" / "games").lexically_normal());
  EXPECT_EQ(found.variants.dosPath, "C:\\MECH2\\MEK\\");
}
#endif

}  // namespace

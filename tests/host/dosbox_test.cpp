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
#include "support/manual.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

using DosboxTest = HostTest;
using DriveCKind = host::DriveCPlace::Kind;

// Checks how drive C: is found, from single mount lines up to the final choice between several
// places. DriveCMounts reads one configuration text, EmulatorConfigFiles lists the files to read,
// DiscoverDriveC picks among them, and DecideDriveC also weighs a folder given outright and the
// start folder. Most cases build small folder trees under the fixture's root and compare both the
// folder chosen and the notes that explain it. Two tests run a real dosbox to compare with, and
// the last ones hold the README and the manual page to the tables of places.
TEST_F(DosboxTest, MountLinesOfAutoexecAsTheEmulatorReadsThem) {
  const fs::path home = "/home/me";
  struct Case {
    const char* line;
    fs::path folder;  // empty: not a mount of C:
  };
  // The third argument of DriveCMounts is the base for both ~ and relative folders: with /home/me,
  // ../shared/dos gives /home/shared/dos. Options may stand before or after the drive letter, but
  // an overlay, an unmount, a missing folder or a line that only echoes the words yields no mount.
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
    // The folder streamed after the check is evaluated only when the check fails, so front() is
    // not called on an empty list.
    if (c.folder.empty()) {
      EXPECT_TRUE(mounts.empty()) << mounts.front().folder;
    } else {
      ASSERT_EQ(mounts.size(), 1u);
      // Normalising keeps a final slash, and paths with and without one compare unequal, so
      // "/games/dos/" must come back with its slash.
      EXPECT_EQ(mounts[0].folder, c.folder.lexically_normal());
      EXPECT_EQ(mounts[0].line, 2);
    }
  }
}

TEST_F(DosboxTest, OnlyTheAutoexecSectionCounts) {
  // Each section holds a mount of C:, so a reader that ignored the headers would return four. The
  // mixed case of [AutoExec] must still be recognised.
  const std::string text =
      "[dosbox]\nmount c /games/early\n"
      "[AutoExec]\nmount c /games/first\nmount c /games/second\n"
      "[serial]\nmount c /games/late\n";
  const std::vector<host::EmulatorMount> mounts = host::DriveCMounts("x.conf", text, "/home/me");
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].folder, "/games/first");
  EXPECT_EQ(mounts[0].line, 4);
  EXPECT_EQ(mounts[1].folder, "/games/second");
}

TEST_F(DosboxTest, ConfigurationFilesInTheirUsualPlacesNewestVersionFirst) {
  const fs::path home = root / "home", config = root / "home/.config";
  // The files are empty because only their places and names count here. Four must be left out:
  // notes.conf and readme.txt for their names, and the files under org.other.Game and snap/firefox
  // because those belong to other programs.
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
  // The order is part of the result. Places come in a fixed order, and within one folder the
  // higher version leads, so 0.74-3 stands before 0.74-2 although it was written after it.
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

TEST_F(DosboxTest, CIsTheMountedFolderThatHoldsTheVariantsThenTheNewestFile) {
  const fs::path home = root / "home";
  // A file's name as the notes spell it (on Windows with backslashes).
  const auto shown = [](fs::path file) { return file.make_preferred().string(); };
  // The times are set by hand, since files written moments apart would not give a dependable order
  // of age.
  const auto setAge = [&](const fs::path& file, int hoursOld) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(hoursOld));
  };
  fs::create_directories(root / "empty");
  Write("game/GAMES/mech2/Mek/TBR03.MEK", "variant");
  Write("other/MECH2/MEK/MDG01.MEK", "variant");
  // The emulator takes a file's first C: that exists.
  const fs::path old = Write("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c " + (root / "missing").string() +
                                                                     "\nmount c " + (root / "empty").string() + "\n");
  const fs::path staging = Write("home/.var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf",
                                 "[autoexec]\nmount c \"" + (root / "game").string() + "\"\nmount c " +
                                     (root / "other").string() + "\n");
  const fs::path x = Write("home/.config/dosbox-x/dosbox-x.conf", "[autoexec]\nmount c " + (root / "other").string() + "\n");
  // The newest file, one hour old, leads to a folder without the game. Of the two that lead to
  // variants, the one 24 hours old must win over the one 48 hours old.
  setAge(old, 1);
  setAge(staging, 48);
  setAge(x, 24);

  host::DriveCDiscovery found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, root / "other");
  EXPECT_EQ(found.driveC.configFile, x);
  EXPECT_EQ(found.variants.dosPath, "C:\\MECH2\\MEK\\");
  // One note for each file passed over, none for the file taken.
  ASSERT_EQ(found.notes.size(), 2u);
  EXPECT_NE(found.notes[0].find(shown(old) + " mounts C: as " + (root / "empty").string() + " (line 3), which holds no MECH2\\MEK folder"),
            std::string::npos) << found.notes[0];
  EXPECT_NE(found.notes[1].find("older than " + shown(x)), std::string::npos) << found.notes[1];

  setAge(staging, 2);
  found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, root / "game");
  EXPECT_EQ(found.driveC.line, 2);
  // The DOS path is in capitals, while the host folder keeps the spelling on disk,
  // GAMES/mech2/Mek, which a case-sensitive file system needs.
  EXPECT_EQ(found.variants.dosPath, "C:\\GAMES\\MECH2\\MEK\\");
  EXPECT_EQ(found.variants.hostFolder, root / "game/GAMES/mech2/Mek");

  // Without the game anywhere, C: is still the newest file's, with why
  // each one holds no variants.
  fs::remove_all(root / "game");
  fs::remove_all(root / "other");
  // With both folders gone, only the one-hour-old file still names an existing folder. Its mount
  // is taken all the same, and now the file taken gets a note too, which makes three.
  found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, root / "empty");
  EXPECT_TRUE(found.variants.hostFolder.empty());
  ASSERT_EQ(found.notes.size(), 3u);
  EXPECT_NE(found.notes[0].find(shown(old) + " mounts C: as " + (root / "empty").string()), std::string::npos)
      << found.notes[0];
  for (const std::string& note : found.notes) EXPECT_NE(note.find(".conf mounts "), std::string::npos) << note;
}

TEST_F(DosboxTest, SaysWhyNoFileCounts) {
  const fs::path home = root / "home";
  // Without any configuration file DiscoverDriveC stays silent; the message that none was found
  // comes from DecideDriveC's WhereLooked.
  EXPECT_TRUE(host::DiscoverDriveC(home, home / ".config").notes.empty());
  // The two files fail in different ways: the first mounts only D:, the second mounts C: on a
  // folder that was never created. Neither gives a drive C:, so the folder stays empty and only
  // the notes tell why.
  Write("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount d ~/cd -t cdrom\n");
  Write("home/.config/dosbox/dosbox-staging.conf", "[autoexec]\nmount c ~/dos\n");
  const host::DriveCDiscovery found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_TRUE(found.driveC.folder.empty());
  const std::vector<std::string> expected = {
      (home / ".dosbox" / "dosbox-0.74-3.conf").string() + " mounts no C: in its [autoexec] section",
#ifdef _WIN32  // where ~ names nothing
      (home / ".config" / "dosbox" / "dosbox-staging.conf").string() + " mounts C: as " + (home / "dos").string() +
          ", which is no folder",
#else
      (home / ".config" / "dosbox" / "dosbox-staging.conf").string() + " mounts C: as ~/dos, which is no folder",
#endif
  };
  EXPECT_EQ(found.notes, expected);
}

// Where C: comes from, by preference: the folder given; a configuration
// whose C: holds the game; the start folder holding MECH2\MEK (the demo
// variants beside the program); the newest configuration; the start
// folder.
// A start in root/START, home in root/home, with --drive C=root/GIVEN
// unless given is "".
host::DriveCQuestion Question(const fs::path& root, const char* start, const char* given) {
  host::DriveCQuestion question;
  question.startFolder = root / start;
  question.home = root / "home";
  question.configFolder = root / "home" / ".config";
  // An empty string leaves givenDriveC unset. Joining it to root would name root itself and turn
  // every question into one with a given drive. The pointer must not be null, as it is
  // dereferenced here.
  if (*given != '\0') {
    question.givenDriveC = root / given;
    question.givenPlace = "--drive C=";
  }
  return question;
}

TEST_F(DosboxTest, ThePlayersGameWinsOverTheStartFoldersVariantsWhichWinOverAnEmptyC) {
  Write("start/MECH2/MEK/DRW00.MEK", "demo");
  Write("game/GAMES/MECH2/MEK/TBR03.MEK", "variant");
  fs::create_directories(root / "empty");
  fs::create_directories(root / "bare");
  const fs::path conf = root / "home/.config/dosbox/dosbox-staging.conf";
  struct Case {
    const char* what;
    const char* mounted;  // "" for no configuration
    const char* start;
    const char* given;
    DriveCKind taken;
    const char* driveC;
  };
  // Only start and game hold variants. The second row mounts the start folder itself, and the
  // configuration still gets the credit. In the last row the given folder is taken though it is
  // empty and both other places hold the game.
  const Case cases[] = {
      {"the game under DOSBox's C:", "game", "start", "", DriveCKind::Configuration, "game"},
      {"DOSBox's C: is the start folder", "start", "start", "", DriveCKind::Configuration, "start"},
      {"DOSBox's C: without the game", "empty", "start", "", DriveCKind::StartFolder, "start"},
      {"neither holds the game", "empty", "bare", "", DriveCKind::Configuration, "empty"},
      {"no configuration", "", "bare", "", DriveCKind::StartFolder, "bare"},
      {"a C: given", "game", "start", "empty", DriveCKind::Given, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one root, so the configuration of the row before must go first, or the row
    // without one would still find it. Removing a file that does not exist is no error.
    fs::remove(conf);
    if (*c.mounted != '\0') Write(conf.lexically_relative(root), "[autoexec]\nmount c \"" + (root / c.mounted).string() + "\"\n");
    const host::DriveCOutcome outcome = host::DecideDriveC(Question(root, c.start, c.given));
    EXPECT_EQ(outcome.Taken().kind, c.taken);
    EXPECT_EQ(outcome.Taken().driveC, root / c.driveC);
    EXPECT_TRUE(outcome.Taken().taken);
    // A given C: ends the search, so it is the only place listed. Otherwise the start folder is
    // listed, with the configuration before it if there is one: two places with a configuration,
    // one without.
    EXPECT_EQ(outcome.places.size(), c.taken == DriveCKind::Given ? 1u : *c.mounted != '\0' ? 2u : 1u);
    // Passed over, the start folder's variants are named with why.
    const bool passedOver = c.taken == DriveCKind::Configuration && std::string(c.start) == "start" &&
                            std::string(c.mounted) != "start";
    EXPECT_EQ(outcome.places.back().note.find("holds MECH2\\MEK too") != std::string::npos, passedOver)
        << outcome.places.back().note;
  }
}

// A start without variants names each place it looked at and why it did
// not count, for the window's dialog; a C: given that is itself a folder of
// variants has them at C:\.
TEST_F(DosboxTest, AStartWithoutVariantsSaysWhereItLookedAndWhy) {
  // The .MEK file lies directly in the folder, with no MECH2\MEK above it. That is accepted for a
  // C: given outright.
  Write("flat/TBR03.MEK", "variant");
  fs::create_directories(root / "empty");
  fs::create_directories(root / "bare");
  const fs::path conf = root / "home/.config/dosbox/dosbox-staging.conf";
  const auto shown = [](fs::path file) { return file.make_preferred().string(); };
  const std::string emptyHolds = ", which holds no MECH2\\MEK folder with .MEK files within 3 folders below it";
  struct Case {
    const char* what;
    const char* mounted;  // "" for no configuration
    const char* given;    // "" for none
    std::string variants;
    std::vector<std::string> lines;
  };
  // The lines are compared whole and in order. With a configuration the start folder comes second
  // and gets a shorter reason, and the line about missing configuration files falls away. With a
  // given C: neither the configuration nor the start folder is named.
  const Case cases[] = {
      {"no configuration", "", "", "",
       {"the start folder " + shown(root / "bare") + emptyHolds,
        "no DOSBox configuration file was found (" + host::EmulatorConfigPlaces() + ")"}},
      {"DOSBox's C: without the game", "empty", "", "",
       {shown(conf) + " mounts C: as " + shown(root / "empty") + " (line 2)" + emptyHolds,
        "the start folder " + shown(root / "bare") + ", which holds no MECH2\\MEK folder"}},
      {"a C: given without the game", "empty", "empty", "",
       {"drive C: " + (root / "empty").string() + " (--drive C=)" + emptyHolds}},
      {"a C: given that holds .MEK files itself", "empty", "flat", "C:\\", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(conf);
    if (*c.mounted != '\0') Write(conf.lexically_relative(root), "[autoexec]\nmount c " + (root / c.mounted).string() + "\n");
    const host::DriveCOutcome outcome = host::DecideDriveC(Question(root, "bare", c.given));
    EXPECT_EQ(outcome.Variants().dosPath, c.variants);
    if (c.variants.empty()) {
      EXPECT_EQ(outcome.WhereLooked(), c.lines);
    } else {
      // This comparison with the given folder holds because the only row that expects variants is
      // one with a given C:.
      EXPECT_EQ(outcome.Variants().hostFolder, root / c.given);
    }
  }
}

// Of several configurations that mount a C:, each is named with why the
// one taken won; a C: named by many of them is walked once, and one on the
// kernel's files (/proc) not at all.
TEST_F(DosboxTest, OfSeveralConfigurationsEachIsNamedAndEachCWalkedOnce) {
  const auto setAge = [&](const fs::path& file, int hoursOld) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(hoursOld));
  };
  // Three folders, A, B and C, lie above MECH2, the deepest place the search still covers
  // according to its own note about 3 folders below the drive.
  Write("game/A/B/C/MECH2/MEK/TBR03.MEK", "variant");
  Write("other/MECH2/MEK/MDG01.MEK", "variant");
  fs::create_directories(root / "empty");
  const fs::path newest = Write("home/.config/dosbox/a-newest.conf", "[autoexec]\nmount c " + (root / "empty").string() + "\n");
  const fs::path older = Write("home/.config/dosbox/b-older.conf", "[autoexec]\nmount c " + (root / "other").string() + "\n");
  const fs::path taken = Write("home/.config/dosbox/c-taken.conf", "[autoexec]\nmount c " + (root / "game").string() + "\n");
  std::vector<fs::path> copies;
  // Ten more files name the same folder as the one taken. If each led to a walk of its own, the
  // count of names read would grow beyond that of a single walk.
  for (int i = 0; i < 10; ++i)
    copies.push_back(Write("home/.config/dosbox/d-copy" + std::to_string(i) + ".conf",
                           "[autoexec]\nmount c " + (root / "game").string() + "\n"));
#ifdef __linux__
  // These files get no age below, so they keep the time of writing and are newer than all the
  // others. They must still lose, because /proc is not searched and so offers no variants.
  for (int i = 0; i < 51; ++i)
    Write("home/.config/dosbox/e-proc" + std::to_string(i) + ".conf", "[autoexec]\nmount c /proc\n");
#endif
  // The names run a, b, c, d but the ages are 1, 30, 20 and 25 hours, so neither the order of
  // names nor plain age leads to the right file: the newest has no variants, and 20 hours is the
  // least among those that do.
  setAge(newest, 1);
  setAge(older, 30);
  setAge(taken, 20);
  for (const fs::path& copy : copies) setAge(copy, 25);

  host::DriveCQuestion question;
  question.startFolder = root / "home";
  question.home = root / "home";
  question.configFolder = root / "home" / ".config";
  const host::DriveCOutcome outcome = host::DecideDriveC(question);
  EXPECT_EQ(outcome.Taken().configFile, taken);
  EXPECT_EQ(outcome.Variants().dosPath, "C:\\A\\B\\C\\MECH2\\MEK\\");
  // A separate search walks the three distinct folders once each to give the expected count.
  // Comparing with it, rather than with a fixed number, keeps the test valid when the folders
  // above change.
  host::VariantSearch alone;
  alone.Find(root / "game");
  alone.Find(root / "other");
  alone.Find(root / "empty");
  // Equal counts mean that the ten copies, the files naming /proc and the start folder added
  // nothing to the names read.
  EXPECT_EQ(outcome.namesRead, alone.NamesRead());
  EXPECT_FALSE(outcome.stoppedEarly);
  // A file that is not among the places gives "(not read)", so a failed check shows that text
  // instead of an empty note.
  const auto noteOf = [&](const fs::path& file) {
    for (const host::DriveCPlace& place : outcome.places)
      if (place.configFile == file) return place.note;
    return std::string("(not read)");
  };
  const auto shown = [](fs::path file) { return file.make_preferred().string(); };
  const std::string mounts = shown(taken) + " mounts C: as " + shown(root / "game") + " (line 2)";
  // The note of the file taken is compared whole, as it must give both reasons: that the folder
  // holds variants, and that the file is the newest of those that do.
  EXPECT_EQ(noteOf(taken), mounts + ", which holds the variants in C:\\A\\B\\C\\MECH2\\MEK\\ and is the newest of those that do");
  EXPECT_NE(noteOf(older).find("which holds the variants too but is older than " + shown(taken)), std::string::npos)
      << noteOf(older);
  EXPECT_NE(noteOf(newest).find(host::NoVariantFolderNote()), std::string::npos) << noteOf(newest);
#ifdef __linux__
  EXPECT_NE(noteOf(root / "home/.config/dosbox/e-proc7.conf").find("which is a proc file system, not searched"),
            std::string::npos);
#endif
}

// The configuration Debian's dosbox writes at its first start, in the
// emulator's own home folder.
fs::path FirstStartConfiguration(const fs::path& home) {
#ifdef _WIN32
  ADD_FAILURE() << "Debian's dosbox runs only on the build machine";
  return home;
#else
  // The dummy drivers let the emulator run without a screen or sound device, and -c exit makes it
  // quit by itself. HOME is set for this command, so the configuration lands in the test's folder,
  // and the quotes keep a path with blanks in one piece.
  const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                              "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -c exit >dosbox.log 2>&1";
  // The value from system is a wait status, so it must be known to be a normal exit before the
  // exit code is read. EXPECT is used because ASSERT cannot return from a function with a result;
  // the callers check that the file exists before going on.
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
  // Appending works only while [autoexec] is the last section of the file the emulator writes. The
  // temporary stream closes at the end of the statement, so the text is on disk before the search
  // reads it. The c: line that follows changes drive and must not be taken for a mount.
  std::ofstream(conf, std::ios::app) << "mount c \"~/My Games/dos\" -t dir\nc:\n";
  Write("home/My Games/dos/Games/Mech2/mek/TBR03.MEK", "variant");

  const host::DriveCDiscovery found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, home / "My Games/dos");
  EXPECT_EQ(found.driveC.configFile, conf);
  EXPECT_EQ(found.variants.dosPath, "C:\\GAMES\\MECH2\\MEK\\");
  // The only configuration found is the one taken, so there is nothing to explain.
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
  // Each row starts again from the text as the emulator wrote it. Otherwise the mount lines would
  // pile up, and the first one would stay in force for all later rows.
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
    // Each row gets a folder name of its own, MARK1, MARK2 and so on, so a listing that shows the
    // mark proves which folder was mounted.
    const std::string mark = "MARK" + std::to_string(++marker);
    fs::create_directories(c.folder / mark);
    // The output folder is emptied so that a listing left by the row before cannot pass for this
    // one.
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    // The emulator runs these lines at its start: it mounts C: as the row says, mounts the output
    // folder as D:, writes the listing there and exits. The final exit replaces the -c exit used
    // at the first start.
    std::ofstream(conf, std::ios::binary) << written << c.line << "\nmount d \"" << (root / "out").string()
                                          << "\"\ndir c:\\ > d:\\list.txt\nexit\n";
    // The command changes to the home folder first, because the emulator takes relative/c from
    // where it is started, the same base that DriveCMounts is given below.
    const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox >dosbox.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // DOS creates file names in capitals, so the list.txt written on D: appears as LIST.TXT on the
    // host.
    const std::string listing = support::ReadFileBytes(root / "out/LIST.TXT");
    EXPECT_NE(listing.find(mark), std::string::npos) << "the emulator's C: is elsewhere:\n" << listing;

    const std::vector<host::EmulatorMount> mounts = host::DriveCMounts(conf, support::ReadFileBytes(conf), home);
    ASSERT_FALSE(mounts.empty());
    // The emulator's own mount was confirmed by the mark above, so this compares the reader with
    // real behaviour and not only with the table.
    EXPECT_EQ(mounts.front().folder, c.folder);
  }
}

// The Windows builds keep their configurations in the user's local
// application data and DOSBox-X's also beside its program; a relative
// mount folder is taken from the program's folder, where the Start menu
// starts it. Plain path rules, tested on every host.
TEST_F(DosboxTest, TheWindowsBuildsConfigurationsAndWhereTheyStart) {
  const fs::path local = root / "Local", programs = root / "Program Files", programs86 = root / "Program Files (x86)";
  // The two .exe files are no configurations and must not be listed; they stand for installed
  // programs, whose folders the mount bases below are taken from.
  for (const char* file : {"Local/DOSBox/dosbox-0.74-3.conf", "Local/DOSBox/dosbox-staging.conf",
                           "Local/DOSBox/notes.txt", "Local/DOSBox-X/dosbox-x-2024.03.01.conf",
                           "Program Files/DOSBox-X/dosbox-x.conf", "Program Files (x86)/DOSBox-0.74-3/DOSBox.exe",
                           "Program Files/DOSBox Staging/dosbox.exe"})
    Write(file, "");
  // In DOSBox's folder the file without a version number comes before the numbered one. The
  // configuration beside the DOSBox-X program comes after those in the local data folder.
  const std::vector<fs::path> expected = {local / "DOSBox/dosbox-staging.conf", local / "DOSBox/dosbox-0.74-3.conf",
                                          local / "DOSBox-X/dosbox-x-2024.03.01.conf",
                                          programs / "DOSBox-X/dosbox-x.conf"};
  EXPECT_EQ(host::WindowsEmulatorConfigFiles(local, {programs, programs86}), expected);
  // Empty folders must give an empty list and not a search of relative paths.
  EXPECT_TRUE(host::WindowsEmulatorConfigFiles({}, {}).empty());

  // The configuration's name leads to the program's folder: dosbox-0.74-3.conf belongs to
  // DOSBox-0.74-3 under the second programs folder. Version 0.74-2 has no such folder, so the base
  // falls back to the one the file is in.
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
  const fs::path conf = Write("portable/dosbox.conf", "[autoexec]\nmount c games\n");
  // The third argument names the configuration, which lies in none of the usual places. Its
  // relative folder, games, is joined to portable, the folder the file is in.
  const host::DriveCDiscovery found = host::DiscoverDriveC(root / "home", root / "home" / ".config", conf);
  EXPECT_EQ(found.driveC.folder, (root / "portable" / "games").lexically_normal());
  EXPECT_EQ(found.variants.dosPath, "C:\\MECH2\\MEK\\");
}
#endif

// The places each system's table lists, in the words of the README's
// sentence between from and to: each form backquoted, in the table's order.
void ExpectReadmeLists(std::span<const host::EmulatorConfigPlace> places, const std::string& from,
                       const std::string& to) {
  const std::string readme = support::JoinedWords(support::ReadFileBytes(support::SourceFolder() / "README.md"));
  const size_t start = readme.find(from);
  // ASSERT returns from this helper only, so the test goes on to check the other system's table.
  ASSERT_NE(start, std::string::npos) << from;
  // If the closing words are missing, the length computed here is larger than what is left, and
  // substr then takes the rest of the text.
  const std::string list = readme.substr(start, readme.find(to, start) - start);
  // Each search starts where the last form was found, which enforces the table's order. A missing
  // form leaves the position alone, so it does not make the forms after it fail as well.
  size_t at = 0;
  for (const host::EmulatorConfigPlace& place : places)
    for (const char* form : place.documented) {
      // A null entry holds no form and is skipped, since a string must not be built from a null
      // pointer.
      if (form == nullptr) continue;
      const size_t found = list.find("`" + std::string(form) + "`", at);
      EXPECT_NE(found, std::string::npos) << form << " in: " << list;
      if (found != std::string::npos) at = found;
    }
}

TEST(EmulatorConfigPlaces, TheReadmeListsThePlacesOfEachSystemsTable) {
  ExpectReadmeLists(host::UnixEmulatorConfigPlaces(), "The configuration files read are", "; in their");
  ExpectReadmeLists(host::WindowsEmulatorConfigPlaces(), "DOSBox configurations read are", ", with mount lines");
}

// The manual page writes ~/.config as $XDG_CONFIG_HOME and <id> as ID.
TEST(EmulatorConfigPlaces, TheManualPageListsThePlacesOfTheUnixTable) {
  const std::string drives = support::ManualSectionText(".SH DRIVES");
  const size_t start = drives.find("The configuration files read are");
  ASSERT_NE(start, std::string::npos);
  const std::string list = drives.substr(start, drives.find("In their", start) - start);
  // Each spelling is replaced at its first occurrence in a form: a form that begins with
  // ~/.config/dosbox is looked for as $XDG_CONFIG_HOME/dosbox, and a leading .../ is dropped.
  const std::pair<std::string, std::string> spellings[] = {
      {"~/.config", "$XDG_CONFIG_HOME"}, {"<id>", "ID"}, {"<name>", "NAME"}, {".../", ""}};
  size_t at = 0;
  for (const host::EmulatorConfigPlace& place : host::UnixEmulatorConfigPlaces())
    for (const char* form : place.documented) {
      if (form == nullptr) continue;
      std::string manual = form;
      for (const auto& [readme, page] : spellings)
        if (const size_t found = manual.find(readme); found != std::string::npos)
          manual.replace(found, readme.size(), page);
      // As for the README, the search goes on from the last form found, so the page must keep the
      // table's order.
      const size_t found = list.find(manual, at);
      EXPECT_NE(found, std::string::npos) << manual << " in: " << list;
      if (found != std::string::npos) at = found;
    }
}

}  // namespace

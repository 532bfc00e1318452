// The files start-up only reads (tonnager.conf and the emulators'
// configurations) never hang it or swamp it: a FIFO, a link to a device,
// a folder, a huge or sparse file or an endless line is skipped with one
// line and start-up goes on; a bad value is quoted short. All of them are
// made in the test's own folder.
#include "host/dosbox.h"
#include "host/settings.h"
#include "host/smallfile.h"
#include "host/text.h"
#include "host_support.h"
#include "support/pictures.h"
#include "support/process.h"
#include "support/system.h"

namespace {

namespace fs = std::filesystem;

using ReadOnlyFilesTest = HostTest;

constexpr host::SmallFileLimits Limits{1024, 100};

// Each kind of entry a name may lead to, made at file.
struct Kind {
  const char* what;
  void (*make)(const fs::path& file);
  const char* skipped;  // "" when it is read
  bool posixOnly = false;  // a FIFO or a device, which Windows does not have
};

const Kind Kinds[] = {
    {"a small file", [](const fs::path& f) { support::WriteFileBytes(f, "one\r\ntwo\n"); }, ""},
    {"a FIFO", [](const fs::path& f) { ASSERT_TRUE(support::MakeFifo(f)); }, "it is a FIFO", true},
    {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is a device", true},
    {"a link to /dev/urandom", [](const fs::path& f) { fs::create_symlink("/dev/urandom", f); }, "it is a device",
     true},
    {"a folder", [](const fs::path& f) { fs::create_directories(f); }, "it is a folder"},
    {"a sparse file of 3 GiB",
     [](const fs::path& f) {
       support::WriteFileBytes(f, "");
       fs::resize_file(f, uintmax_t{3} << 30);
     },
     "it holds more than 1 KiB"},
    {"a file one byte too large", [](const fs::path& f) { support::WriteFileBytes(f, std::string(1025, '\n')); },
     "it holds more than 1 KiB"},
    {"a line one byte too long",
     [](const fs::path& f) { support::WriteFileBytes(f, "short\n" + std::string(101, 'x') + "\r\n"); },
     "line 2 is longer than 100 bytes"},
    {"a line just long enough", [](const fs::path& f) { support::WriteFileBytes(f, std::string(100, 'x') + "\r\n"); },
     ""},
};

TEST_F(ReadOnlyFilesTest, OnlyARegularFileWithinTheBoundsIsRead) {
  int serial = 0;
  for (const Kind& kind : Kinds) {
    SCOPED_TRACE(kind.what);
    if (kind.posixOnly && !support::HasFifos) continue;
    const fs::path file = root / ("entry" + std::to_string(++serial));
    kind.make(file);
    const host::SmallFile read = host::ReadSmallFile(file, Limits);
    EXPECT_EQ(read.read, *kind.skipped == '\0');
    EXPECT_FALSE(read.missing);
    EXPECT_EQ(read.skipped, kind.skipped);
    if (read.read) {
      EXPECT_EQ(read.text, support::ReadFileBytes(file));
    } else {
      EXPECT_EQ(read.text, "");
    }
  }
  const host::SmallFile missing = host::ReadSmallFile(root / "none", Limits);
  EXPECT_TRUE(missing.missing);
  EXPECT_FALSE(missing.read);
}

// The settings file and the emulators' files, each a FIFO in turn: one
// line names the file skipped, and a later configuration is still read.
TEST_F(ReadOnlyFilesTest, ASkippedFileIsOneLineAndTheOthersAreStillRead) {
  if (!support::HasFifos) GTEST_SKIP() << support::NoFifos;
  const fs::path home = root / "home";
  const fs::path settings = home / ".config/tonnager/tonnager.conf";
  fs::create_directories(settings.parent_path());
  ASSERT_TRUE(support::MakeFifo(settings));
  const host::SettingsFile read = host::ReadSettingsFile(settings, SettingKeys);
  EXPECT_TRUE(read.settings.empty());
  EXPECT_EQ(read.problems, std::vector<std::string>{settings.string() + ": cannot be read, skipped: it is a FIFO"});

  const fs::path first = home / ".dosbox/dosbox-0.74-3.conf";
  fs::create_directories(first.parent_path());
  ASSERT_TRUE(support::MakeFifo(first));
  const fs::path zero = home / ".config/dosbox/a.conf";
  fs::create_directories(zero.parent_path());
  fs::create_symlink("/dev/zero", zero);
  fs::create_directories(root / "game/MECH2/MEK");
  Write("home/.config/dosbox/b.conf", "[autoexec]\nmount c " + (root / "game").string() + "\n");
  const host::DriveCDiscovery found = host::DiscoverDriveC(home, home / ".config");
  EXPECT_EQ(found.driveC.folder, root / "game");
  EXPECT_EQ(found.skipped, (std::vector<std::string>{first.string() + ": cannot be read, skipped: it is a FIFO",
                                                     zero.string() + ": cannot be read, skipped: it is a device"}));
}

TEST_F(ReadOnlyFilesTest, TheSettingsFileIsBoundedAndABadValueIsQuotedShort) {
  Write("huge.conf", "scale = 2\nfullscreen = " + std::string(100 * 1024, 'y') + "\n");
  const host::SettingsFile huge = host::ReadSettingsFile(root / "huge.conf", SettingKeys);
  EXPECT_TRUE(huge.settings.empty());
  EXPECT_EQ(huge.problems,
            std::vector<std::string>{(root / "huge.conf").string() + ": cannot be read, skipped: it holds more than 64 KiB"});

  const std::string longValue = "\xC3\xA9" + std::string(6000, 'y');
  Write("long.conf", "fullscreen = " + longValue + "\n");
  const host::SettingsFile bad = host::ReadSettingsFile(root / "long.conf", SettingKeys);
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_EQ(bad.problems[0], (root / "long.conf").string() + ", line 1: fullscreen expects yes or no, not '" +
                                 longValue.substr(0, 60) + "\xE2\x80\xA6'");
}

// A cut never falls inside a UTF-8 character.
TEST_F(ReadOnlyFilesTest, AShortenedValueKeepsWholeCharacters) {
  EXPECT_EQ(host::Quoted("short"), "'short'");
  EXPECT_EQ(host::Shortened(std::string(60, 'a')), std::string(60, 'a'));
  EXPECT_EQ(host::Shortened(std::string(59, 'a') + "\xC3\xA9"), std::string(59, 'a') + "\xE2\x80\xA6");
}

// The built program, started with a FIFO for tonnager.conf and an
// emulator's configuration that is a link to /dev/urandom, names both and
// runs its script to the end.
TEST_F(ReadOnlyFilesTest, StartUpGoesOnPastFilesItCannotRead) {
  if (!support::HasFifos) GTEST_SKIP() << support::NoFifos;
  const fs::path home = root / "home";
  const fs::path settings = home / ".config/tonnager/tonnager.conf";
  const fs::path emulator = home / ".dosbox/dosbox-0.74-3.conf";
  fs::create_directories(settings.parent_path());
  fs::create_directories(emulator.parent_path());
  ASSERT_TRUE(support::MakeFifo(settings));
  fs::create_symlink("/dev/urandom", emulator);
  fs::create_directories(root / "start");
  fs::copy_file(support::BuiltSpriteFile(), root / "start/TONNAGER.GF");
  Write("start/script.txt", "key Space\nkey Q\nkey Y\nkey Space\n");
  const support::ProgramRun run = support::RunProgram(
      support::BuiltProgram(), {"--headless", "--script", "script.txt"}, root / "start", 60, root / "out",
      root / "err", "/dev/null", {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string()});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  // Then what discovery made of the configurations it could read (none here).
  EXPECT_TRUE(run.err.starts_with("tonnager: " + settings.string() + ": cannot be read, skipped: it is a FIFO\n" +
                                  "tonnager: " + emulator.string() + ": cannot be read, skipped: it is a device\n"))
      << run.err;
}

}  // namespace

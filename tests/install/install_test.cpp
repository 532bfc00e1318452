// What `cmake --install` puts in place, and the installed program started
// as a player starts it: from any folder, from a moved install, with a
// DOSBox configuration, with the settings folder.
#include <png.h>

#include <vector>

#include "install_support.h"

namespace {

using namespace install;

using InstallTest = InstalledTest;

// SetUp has already run cmake --install into a fresh prefix for this test alone, so the checks
// read that tree and may change it without touching another test.
TEST_F(InstallTest, PutsEachFileInPlaceAndTheProgramStripped) {
  std::vector<std::string> files = {"bin/tonnager", "share/tonnager/TONNAGER.GF", "share/man/man6/tonnager.6.gz",
                                    "share/doc/tonnager/copyright", "share/doc/tonnager/TUTORIAL.md"};
  if (WindowBuild) {
    for (const char* size : {"32x32", "48x48", "64x64", "128x128"})
      files.push_back(std::string("share/icons/hicolor/") + size + "/apps/tonnager.png");
    files.push_back("share/applications/tonnager.desktop");
    files.push_back("share/tonnager/window.compose");
    files.push_back(std::string("share/metainfo/") + TONNAGER_APP_ID + ".metainfo.xml");
  }
  for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  EXPECT_FALSE(fs::exists(prefix / "bin/tonnager-launch"));
  EXPECT_EQ(Slurp(prefix / "share/tonnager/TONNAGER.GF"), Slurp(support::BuildFolder() / "TONNAGER.GF"));
  // Asks whether the user running the tests may execute the program, not just whether a mode bit
  // is set.
  EXPECT_EQ(access((prefix / "bin/tonnager").c_str(), X_OK), 0);
  // Stripping removes .symtab but leaves .dynsym, which the dynamic loader needs, so only the
  // first name is searched for.
  const Output sections = Capture("readelf -S " + Quoted(prefix / "bin/tonnager"), root);
  ASSERT_EQ(sections.status, 0) << sections.err;
  EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << "not stripped";

  const Output version = Capture(Quoted(prefix / "bin/tonnager") + " --version", root);
  EXPECT_EQ(version.out, std::string("Tonnager ") + TONNAGER_VERSION + "\n");
}

// Each file goes through three checks: the validator's exit status, the wording of its report, and
// a text the file must contain, since a valid file could still carry an old version or a wrong
// command.
TEST_F(InstallTest, MenuEntryManualPageAndMetadataPassTheirValidators) {
  struct Check {
    const char* what;
    std::string command;
    std::string mustHold;  // in the file: the version, the command
    fs::path file;
  };
  std::vector<Check> checks = {
      {"manual page", "mandoc -Tlint", std::string("Tonnager ") + TONNAGER_VERSION,
       prefix / "share/man/man6/tonnager.6.gz"},
  };
  if (WindowBuild) {
    // The bare command is expected here, found through PATH, while the Debian package's entry must
    // hold the full path /usr/games/tonnager.
    checks.push_back({"menu entry", "desktop-file-validate", "\nExec=tonnager\n",
                      prefix / "share/applications/tonnager.desktop"});
    // Without the network the result does not depend on web addresses being reachable, and without
    // colour no escape codes split the words searched for below.
    checks.push_back({"metainfo", "appstreamcli validate --no-net --no-color",
                      std::string("<release version=\"") + TONNAGER_VERSION + "\"",
                      prefix / "share/metainfo" / (std::string(TONNAGER_APP_ID) + ".metainfo.xml")});
  }
  for (const Check& check : checks) {
    SCOPED_TRACE(check.what);
    const Output result = Capture(check.command + " " + Quoted(check.file), root);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const std::string report = result.out + result.err;
    // A validator may print a warning and still exit with 0, so output counts as a failure unless
    // it holds the success line appstreamcli prints.
    EXPECT_TRUE(report.empty() || report.find("Validation was successful") != std::string::npos) << report;
    // appstreamcli marks mere hints with "I:" and still reports success, so they have to be
    // refused separately.
    EXPECT_EQ(report.find("I:"), std::string::npos) << report;
    // With -f, zcat passes uncompressed files through unchanged, so one command reads the gzipped
    // manual page and the plain files alike.
    const std::string text = Capture("zcat -f " + Quoted(check.file), root).out;
    EXPECT_NE(text.find(check.mustHold), std::string::npos) << text;
  }
}

struct Icon {
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Uses libpng's simplified interface. The size is filled in only after a complete read, so a
// missing or broken file gives width and height 0 and fails the caller's size assertions.
Icon ReadIcon(const fs::path& file) {
  Icon icon;
  png_image image{};
  // libpng refuses the structure unless the version is set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return icon;
  // Must come before the resize: PNG_IMAGE_SIZE depends on the format. RGBA takes 4 bytes a pixel,
  // so a 32 x 32 icon needs 4096.
  image.format = PNG_FORMAT_RGBA;
  icon.rgba.resize(PNG_IMAGE_SIZE(image));
  // The null background and colour map are not needed for RGBA output, and a row stride of 0 means
  // rows packed without gaps, as the pixel arithmetic in the icon test expects.
  if (png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) {
    icon.width = image.width;
    icon.height = image.height;
  }
  png_image_free(&image);
  return icon;
}

TEST_F(InstallTest, IconsAreCrispPicturesOfEachSize) {
  if (!WindowBuild) GTEST_SKIP() << "a build without the window has no menu entry";
  for (int size : {32, 48, 64, 128}) {
    SCOPED_TRACE(size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const Icon icon = ReadIcon(prefix / "share/icons/hicolor" / name / "apps/tonnager.png");
    ASSERT_EQ(icon.width, png_uint_32(size));
    ASSERT_EQ(icon.height, png_uint_32(size));
    size_t opaque = 0;
    // Alpha is the last of each pixel's four bytes, so the walk starts at 3 and steps by 4.
    for (size_t i = 3; i < icon.rgba.size(); i += 4) {
      EXPECT_TRUE(icon.rgba[i] == 0 || icon.rgba[i] == 255) << "a blended edge at byte " << i;
      opaque += icon.rgba[i] == 255;
    }
    // At size 32 this asks for more than 256 of the 1024 pixels.
    EXPECT_GT(opaque, size_t(size) * size / 4) << "the picture fills a good part of the icon";
  }
  // At 128 pixels every picture pixel is a block of 3 x 3.
  const Icon large = ReadIcon(prefix / "share/icons/hicolor/128x128/apps/tonnager.png");
  // Returns the four channel bytes as a string, so == compares colour and alpha together and [3]
  // is the alpha. Pixel (1, 2) starts at (2 * 128 + 1) * 4 = 1028. The loop above has asserted the
  // size of this same icon, so the indices stay within its 65536 bytes.
  auto pixel = [&](int x, int y) { return std::string(reinterpret_cast<const char*>(&large.rgba[(y * 128 + x) * 4]), 4); };
  int blocks = 0;
  // Stopping at 125 keeps x + 2 and y + 2 inside the picture. A match is a visible pixel equal to
  // the next two on its diagonal.
  for (int y = 0; y + 2 < 128; ++y)
    for (int x = 0; x + 2 < 128; ++x)
      if (pixel(x, y)[3] != 0 && pixel(x + 1, y + 1) == pixel(x, y) && pixel(x + 2, y + 2) == pixel(x, y)) ++blocks;
  EXPECT_GT(blocks, 0);
}

// The screen is written before the first key is pressed. The file name is relative, so it lands in
// the folder RunInstalled changes to.
constexpr const char* AboutScript = "text about.txt\nkey Space\nkey Q\nkey Y\nkey Space\n";

TEST_F(InstallTest, StartsFromAnEmptyFolderWithThePicturesOfItsInstall) {
  const fs::path moved = root / "moved elsewhere";
  fs::copy(prefix, moved, fs::copy_options::recursive);
  for (const fs::path& install : {prefix, moved}) {
    SCOPED_TRACE(install);
    // Emptied for each install, so that the about.txt of the first run cannot satisfy the check of
    // the second.
    fs::remove_all(root / "start");
    fs::create_directories(root / "start");
    const Output run = RunInstalled(install / "bin/tonnager", root / "start", AboutScript);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Slurp(root / "start/about.txt").find("PRESS [SPACE] OR THE LEFT MOUSE BUTTON TO CONTINUE"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root / "start/TONNAGER.GF")) << "nothing is copied into the player's folder";
  }
}

// The window's libraries come with its module, loaded only for a window:
// the program itself needs none of them, and a moved install still finds
// the module relative to the program.
TEST_F(InstallTest, LoadsTheWindowModuleOnlyToOpenAWindow) {
  if (!WindowModuleBuild) GTEST_SKIP() << "the window is linked into the program";
  const fs::path module = prefix / TONNAGER_MODULE_SUBDIR / "tonnager-window.so";
  ASSERT_TRUE(fs::is_regular_file(module)) << module;
  const Output needed = Capture("readelf -d " + Quoted(prefix / "bin/tonnager"), root);
  ASSERT_EQ(needed.status, 0) << needed.err;
  // readelf -d lists the libraries the file itself asks for, so a direct link to SDL2 or X11 would
  // show here.
  EXPECT_EQ(needed.out.find("libSDL2"), std::string::npos) << needed.out;
  EXPECT_EQ(needed.out.find("libX11"), std::string::npos) << needed.out;
  EXPECT_NE(Capture("readelf -d " + Quoted(module), root).out.find("libSDL2"), std::string::npos);

  const fs::path moved = root / "moved elsewhere";
  fs::copy(prefix, moved, fs::copy_options::recursive);
  for (const fs::path& install : {prefix, moved}) {
    SCOPED_TRACE(install);
    // With both display variables removed no window can open, even when the tests run on a
    // desktop.
    const Output run = Capture("cd " + Quoted(root / "start") + " && env -u DISPLAY -u WAYLAND_DISPLAY HOME=" +
                                   Quoted(root / "home") + " " + Quoted(install / "bin/tonnager"),
                               root);
    // A missing module also gives status 4, as checked further down, so the message is needed to
    // tell the two cases apart.
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("DISPLAY is not set"), std::string::npos) << run.err;
  }

  // Without its module the program says which file it missed, and runs
  // without a window go on as before.
  fs::remove(moved / TONNAGER_MODULE_SUBDIR / "tonnager-window.so");
  const Output missing = Capture("cd " + Quoted(root / "start") + " && " + Quoted(moved / "bin/tonnager"), root);
  EXPECT_EQ(missing.status, 4) << missing.err;
  EXPECT_NE(missing.err.find("tonnager-window.so"), std::string::npos) << missing.err;
  // The same install without its module must still finish a headless run.
  EXPECT_EQ(RunInstalled(moved / "bin/tonnager", root / "start", AboutScript).status, 0);
}

TEST_F(InstallTest, WithoutItsPicturesNamesEveryFolderItLookedIn) {
  fs::remove(prefix / "share/tonnager/TONNAGER.GF");
  const Output run = RunInstalled(prefix / "bin/tonnager", root / "start", "text error.txt\nkey Space\n");
  EXPECT_EQ(run.status, 1);
  const std::string screen = Slurp(root / "start/error.txt");
  // Standard error must name both the folder the program was started in and the data folder of its
  // install.
  for (const fs::path& folder : {root / "start", prefix / "share/tonnager"})
    EXPECT_NE(run.err.find(folder.string()), std::string::npos) << run.err;
  EXPECT_NE(screen.find("LOOKED FOR IN:"), std::string::npos) << screen;
  EXPECT_NE(screen.find((root / "start").string()), std::string::npos) << screen;
  // rfind with position 0 can match only at the very start, so the screen has to begin with this
  // heading.
  EXPECT_EQ(screen.rfind("**** ERROR ****", 0), 0u) << screen;
  EXPECT_NE(screen.find("CAN NOT LOAD FILE TONNAGER.GF"), std::string::npos);

  // A damaged copy in the installation is named as the file that failed.
  std::ofstream(prefix / "share/tonnager/TONNAGER.GF", std::ios::binary) << "short";
  const Output damaged = RunInstalled(prefix / "bin/tonnager", root / "start", "key Space\nkey Space\nkey Space\n");
  EXPECT_EQ(damaged.status, 1);
  // The full path shows that the damaged file was found and rejected, rather than skipped as
  // missing.
  EXPECT_NE(damaged.err.find((prefix / "share/tonnager/TONNAGER.GF").string() + " could not be used"),
            std::string::npos)
      << damaged.err;
}

// Load with the default path, the first file the picker offers, yes; the
// editor then shows the loaded mech's type.
constexpr const char* LoadScript =
    "key Space\nkey L\nkey Y\nkey Enter\nkey Y\ntext loaded.txt\nkey Q\nkey Y\nkey Space\n";

// Runs the editor against one DOSBox configuration in four situations: the game below C:,
// TONNAGER.INI naming another folder, no game below C:, and a C: from the command line. The order
// matters, as each step changes the folders left by the one before.
TEST_F(InstallTest, LoadFindsTheVariantsOfTheFolderDosboxMountsAsC) {
  const fs::path home = root / "home";
  // Lets DOSBox write its own default configuration. HOME points into the test's folder, so the
  // player's real one is not touched, and the dummy drivers avoid needing a screen or sound.
  const Output first = Capture("cd " + Quoted(home) + " && HOME=" + Quoted(home) +
                                   " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -c exit",
                               root);
  ASSERT_EQ(first.status, 0) << "is Debian's dosbox installed? " << first.err;
  // The file name carries DOSBox's version, so a different version stops the test here.
  const fs::path conf = home / ".dosbox/dosbox-0.74-3.conf";
  ASSERT_TRUE(fs::exists(conf));
  // DOSBox's default configuration ends with its [autoexec] section, so the appended lines become
  // start-up commands.
  std::ofstream(conf, std::ios::app) << "mount c \"~/dos games\" -t dir\nc:\n";
  // The game two folders below C:, where players keep their games.
  const fs::path variants = home / "dos games/Games/Sims/Mech2/mek";
  fs::create_directories(variants);
  // All variants in these tests hold the same 64 bytes, so the different mechs on the loaded
  // screens can only come from the file names.
  std::ofstream(variants / "TBR03.MEK", std::ios::binary) << std::string(64, '\x05');

  const Output run = RunInstalled(prefix / "bin/tonnager", root / "start", LoadScript);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Slurp(root / "start/loaded.txt").find("TIMBER WOLF"), std::string::npos)
      << Slurp(root / "start/loaded.txt");
  EXPECT_NE(run.err.find("drive C: is " + (home / "dos games").string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(conf.string()), std::string::npos) << run.err;
  // The DOS path is reported in capitals while the host path in brackets keeps its own spelling,
  // Games/Sims/Mech2/mek.
  EXPECT_NE(run.err.find("the variants are in C:\\GAMES\\SIMS\\MECH2\\MEK\\ (" + variants.string() +
                         "), found below C:, where the editor starts"),
            std::string::npos)
      << run.err;

  // TONNAGER.INI still names the folder, on the same C:.
  fs::create_directories(home / "dos games/MINE");
  std::ofstream(home / "dos games/MINE/NVA02.MEK", std::ios::binary) << std::string(64, '\x05');
  // The game folder is still in place, so seeing NOVA instead of TIMBER WOLF shows that the INI
  // file decided.
  std::ofstream(root / "start/TONNAGER.INI") << "C:\\MINE\\\r\n";
  const Output ini = RunInstalled(prefix / "bin/tonnager", root / "start", LoadScript);
  EXPECT_NE(Slurp(root / "start/loaded.txt").find("NOVA"), std::string::npos) << Slurp(root / "start/loaded.txt");
  EXPECT_NE(ini.err.find("but TONNAGER.INI names the folder the editor starts in"), std::string::npos) << ini.err;
  // Left in place, it would also steer the runs below.
  fs::remove(root / "start/TONNAGER.INI");

  // Without the game under C:, standard error says what was read and why
  // it did not count.
  fs::remove_all(home / "dos games/Games");
  // MINE still holds a variant, but it is not a MECH2\MEK folder and so must not count as the
  // game. With nothing to load, the script only starts and quits.
  const Output none = RunInstalled(prefix / "bin/tonnager", root / "start", AboutScript);
  EXPECT_EQ(none.status, 0) << none.err;
  // The text stops before the line number, which depends on the length of the configuration DOSBox
  // wrote.
  EXPECT_NE(none.err.find("drive C: is " + (home / "dos games").string() + " (line "), std::string::npos) << none.err;
  EXPECT_NE(none.err.find(conf.string() + " mounts C: as ~/dos games (line "), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("which holds no MECH2\\MEK folder with .MEK files within 3 folders below it"),
            std::string::npos)
      << none.err;

  // A C: given on the command line wins, silently.
  fs::create_directories(root / "own/MECH2/MEK");
  std::ofstream(root / "own/MECH2/MEK/MDG01.MEK", std::ios::binary) << std::string(64, '\x05');
  // The DOSBox configuration still mounts its own C:, so MAD DOG can appear only if the option
  // replaced that drive.
  const Output own =
      RunInstalled(prefix / "bin/tonnager", root / "start", LoadScript, "--drive C=" + Quoted(root / "own"));
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_NE(Slurp(root / "start/loaded.txt").find("MAD DOG"), std::string::npos);
  EXPECT_EQ(own.err.find("drive C: is"), std::string::npos) << own.err;
}

TEST_F(InstallTest, TakesTheSettingsFileAndTonnagerIniFromTheSettingsFolder) {
  // RunInstalled unsets XDG_CONFIG_HOME and sets HOME, which makes .config under the test's home
  // the settings folder.
  const fs::path settings = root / "home/.config/tonnager";
  fs::create_directories(settings);
  std::ofstream(settings / "TONNAGER.INI") << "D:\\VARS\\\r\n";
  std::ofstream(settings / "tonnager.conf") << "# where the variants are\ndrive D = ~/my variants\nscale = 99\n"
                                            << "fullscreen = maybe\nscaling = blurry\n";
  fs::create_directories(root / "home/my variants/vars");
  std::ofstream(root / "home/my variants/vars/NVA02.MEK", std::ios::binary) << std::string(64, '\x05');

  const Output run = RunInstalled(prefix / "bin/tonnager", root / "start", LoadScript);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Slurp(root / "start/loaded.txt").find("NOVA"), std::string::npos)
      << Slurp(root / "start/loaded.txt");
  // Each wrong line in the order of the file, in the settings' own words.
  const std::string conf = (settings / "tonnager.conf").string();
  const size_t scale = run.err.find(conf + ", line 3: scale expects a whole number from 1 to 16, not '99'");
  const size_t fullscreen = run.err.find(conf + ", line 4: fullscreen expects yes or no, not 'maybe'");
  const size_t scaling = run.err.find(conf + ", line 5: scaling expects crisp or smooth, not 'blurry'");
  EXPECT_NE(scale, std::string::npos) << run.err;
  EXPECT_NE(scaling, std::string::npos) << run.err;
  // find gives npos, the largest size_t, for a missing message. As scaling is checked to be
  // present, a missing fullscreen message would fail the second comparison.
  EXPECT_LT(scale, fullscreen) << run.err;
  EXPECT_LT(fullscreen, scaling) << run.err;

  // The command line overrides the settings file; a TONNAGER.INI in the
  // start folder wins over the settings folder's.
  fs::create_directories(root / "other/vars");
  std::ofstream(root / "other/vars/DRW00.MEK", std::ios::binary) << std::string(64, '\x05');
  std::ofstream(root / "start/TONNAGER.INI") << "D:\\VARS\\\r\n";
  // The settings file still maps D: to the folder with the NOVA variant, so DIRE WOLF shows that
  // the option replaced it.
  const Output over =
      RunInstalled(prefix / "bin/tonnager", root / "start", LoadScript, "--drive D=" + Quoted(root / "other"));
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_NE(Slurp(root / "start/loaded.txt").find("DIRE WOLF"), std::string::npos)
      << Slurp(root / "start/loaded.txt");
}

}  // namespace

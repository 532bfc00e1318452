// The Debian package built from this build with cpack: what it installs
// under /usr (the program in /usr/games, section games), dependencies taken from the linked libraries, the version,
// and lintian without errors.
#include <vector>

#include "install_support.h"

namespace {

using namespace install;

// The package is built once for the whole suite, and the tests share it through the static
// members. The setup asserts nothing, so a test must check package before it uses it.
class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = fs::temp_directory_path() / ("tonnager-package-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Saves install_manifest.txt before cpack runs and restores it when this function returns.
    // Declared after the command, it would keep whatever cpack had left there.
    ManifestKeeper keeper;
    built = Capture("cd " + Quoted(support::BuildFolder().string()) + " && cpack -G DEB -B " + Quoted(folder), folder);
    // The folder also holds Capture's out.log and err.log, hence the extension test. It was
    // emptied above, so a .deb found here comes from this run; with none, package stays empty.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".deb") package = entry.path();
  }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  // For a single field dpkg-deb prints the bare value and a newline, so callers compare with
  // "games\n" and the like.
  static std::string Field(const std::string& name) {
    return Capture("dpkg-deb -f " + Quoted(package) + " " + name, folder).out;
  }

  static inline fs::path folder, package;
  static inline Output built;
};

TEST_F(PackageTest, InstallsTheProgramAndItsFilesUnderUsr) {
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  ASSERT_FALSE(package.empty());
  const Output listing = Capture("dpkg-deb -c " + Quoted(package), folder);
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::vector<std::string> files = {"./usr/games/tonnager", "./usr/share/tonnager/TONNAGER.GF",
                                    "./usr/share/man/man6/tonnager.6.gz", "./usr/share/doc/tonnager/copyright",
                                    "./usr/share/doc/tonnager/changelog.gz", "./usr/share/doc/tonnager/TUTORIAL.md"};
  // Entries are searched for as substrings of the listing, so the library folder in front of this
  // one is left open.
  if (WindowModuleBuild) files.push_back("/tonnager/tonnager-window.so");
  if (WindowBuild) {
    files.push_back("./usr/share/applications/tonnager.desktop");
    files.push_back("./usr/share/icons/hicolor/48x48/apps/tonnager.png");
    files.push_back("./usr/share/metainfo/");
  }
  for (const std::string& file : files)
    EXPECT_NE(listing.out.find(file), std::string::npos) << file << "\n" << listing.out;
  // CMake's default prefix on Unix is /usr/local, so this catches a package built without the
  // prefix being changed.
  EXPECT_EQ(listing.out.find("./usr/local"), std::string::npos) << listing.out;
  EXPECT_EQ(listing.out.find("./usr/bin"), std::string::npos) << "Debian's games are in /usr/games\n" << listing.out;

  EXPECT_EQ(Field("Package"), "tonnager\n");
  EXPECT_EQ(Field("Version"), std::string(TONNAGER_VERSION) + "\n");
  EXPECT_EQ(Field("Section"), "games\n");
  if (WindowBuild) {
    // Streams the single file out of the package without unpacking it. The newlines around the
    // expected text make it match a whole line.
    const Output entry = Capture("dpkg-deb --fsys-tarfile " + Quoted(package) +
                                     " | tar -xO ./usr/share/applications/tonnager.desktop", folder);
    EXPECT_NE(entry.out.find("\nExec=/usr/games/tonnager\n"), std::string::npos) << entry.out;
  }
  const std::string depends = Field("Depends");
  // Substrings again: "libc6 (>= 2.34)" passes, whatever version the build machine's libraries
  // call for.
  for (const char* library : {"libc6", "libstdc++6", "libpng16-16"})
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  if (WindowBuild) {
    EXPECT_NE(depends.find("libsdl2-2.0-0"), std::string::npos) << depends;
  }
}

TEST_F(PackageTest, LintianFindsNoError) {
  ASSERT_FALSE(package.empty()) << built.out << built.err;
  // Warnings leave the status at 0; error tags, which lintian prints with "E: ", do not.
  const Output lint = Capture("lintian --fail-on error " + Quoted(package), folder);
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
}

}  // namespace

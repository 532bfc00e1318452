// The packages built from this build with cpack. The Debian one: what it
// installs under /usr (the program in /usr/games, section games),
// dependencies taken from the linked libraries, the version, and lintian
// without errors. The RPM: the program in /usr/bin, as Fedora and openSUSE
// keep their games, libpng required by its library's name, and rpmlint
// without errors.
#include <vector>

#include "install_support.h"

namespace {

using namespace install;

// The package cpack makes in a new folder with generator, and that folder.
void MakePackage(const std::string& generator, const std::string& extension, fs::path& folder, fs::path& package,
                 Output& built) {
  folder = fs::temp_directory_path() / ("tonnager-package-" + generator + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  ManifestKeeper keeper;
  built = Capture("cd " + Quoted(support::BuildFolder().string()) + " && cpack -G " + generator + " -B " +
                      Quoted(folder),
                  folder);
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) package = entry.path();
}

// The files of the window build that a package holds besides the program.
std::vector<std::string> WindowFiles() {
  if (!WindowBuild) return {};
  return {"/usr/share/applications/tonnager.desktop", "/usr/share/icons/hicolor/48x48/apps/tonnager.png",
          "/usr/share/metainfo/", "/usr/share/mime/packages/tonnager.xml"};
}

class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MakePackage("DEB", ".deb", folder, package, built); }
  static void TearDownTestSuite() { fs::remove_all(folder); }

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
                                    "./usr/share/doc/tonnager/changelog.gz", "./usr/share/doc/tonnager/TUTORIAL.md",
                                    "./usr/share/doc/tonnager/examples/MECH2/MEK/DRW00.MEK"};
  if (WindowModuleBuild) files.push_back("/tonnager/tonnager-window.so");
  for (const std::string& file : WindowFiles()) files.push_back("." + file);
  for (const std::string& file : files)
    EXPECT_NE(listing.out.find(file), std::string::npos) << file << "\n" << listing.out;
  EXPECT_EQ(listing.out.find("./usr/local"), std::string::npos) << listing.out;
  EXPECT_EQ(listing.out.find("./usr/bin"), std::string::npos) << "Debian's games are in /usr/games\n" << listing.out;

  EXPECT_EQ(Field("Package"), "tonnager\n");
  EXPECT_EQ(Field("Version"), std::string(TONNAGER_VERSION) + "\n");
  EXPECT_EQ(Field("Section"), "games\n");
  if (WindowBuild) {
    const Output entry = Capture("dpkg-deb --fsys-tarfile " + Quoted(package) +
                                     " | tar -xO ./usr/share/applications/tonnager.desktop", folder);
    EXPECT_NE(entry.out.find("\nExec=/usr/games/tonnager %f\n"), std::string::npos) << entry.out;
  }
  const std::string depends = Field("Depends");
  for (const char* library : {"libc6", "libstdc++6", "libpng16-16"})
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  if (WindowBuild) {
    EXPECT_NE(depends.find("libsdl2-2.0-0"), std::string::npos) << depends;
  }
}

TEST_F(PackageTest, LintianFindsNoError) {
  ASSERT_FALSE(package.empty()) << built.out << built.err;
  const Output lint = Capture("lintian --fail-on error " + Quoted(package), folder);
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
}

class RpmPackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MakePackage("RPM", ".rpm", folder, package, built); }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  static Output Query(const std::string& what) {
    return Capture("rpm -qp " + what + " " + Quoted(package), folder);
  }

  static inline fs::path folder, package;
  static inline Output built;
};

TEST_F(RpmPackageTest, InstallsTheProgramInUsrBinAndRequiresWhatItLoads) {
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  ASSERT_FALSE(package.empty());
  const Output listing = Query("--list");
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::vector<std::string> files = {"/usr/bin/tonnager\n", "/usr/share/tonnager/TONNAGER.GF\n",
                                    "/usr/share/man/man6/tonnager.6.gz\n",
                                    "/usr/share/doc/tonnager/examples/MECH2/MEK/DRW00.MEK\n"};
  if (WindowModuleBuild) files.push_back("/tonnager/tonnager-window.so\n");
  for (const std::string& file : WindowFiles()) files.push_back(file);
  for (const std::string& file : files)
    EXPECT_NE(listing.out.find(file), std::string::npos) << file << "\n" << listing.out;
  // Folders of the system's own packages are not claimed.
  for (const char* foreign : {"/usr/games", "/usr/local", "/usr/share/man\n", "/usr/share/applications\n",
                              "/usr/share/icons/hicolor\n"})
    EXPECT_EQ(listing.out.find(foreign), std::string::npos) << foreign << "\n" << listing.out;

  EXPECT_EQ(Query("--queryformat '%{NAME} %{VERSION}'").out, std::string("tonnager ") + TONNAGER_VERSION);
  const std::string needs = Query("--requires").out;
  EXPECT_NE(needs.find("libpng16.so.16()(64bit)"), std::string::npos) << needs;
  if (WindowBuild) {
    EXPECT_NE(needs.find("libSDL2-2.0.so.0()(64bit)"), std::string::npos) << needs;
    const Output entry = Capture("rpm2cpio " + Quoted(package) +
                                     " | cpio -i --quiet --to-stdout ./usr/share/applications/tonnager.desktop",
                                 folder);
    EXPECT_NE(entry.out.find("\nExec=tonnager %f\n"), std::string::npos) << entry.out << entry.err;
  }
}

TEST_F(RpmPackageTest, RpmlintFindsNoError) {
  ASSERT_FALSE(package.empty()) << built.out << built.err;
  const Output lint = Capture("rpmlint -c " + Quoted(support::SourceFolder() / "packaging/rpmlint.toml") + " " +
                                  Quoted(package),
                              folder);
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_NE(lint.out.find(" 0 errors, "), std::string::npos) << lint.out;
}

}  // namespace

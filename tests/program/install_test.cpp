// The installed program: what `cmake --install` puts in place, and the
// launcher that runs it in the player's own folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // The raw status is not the exit code: on Linux an exit with 3 arrives as 768. A command ended
  // by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("install_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "start");
    // The blank splits the path wherever it is used unquoted, so the commands here put it in
    // single quotes.
    prefix = root / "prefix with space";
    // The build folder is a string literal joined to its neighbours at compile time. The output
    // goes to a log, printed only if the install fails.
    ASSERT_EQ(Shell("cmake --install '" TONNAGER_BUILD_DIR "' --prefix '" + prefix.string() +
                    "' >'" + (root / "install.log").string() + "' 2>&1"),
              0)
        << Slurp(root / "install.log");
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root, prefix;
};

TEST_F(InstallTest, PutsTheProgramItsPicturesAndAMenuEntryInPlace) {
  EXPECT_EQ(access((prefix / "bin/tonnager").c_str(), X_OK), 0);
  EXPECT_EQ(access((prefix / "bin/tonnager-launch").c_str(), X_OK), 0);
  EXPECT_EQ(Slurp(prefix / "share/tonnager/TONNAGER.GF"), Slurp(fs::path(TONNAGER_BUILD_DIR) / "TONNAGER.GF"));
  const fs::path entry = prefix / "share/applications/tonnager.desktop";
  if (fs::exists(entry)) {  // only window builds have one
    const std::string text = Slurp(entry);
    // The quotes belong to the expected text, since the prefix contains blanks.
    EXPECT_NE(text.find("Exec=\"" + (prefix / "bin/tonnager-launch").string() + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("Terminal=false"), std::string::npos);
  }
}

TEST_F(InstallTest, TheLauncherRunsTheProgramInThePlayersFolder) {
  std::ofstream(root / "start/run.txt") << "text about.txt\nkey Space\nkey Q\nkey Y\nkey Space\n";
  // Setting XDG_DATA_HOME keeps the run out of the real user's data. The script is named relative
  // to the start folder, yet the about.txt it writes is expected in data/tonnager, so the two
  // relative paths are resolved from different folders.
  const std::string command = "cd '" + (root / "start").string() + "' && XDG_DATA_HOME='" + (root / "data").string() +
                              "' '" + (prefix / "bin/tonnager-launch").string() + "' --headless --script run.txt";
  ASSERT_EQ(Shell(command), 0);
  const fs::path folder = root / "data/tonnager";
  EXPECT_EQ(Slurp(folder / "TONNAGER.GF"), Slurp(prefix / "share/tonnager/TONNAGER.GF"));
  EXPECT_NE(Slurp(folder / "about.txt").find("PRESS [SPACE] OR THE LEFT MOUSE BUTTON TO CONTINUE"), std::string::npos);
}

}  // namespace

// Installs the build into a fresh prefix (with a space in its name) and
// runs commands on the result; the build's install_manifest.txt is put back
// as it was, so the player's own install stays removable.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/files.h"

#include "support/process.h"

namespace install {

namespace fs = std::filesystem;

// Builds without the window have no menu entry, icon or metadata.
inline constexpr bool WindowBuild = TONNAGER_WINDOW_BUILD;
inline constexpr bool WindowModuleBuild = TONNAGER_WINDOW_MODULE_BUILD;

inline std::string Slurp(const fs::path& file) { return support::ReadFileBytes(file); }

inline std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Output {
  int status = -1;
  std::string out, err;
};

// command with its standard output and error kept in files under folder.
inline Output Capture(const std::string& command, const fs::path& folder) {
  Output output;
  output.status = Shell("(" + command + ") >" + Quoted(folder / "out.log") + " 2>" + Quoted(folder / "err.log"));
  output.out = Slurp(folder / "out.log");
  output.err = Slurp(folder / "err.log");
  return output;
}

// Keeps the build's install_manifest.txt and puts it back when it goes.
class ManifestKeeper {
 public:
  ManifestKeeper() : file_(support::BuildFolder() / "install_manifest.txt") {
    if (fs::exists(file_)) saved_ = Slurp(file_);
  }
  ~ManifestKeeper() {
    std::error_code error;
    if (saved_) {
      std::ofstream(file_, std::ios::binary) << *saved_;
    } else {
      fs::remove(file_, error);
    }
  }

 private:
  fs::path file_;
  std::optional<std::string> saved_;
};

class InstalledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("tonnager-install-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root / "start");
    fs::create_directories(root / "home");
    prefix = root / "prefix with space";
    ManifestKeeper keeper;
    const Output install =
        Capture("cmake --install " + Quoted(support::BuildFolder().string()) + " --prefix " + Quoted(prefix), root);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }
  void TearDown() override { fs::remove_all(root); }

  // The installed program run headless in folder, with root/home as the
  // home folder and more options; the text screens named in the script are
  // written into folder.
  Output RunInstalled(const fs::path& program, const fs::path& folder, const std::string& script,
                      const std::string& options = "") {
    std::ofstream(folder / "run.txt") << script;
    return Capture("cd " + Quoted(folder) + " && env -u XDG_CONFIG_HOME HOME=" + Quoted(root / "home") + " " +
                       Quoted(program) + " " + options + " --headless --script run.txt",
                   root);
  }

  fs::path root, prefix;
};

}  // namespace install

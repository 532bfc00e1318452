// A fixture for runs of the built program in a scratch copy of build/demo,
// removed again after each test.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class DemoCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("tonnager-demo-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path demo = std::filesystem::path(TONNAGER_BUILD_DIR) / "demo";
    ASSERT_TRUE(std::filesystem::exists(demo / "TONNAGER.GF")) << "build the demo_files target first";
    std::filesystem::copy(demo, folder / "demo", std::filesystem::copy_options::recursive);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Runs the script headless in the copy; its output goes to folder/out.txt.
  int RunTonnager(const std::string& script) {
    const std::filesystem::path scriptFile = folder / "script.txt";
    std::ofstream(scriptFile) << script;
    const std::string command = "cd '" + (folder / "demo").string() + "' && '" + TONNAGER_BINARY +
                                "' --headless --script '" + scriptFile.string() + "' >'" +
                                (folder / "out.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  std::filesystem::path folder;
};

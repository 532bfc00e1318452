// A fresh folder per test, and HOME pointed into it for the test's length.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("tonnager-host-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "home");
    if (const char* home = std::getenv("HOME")) savedHome = home;
    ::setenv("HOME", (root / "home").c_str(), 1);
  }
  void TearDown() override {
    if (savedHome) {
      ::setenv("HOME", savedHome->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    std::filesystem::remove_all(root);
  }
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& text) {
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  std::filesystem::path root;
  std::optional<std::string> savedHome;
};

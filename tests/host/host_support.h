// A fresh folder per test, and HOME pointed into it for the test's length.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/files.h"
#include "support/scratch.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  }
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& text) {
    support::WriteFileBytes(root / relative, text);
    return root / relative;
  }

  support::ScratchFolder scratch;
  const std::filesystem::path& root = scratch.path();
  std::optional<std::string> savedHome;
};

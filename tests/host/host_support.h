// A fresh folder per test, and HOME pointed into it for the test's length.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/settings.h"
#include "support/files.h"
#include "support/scratch.h"
#include "support/system.h"

// Gives each test a scratch folder and points HOME to its home subfolder, so that code reading
// HOME does not reach the user's own files. SetUp saves the old value before replacing it, and
// TearDown puts it back or unsets HOME if there was none. Tests add files through Write, which
// takes a path relative to root and returns the full one.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "home");
    // The text is copied at once, because the pointer from getenv may become invalid when the
    // variable is changed.
    if (const char* home = std::getenv("HOME")) savedHome = home;
    support::SetEnvironment("HOME", (root / "home").string());
  }
  void TearDown() override {
    if (savedHome) {
      support::SetEnvironment("HOME", *savedHome);
    } else {
      support::UnsetEnvironment("HOME");
    }
  }
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& text) {
    support::WriteFileBytes(root / relative, text);
    return root / relative;
  }

  support::ScratchFolder scratch;
  // This refers into scratch, which must therefore be declared before it: members are initialised
  // in the order of declaration.
  const std::filesystem::path& root = scratch.path();
  std::optional<std::string> savedHome;
};

// The settings file's keys, one of each kind, as the program gives them.
inline const std::vector<host::SettingKey> SettingKeys = {
    {"--drive", host::SettingValue::DriveFolder, ""},
    {"--dosbox", host::SettingValue::File, "the DOSBox configuration"},
    {"--scale", host::SettingValue::Word, ""},
    {"--scaling", host::SettingValue::Word, ""},
    {"--fullscreen", host::SettingValue::YesNo, ""},
    {"--video", host::SettingValue::Word, ""},
};

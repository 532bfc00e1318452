// A fresh folder per test as drive C:, with the DOS services reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart, this counter the tests within one
    // process.
    static std::atomic<int> serial{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = "tonnager-dos-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
                       info->name();
    // A parameterized test has a slash in its name. Left in, it would add a folder level, and
    // TearDown would leave the parent behind.
    for (char& c : leaf)
      if (c == '/') c = '_';
    root = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    pc::ResetDos();
    pc::SetCurrentFolder(root);
  }

  void TearDown() override {
    pc::ResetDos();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& bytes) {
    // The path must not start with a slash, or the join drops root.
    std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  std::string Read(const std::filesystem::path& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::filesystem::path root;
};

// Handlers for the error trap; each counts its calls.
inline int handlerCalls = 0;
// The fixture does not reset the count, so a test zeroes it before relying on it.
inline void CountingHandler() { ++handlerCalls; }

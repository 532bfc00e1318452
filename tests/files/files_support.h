// Shared set-up of the file toolkit tests: a fresh machine with its own
// folder as drive C:, and keys handed over one at a time while the program
// waits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pictures.h"
#include "support/scratch.h"
#include "support/textgrid.h"

namespace files_test {

using support::BuiltSpriteFile;
using support::DataWords;
using support::DecodeBlock;
using support::ReadFileBytes;
using support::TextAt;
using support::WithWord;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& bytes);

  support::ScratchFolder scratch;
  const std::filesystem::path& root = scratch.path();
};

// The screen as the program left it when it next asked for a key.
struct Snapshot {
  std::vector<std::string> text;  // one string of 80 characters per row
  int16_t textRows = 0;
};

// Runs program, handing it the keys one by one, each at a keyboard poll
// made while no key is waiting; the screen is kept just before each key is
// given. False when the program was still waiting after the keys ran out.
bool RunWithKeys(const std::vector<std::string>& keys, const std::function<void()>& program,
                 std::vector<Snapshot>* seen = nullptr);
// Each character of typed as one key.
std::vector<std::string> Keys(const std::string& typed);
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b);

}  // namespace files_test

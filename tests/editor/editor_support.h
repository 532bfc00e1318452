// Shared set-up of the editor tests: a freshly switched-on machine with its
// own folder as drive C:, the module state as start-up leaves it, and ways
// to run code that waits for the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/files.h"
#include "support/input.h"
#include "support/pictures.h"
#include "support/scratch.h"
#include "support/scripted.h"
#include "support/textgrid.h"

namespace editor_test {

using support::BuiltSpriteFile;
using support::CellX;
using support::CellY;
using support::Extended;
using support::FillTestSprites;
using support::Input;
using support::Key;
using support::LeftClick;
using support::Pixel;
using support::ReadLines;
using support::RunScripted;
using support::Screen;
using support::ScriptOutput;
using support::SnapshotScreen;
using support::TestSpriteFile;
using support::TextAt;
using support::TextRow;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file below the test's folder (drive C:), and its bytes.
  std::filesystem::path WriteFile(const std::filesystem::path& relative, const std::string& bytes);
  std::string ReadFile(const std::filesystem::path& relative) const;

  support::ScratchFolder scratch;
  const std::filesystem::path& root = scratch.path();
};

// A 40-byte variant record whose every byte is its own (0x40 + offset),
// with MaxWeight 50 (a step up is allowed) and the other attributes 20.
std::string DistinctRecord();

struct Outcome {
  bool finished = false;      // false: still waiting when the input ran out
  int endStatus = -1;         // the status of EndProgram, -1 when none
  std::vector<std::string> screens;  // the text grid at each keyboard poll, no repeats
};
// Queues inputs, then runs code; gives up once the input is used up and the
// code keeps polling. onPoll, when given, runs at every poll.
Outcome RunWithInput(const std::vector<Input>& inputs, const std::function<void()>& code,
                     const std::function<void()>& onPoll = nullptr);
// True when some recorded screen holds text.
bool Showed(const Outcome& run, const std::string& text);

}  // namespace editor_test

// Shared set-up of the editor tests: a freshly switched-on machine with its
// own folder as drive C:, every module state at its program-start value,
// small pictures in the SpriteArray, and ways to run code that waits for
// the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace editor_test {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file below the test's folder (drive C:), and its bytes.
  std::filesystem::path WriteFile(const std::filesystem::path& relative, const std::string& bytes);
  std::string ReadFile(const std::filesystem::path& relative) const;

  std::filesystem::path root;
};

// SpriteArray image k: 8x2 pixels, all of colour k + 1.
void FillTestSprites();
// The same ten pictures as a TONNAGER.GF memory image file.
std::string TestSpriteFile();
// The graphics data file the build writes.
std::filesystem::path BuiltSpriteFile();

// 1-based text row of the grid in force, 80 characters (UTF-8).
std::string TextRow(int row);
// The text of count cells from (row, column), both 1-based; each cell of
// the grid holds one character.
std::string TextAt(int row, int column, int count);
uint8_t Pixel(int x, int y);

using Screen = std::vector<uint8_t>;
Screen SnapshotScreen();

// Input given to the machine before the code under test runs.
struct Input {
  enum Kind { Key, Press } kind = Key;
  std::string key;
  int x = 0, y = 0;
};
Input Key(const std::string& key);
Input Extended(uint8_t scanCode);
Input LeftClick(int x, int y);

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

// A headless script run of code (the machine is reset, then the test's
// folder becomes drive C:). Gives the exit status; messages go to err.
int RunScripted(const std::filesystem::path& folder, const std::string& script,
                const std::function<void()>& code, std::string& err);

// The 1-based text row of a text file written by the script's `text` line.
std::vector<std::string> ReadTextLines(const std::filesystem::path& file);

// Pixel in the middle of a cell of the 60-row grid.
int CellX(int column);
int CellY(int row);

}  // namespace editor_test

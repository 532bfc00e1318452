// Shared set-up of the toolkit tests: a freshly switched-on machine on the
// 60-row grid, screen patterns, and prompts run with a guard against hangs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace toolkit_test {

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Every pixel gets a colour from 1 to 15 that depends on its position, so a
// pixel cleared, drawn over or moved shows up.
void FillPattern();
uint8_t PatternColour(int x, int y);
uint8_t Pixel(int x, int y);

using Screen = std::vector<uint8_t>;
Screen SnapshotScreen();
// Pixels that differ between two snapshots, inside or outside a rectangle.
int CountChangedInside(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1);
int CountChangedOutside(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1);

// The text grid, one string of 80 characters per row; row 1 is index 0.
std::string TextRow(int row);
// count cells of a row from column on; cells that read as no character
// count as one cell each, like every other.
std::string TextAt(int row, int column, int count);

// An input event given to the machine before the prompt starts.
struct Input {
  enum Kind { Key, Press } kind = Key;
  std::string key;
  int x = 0, y = 0, button = 0;
};
Input Key(const std::string& key);
Input LeftClick(int x, int y);
Input Click(int x, int y, int button);
void Give(const std::vector<Input>& inputs);

// Runs a prompt; nullopt when it was still waiting after all input was used
// up and a few hundred polls more.
std::optional<float> RunGuarded(const std::function<float()>& prompt);

// The pixel in the middle of a text cell of the 60-row grid.
int CellCentreX(int column);
int CellCentreY(int row);

// A test case's name part for a ColourMode: Mode1, ModeMinus3.
std::string ColourModeName(int mode);

}  // namespace toolkit_test

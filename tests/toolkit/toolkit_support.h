// Shared set-up of the toolkit tests: a freshly switched-on machine on the
// 60-row grid, screen patterns, and prompts run with a guard against hangs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/input.h"
#include "support/names.h"
#include "support/pictures.h"
#include "support/textgrid.h"

namespace toolkit_test {

using support::CellX;
using support::CellY;
using support::CountChangedInside;
using support::CountChangedOutside;
using support::Click;
using support::ColourModeName;
using support::FillPattern;
using support::Give;
using support::Input;
using support::Key;
using support::LeftClick;
using support::PatternColour;
using support::Pixel;
using support::Screen;
using support::SnapshotScreen;
using support::TextAt;
using support::TextRow;

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Runs a prompt; nullopt when it was still waiting after all input was used
// up and a few hundred polls more.
std::optional<float> RunGuarded(const std::function<float()>& prompt);

}  // namespace toolkit_test

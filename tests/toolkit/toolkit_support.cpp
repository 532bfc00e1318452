#include "toolkit_support.h"

#include "editor/tonnager.h"
#include "platform/screen.h"
#include "toolkit/common.h"
#include "toolkit/ybutton.h"
#include "toolkit/ygwin60v.h"

namespace toolkit_test {

namespace {

struct StillWaiting {};
constexpr int PollsBeforeGivingUp = 400;

}  // namespace

void ToolkitTest::SetUp() {
  pc::ResetMachine();
  ResetProgramState();
  SetTextRows(80, 60);
}

void ToolkitTest::TearDown() { pc::SetPollHook(nullptr); }

uint8_t PatternColour(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 15); }

void FillPattern() {
  for (int y = 0; y < pc::ScreenHeight; y++)
    for (int x = 0; x < pc::ScreenWidth; x++) pc::machine.video.pixels[y][x] = PatternColour(x, y);
}

uint8_t Pixel(int x, int y) { return pc::machine.video.pixels[y][x]; }

Screen SnapshotScreen() {
  const uint8_t* first = &pc::machine.video.pixels[0][0];
  return Screen(first, first + pc::ScreenWidth * pc::ScreenHeight);
}

namespace {

int CountChanged(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1,
                 bool inside) {
  int changed = 0;
  for (int y = 0; y < pc::ScreenHeight; y++) {
    for (int x = 0; x < pc::ScreenWidth; x++) {
      bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
      size_t at = static_cast<size_t>(y) * pc::ScreenWidth + x;
      if (in == inside && before[at] != after[at]) changed++;
    }
  }
  return changed;
}

}  // namespace

int CountChangedInside(const Screen& before, const Screen& after, int x0, int y0, int x1, int y1) {
  return CountChanged(before, after, x0, y0, x1, y1, true);
}

int CountChangedOutside(const Screen& before, const Screen& after, int x0, int y0, int x1,
                        int y1) {
  return CountChanged(before, after, x0, y0, x1, y1, false);
}

std::string TextRow(int row) { return pc::TextView().at(static_cast<size_t>(row - 1)); }

std::string TextAt(int row, int column, int count) {
  const std::string line = TextRow(row);
  std::string cells;
  int cell = 1;
  for (size_t i = 0; i < line.size(); cell++) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    if (cell >= column && cell < column + count) cells += line.substr(i, length);
    i += length;
  }
  return cells;
}

Input Key(const std::string& key) { return {Input::Key, key, 0, 0, 0}; }
Input LeftClick(int x, int y) { return {Input::Press, "", x, y, 0}; }
Input Click(int x, int y, int button) { return {Input::Press, "", x, y, button}; }

void Give(const std::vector<Input>& inputs) {
  for (const Input& input : inputs) {
    if (input.kind == Input::Key) {
      pc::PushKey(input.key);
    } else {
      pc::MoveMouse(input.x, input.y);
      pc::PressMouseButton(input.button);
    }
  }
}

std::optional<float> RunGuarded(const std::function<float()>& prompt) {
  int polls = 0;
  pc::SetPollHook([&polls](pc::PollKind) {
    if (++polls > PollsBeforeGivingUp) throw StillWaiting{};
  });
  std::optional<float> answer;
  try {
    answer = prompt();
  } catch (const StillWaiting&) {
  }
  pc::SetPollHook(nullptr);
  return answer;
}

int CellCentreX(int column) { return 8 * (column - 1) + 4; }
int CellCentreY(int row) { return 8 * (row - 1) + 4; }

std::string ColourModeName(int mode) {
  return mode < 0 ? "ModeMinus" + std::to_string(-mode) : "Mode" + std::to_string(mode);
}

}  // namespace toolkit_test

// Keys and clicks given to the machine before the code under test runs:
// the typeahead buffer and the driver's press counters keep them until the
// code polls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct Input {
  enum Kind { Key, Press } kind = Key;
  std::string key;
  int x = 0, y = 0, button = 0;
};
Input Key(const std::string& key);
Input Extended(uint8_t scanCode);
Input LeftClick(int x, int y);
Input Click(int x, int y, int button);

void Give(const std::vector<Input>& inputs);

}  // namespace support

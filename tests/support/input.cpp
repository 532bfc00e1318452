/*
 * Builds key and click records and plays them into the machine in the order given.
 */
#include "support/input.h"

#include "pc/machine.h"

namespace support {

Input Key(const std::string& key) { return {Input::Key, key, 0, 0, 0}; }
Input Extended(uint8_t scanCode) { return {Input::Key, pc::ExtendedKey(scanCode), 0, 0, 0}; }
Input LeftClick(int x, int y) { return {Input::Press, "", x, y, 0}; }
Input Click(int x, int y, int button) { return {Input::Press, "", x, y, button}; }

void Give(const std::vector<Input>& inputs) {
  for (const Input& input : inputs) {
    if (input.kind == Input::Key) {
      pc::PushKey(input.key);
    } else {
      // Moved first, so that the press happens at the click's own place.
      pc::MoveMouse(input.x, input.y);
      pc::PressMouseButton(input.button);
    }
  }
}

}  // namespace support

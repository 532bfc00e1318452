// The keyboard BIOS: the typeahead buffer, read one key at a time.
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/pollhook.h"
#include "platform/screen.h"

std::string ReadKey() {
  pc::CallPollHook(pc::PollKind::Key);
  std::deque<std::string>& keyboard = pc::machine.keyboard;
  if (keyboard.empty()) {
    pc::NotePoll(false);
    return {};
  }
  std::string key = keyboard.front();
  keyboard.pop_front();
  pc::NotePoll(true);
  return key;
}

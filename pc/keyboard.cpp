// The keyboard BIOS: the typeahead buffer, read one key at a time.
#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/pollhook.h"
#include "pc/screen.h"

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

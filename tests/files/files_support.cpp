/*
 * Prepares a fresh machine on the test's own folder, resets it afterwards, and plays keys into a
 * program under test. RunWithKeys hands over a key only at a keyboard poll that finds the queue
 * empty. When the list is used up, such polls go to the idle guard instead.
 */
#include "files_support.h"

#include "pc/dos.h"
#include "pc/machine.h"
#include "support/idle.h"
#include "support/scripted.h"

namespace files_test {

void FilesTest::SetUp() { support::FreshStart(root); }

void FilesTest::TearDown() {
  pc::SetPollHook(nullptr);
  pc::ResetDos();
  scratch.Empty();
}

std::filesystem::path FilesTest::Write(const std::filesystem::path& relative, const std::string& bytes) {
  support::WriteFileBytes(root / relative, bytes);
  return root / relative;
}

bool RunWithKeys(const std::vector<std::string>& keys, const std::function<void()>& program,
                 std::vector<Snapshot>* seen) {
  size_t next = 0;
  support::IdleGuard guard;
  return support::RunUntilIdle(program, [&](pc::PollKind kind) {
    if (kind != pc::PollKind::Key || !pc::machine.keyboard.empty()) return;
    if (next == keys.size()) {
      guard.Poll();
      return;
    }
    // Taken before the push, so seen[i] is the screen that keys[i] answers.
    if (seen) seen->push_back({pc::TextView(), pc::machine.video.textRows});
    pc::PushKey(keys[next++]);
  });
}

std::vector<std::string> Keys(const std::string& typed) {
  std::vector<std::string> keys;
  for (char c : typed) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace files_test

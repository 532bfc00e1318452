/*
 * Puts the machine and the program state back to a fixed 80 x 60 start before each test; a guarded
 * prompt yields its answer only if it returns before the idle guard ends the wait.
 */
#include "toolkit_support.h"

#include "editor/tonnager.h"
#include "pc/screen.h"
#include "support/idle.h"

namespace toolkit_test {

void ToolkitTest::SetUp() {
  pc::ResetMachine();
  ResetProgramState();
  SetTextRows(80, 60);
}

void ToolkitTest::TearDown() { pc::SetPollHook(nullptr); }

std::optional<float> RunGuarded(const std::function<float()>& prompt) {
  support::IdleGuard guard;
  std::optional<float> answer;
  support::RunUntilIdle([&] { answer = prompt(); }, [&guard](pc::PollKind) { guard.Poll(); });
  return answer;
}

}  // namespace toolkit_test

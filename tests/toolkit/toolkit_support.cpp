#include "toolkit_support.h"

#include "editor/tonnager.h"
#include "pc/screen.h"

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

}  // namespace toolkit_test

/*
 * Gives each editor test a fresh machine in 60-row mode and runs editor code against queued input
 * while recording what the user would see. RunWithInput queues the input before the code starts,
 * and its poll callback stores the text grid at keyboard polls. Showed then searches those stored
 * screens after the run.
 */
#include "editor_support.h"

#include <sstream>

#include "editor/tonnager.h"
#include "pc/dos.h"
#include "pc/screen.h"
#include "support/idle.h"
#include "toolkit/common.h"
#include "toolkit/ymiscutl.h"

namespace editor_test {

void EditorTest::SetUp() {
  support::FreshStart(root);
  support::AsAfterStartUp();
  SetTextRows(80, 60);
  SetEditorPalette();
}

void EditorTest::TearDown() {
  pc::SetPollHook(nullptr);
  pc::ResetDos();
  scratch.Empty();
}

std::filesystem::path EditorTest::WriteFile(const std::filesystem::path& relative,
                                            const std::string& bytes) {
  support::WriteFileBytes(root / relative, bytes);
  return root / relative;
}

std::string EditorTest::ReadFile(const std::filesystem::path& relative) const {
  return support::ReadFileBytes(root / relative);
}

Outcome RunWithInput(const std::vector<Input>& inputs, const std::function<void()>& code,
                     const std::function<void()>& onPoll) {
  support::Give(inputs);
  Outcome run;
  support::IdleGuard guard;
  const auto runToItsEnd = [&] {
    try {
      code();
    } catch (const ProgramEnd& end) {
      run.endStatus = end.status;
    }
  };
  run.finished = support::RunUntilIdle(runToItsEnd, [&](pc::PollKind kind) {
    if (onPoll) onPoll();
    if (kind == pc::PollKind::Key) {
      std::ostringstream joined;
      for (const std::string& row : pc::TextView()) joined << row << '\n';
      // A screen is compared with the last one stored, so A, A, B, A is kept as A, B, A.
      if (run.screens.empty() || run.screens.back() != joined.str()) run.screens.push_back(joined.str());
    }
    guard.Poll();
  });
  return run;
}

bool Showed(const Outcome& run, const std::string& text) {
  for (const std::string& screen : run.screens)
    if (screen.find(text) != std::string::npos) return true;
  return false;
}

std::string DistinctRecord() {
  std::string record(40, '\0');
  for (size_t i = 0; i < record.size(); i++) record[i] = static_cast<char>(0x40 + i);
  // MaxWeight takes two bytes, low byte first, so 50 and 0 give 50.
  record[0] = 50;
  record[1] = 0;
  for (size_t offset : {4, 8, 12, 24}) record[offset] = 20;
  return record;
}

}  // namespace editor_test

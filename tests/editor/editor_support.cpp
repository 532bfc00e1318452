#include "editor_support.h"

#include <sstream>

#include "editor/tonnager.h"
#include "pc/dos.h"
#include "pc/screen.h"
#include "toolkit/common.h"
#include "toolkit/ymiscutl.h"

namespace editor_test {

namespace {

struct StillWaiting {};
constexpr int IdlePollsBeforeGivingUp = 100;

}  // namespace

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
  int idlePolls = 0;
  pc::SetPollHook([&](pc::PollKind kind) {
    if (onPoll) onPoll();
    if (kind == pc::PollKind::Key) {
      std::ostringstream joined;
      for (const std::string& row : pc::TextView()) joined << row << '\n';
      if (run.screens.empty() || run.screens.back() != joined.str()) run.screens.push_back(joined.str());
    }
    bool pending = !pc::machine.keyboard.empty() || pc::machine.mouse.pressCount[0] > 0;
    idlePolls = pending ? 0 : idlePolls + 1;
    if (idlePolls > IdlePollsBeforeGivingUp) throw StillWaiting{};
  });
  try {
    code();
    run.finished = true;
  } catch (const StillWaiting&) {
  } catch (const ProgramEnd& end) {
    run.finished = true;
    run.endStatus = end.status;
  }
  pc::SetPollHook(nullptr);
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
  record[0] = 50;
  record[1] = 0;
  for (size_t offset : {4, 8, 12, 24}) record[offset] = 20;
  return record;
}

}  // namespace editor_test

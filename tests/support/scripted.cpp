/*
 * Brings the program into a known state and runs pieces of it inside the test process. FreshStart
 * prepares for direct calls, while RunScripted hands a callback to the headless runner and
 * collects its text. RunAfterStartUp puts AsAfterStartUp before the callback and goes through
 * RunScripted.
 */
#include "support/scripted.h"

#include <iostream>
#include <sstream>

#include "editor/tonnager.h"
#include "frontends/headless/headless.h"
#include "pc/machine.h"
#include "support/pictures.h"
#include "toolkit/common.h"

namespace support {

void FreshStart(const std::filesystem::path& folder) {
  pc::ResetMachine();
  pc::SetCurrentFolder(folder);
  ResetProgramState();
}

void AsAfterStartUp() {
  ResetProgramState();
  // The reset comes first, so that it cannot undo the pictures and the ColourMode set after it.
  FillTestSprites();
  ColourMode = 1;
}

int RunScripted(const std::filesystem::path& folder, const std::string& script,
                const std::function<void()>& program, ScriptOutput* output) {
  std::ostringstream out, err;
  const int status = headless::RunScriptText(
      script,
      [&] {
        pc::SetCurrentFolder(folder);
        program();
      },
      out, err);
  if (output != nullptr) {
    output->out = out.str();
    output->err = err.str();
  } else {
    // Without an output struct the error text is passed on, but the text in out is dropped.
    std::cerr << err.str();
  }
  return status;
}

int RunAfterStartUp(const std::filesystem::path& folder, const std::string& script,
                    const std::function<void()>& program, ScriptOutput* output) {
  return RunScripted(folder, script, [&] {
    AsAfterStartUp();
    program();
  }, output);
}

}  // namespace support

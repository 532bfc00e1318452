// Runs of a piece of the program in this process: from the state start-up
// leaves, and under a headless script.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace support {

// A switched-on machine with folder as drive C: and every module of the
// program at its start.
void FreshStart(const std::filesystem::path& folder);
// The module state as the editor has it once start-up is through: every
// module at its start, the test pictures in the SpriteArray, ColourMode 1.
void AsAfterStartUp();

struct ScriptOutput {
  std::string out;  // what the script's `pointer` lines print
  std::string err;  // messages of the run
};
// Runs program under the script (the machine reset, folder as drive C:) and
// gives the exit status. Without output, messages go to standard error.
int RunScripted(const std::filesystem::path& folder, const std::string& script,
                const std::function<void()>& program, ScriptOutput* output = nullptr);
// The same, with AsAfterStartUp() at the start of the run.
int RunAfterStartUp(const std::filesystem::path& folder, const std::string& script,
                    const std::function<void()>& program, ScriptOutput* output = nullptr);

}  // namespace support

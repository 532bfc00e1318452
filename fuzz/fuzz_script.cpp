// Any bytes as a headless script: the reader either accepts it, with every
// line well formed, or names the line it refuses; an accepted script then
// drives a small program that polls the keyboard and the mouse, and the run
// ends with status 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "toolkit/ymousesg.h"

namespace {

constexpr int ProgramTurns = 400;
constexpr int MostObservations = 8;  // each may write a file

void PollingProgram() {
  for (int turn = 0; turn < ProgramTurns; ++turn) {
    std::string key = ReadKey();
    if (key.empty()) {
      int16_t x = 0, y = 0;
      MousePressInfo(turn % 2, x, y);
    }
  }
}

bool WritesFile(headless::Command command) {
  return command == headless::Command::Screenshot || command == headless::Command::Pixels ||
         command == headless::Command::Text;
}

void CheckLine(const headless::ScriptLine& line, int previousLine) {
  using headless::Command;
  FUZZ_CHECK(line.lineNumber > previousLine);
  switch (line.command) {
    case Command::Key:
      FUZZ_CHECK(line.keys.size() == 1 && !line.keys[0].empty());
      break;
    case Command::Type:
      FUZZ_CHECK(!line.keys.empty());
      for (const std::string& key : line.keys) FUZZ_CHECK(key.size() == 1);
      break;
    case Command::Click:
      FUZZ_CHECK(line.button == 0 || line.button == 1);
      break;
    case Command::Wait:
      FUZZ_CHECK(line.ticks >= 0);
      break;
    case Command::Screenshot:
    case Command::Pixels:
    case Command::Text:
      FUZZ_CHECK(!line.file.empty());
      break;
    default:
      break;
  }
}

// Observations go to files of the work folder, whatever the script named.
int RedirectObservations(headless::Script& script) {
  int observations = 0;
  for (headless::ScriptLine& line : script.lines) {
    if (!WritesFile(line.command)) continue;
    ++observations;
    const char* leaf = line.command == headless::Command::Screenshot ? "observed.png" : "observed";
    line.file = (fuzz::WorkFolder() / leaf).string();
  }
  return observations;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  headless::Script script;
  std::string error;
  if (!headless::ParseScript(text, "fuzz", script, error)) {
    FUZZ_CHECK(error.rfind("fuzz:", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(script.name == "fuzz");
  int previousLine = 0;
  for (const headless::ScriptLine& line : script.lines) {
    CheckLine(line, previousLine);
    previousLine = line.lineNumber;
  }
  if (RedirectObservations(script) > MostObservations) return 0;

  std::ostringstream out, err;
  int status = headless::RunScript(script, [] {
    pc::SetCurrentFolder(fuzz::WorkFolder());
    PollingProgram();
  }, out, err);
  if (status != 0) std::fputs(err.str().c_str(), stderr);
  FUZZ_CHECK(status == 0);
  return 0;
}

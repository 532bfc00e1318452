// Any bytes as a headless script: the reader either accepts it, with every
// line well formed and within its bounds, or names the line it refuses; an
// accepted script then drives a small program that polls the keyboard and
// the mouse. Some observations are sent onto a symbolic link or a FIFO: the
// run ends with status 0, or with status 2 at the first of those it reached,
// and the link, the file behind it and the FIFO stay as they were.
#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "frontends/headless/headless.h"
#include "fuzz_support.h"
#include "pc/machine.h"
#include "pc/screen.h"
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
      FUZZ_CHECK(line.ticks >= 0 && line.ticks <= std::llround(headless::MaxWaitSeconds * pc::TicksPerSecond));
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

// The number of the first line longer than a line may be, 0 when none is.
int FirstLongLine(const std::string& text) {
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > headless::MaxScriptLineBytes) return number;
  }
  return 0;
}

const std::string VictimBytes = "behind the link";

std::filesystem::path Trap(const char* name) { return fuzz::WorkFolder() / "traps" / name; }

void PrepareTraps() {
  std::error_code error;
  std::filesystem::create_directories(Trap(""), error);
  fuzz::WriteBytes(Trap("victim"), VictimBytes);
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(Trap("link"), error)))
    std::filesystem::create_symlink("victim", Trap("link"), error);
  if (!std::filesystem::is_fifo(std::filesystem::symlink_status(Trap("fifo"), error)))
    ::mkfifo(Trap("fifo").c_str(), 0600);
}

void CheckTrapsUntouched() {
  std::error_code error;
  FUZZ_CHECK(fuzz::ReadBytes(Trap("victim")) == VictimBytes);
  FUZZ_CHECK(std::filesystem::read_symlink(Trap("link"), error) == "victim");
  FUZZ_CHECK(std::filesystem::is_fifo(std::filesystem::symlink_status(Trap("fifo"), error)));
  FUZZ_CHECK(std::distance(std::filesystem::directory_iterator(Trap(""), error), {}) == 3);
}

// Observations go to files of the work folder, whatever the script named;
// every fourth line's onto the link or the FIFO. refusal: the message of
// the first of those, "" when there is none.
int RedirectObservations(headless::Script& script, std::string& refusal) {
  int observations = 0;
  for (headless::ScriptLine& line : script.lines) {
    if (!WritesFile(line.command)) continue;
    ++observations;
    const char* leaf = line.command == headless::Command::Screenshot ? "observed.png" : "observed";
    line.file = (fuzz::WorkFolder() / leaf).string();
    if (line.lineNumber % 4 != 3) continue;
    const bool link = line.lineNumber % 8 == 3;
    line.file = Trap(link ? "link" : "fifo").string();
    if (refusal.empty())
      refusal = "tonnager: fuzz:" + std::to_string(line.lineNumber) + ": cannot write " + line.file +
                (link ? ": it is a symbolic link\n" : ": it is a FIFO\n");
  }
  return observations;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  headless::Script script;
  std::string error;
  const int longLine = FirstLongLine(text);
  if (!headless::ParseScript(text, "fuzz", script, error)) {
    FUZZ_CHECK(error.rfind("fuzz:", 0) == 0);
    if (longLine > 0) FUZZ_CHECK(std::stoi(error.substr(5)) <= longLine);
    return 0;
  }
  FUZZ_CHECK(longLine == 0);
  FUZZ_CHECK(script.name == "fuzz");
  int previousLine = 0;
  for (const headless::ScriptLine& line : script.lines) {
    CheckLine(line, previousLine);
    previousLine = line.lineNumber;
  }
  std::string refusal;
  if (RedirectObservations(script, refusal) > MostObservations) return 0;

  PrepareTraps();
  std::ostringstream out, err;
  int status = headless::RunScript(script, [] {
    pc::SetCurrentFolder(fuzz::WorkFolder());
    PollingProgram();
  }, out, err);
  if (status != 0 && err.str() != refusal) std::fputs(err.str().c_str(), stderr);
  FUZZ_CHECK(status == 0 || (status == 2 && !refusal.empty() && err.str() == refusal));
  CheckTrapsUntouched();
  return 0;
}

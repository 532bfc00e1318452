/*
 * Prepares the scratch drives, runs the built program on them and reads back what it left. A test
 * writes its files, takes Disk() as a snapshot, calls Run with a script containing Look lines,
 * then reads those views with View or Row and compares a second snapshot. Look and View must build
 * the same path, as the name is their one link. Views and scripts lie under run, outside both
 * drives, so they do not show up as differences.
 */
#include "program_support.h"

#include <sstream>

#include "support/files.h"
#include "support/pictures.h"
#include "support/process.h"

namespace fault {

void FaultTest::SetUp() {
  fs::create_directories(Drive());
  fs::create_directories(Other());
  fs::create_directories(folder / "run" / "screens");
  fs::copy_file(support::BuiltSpriteFile(), Drive() / "TONNAGER.GF");
}

fs::path FaultTest::Write(const fs::path& relative, const std::string& bytes) {
  support::WriteFileBytes(folder / relative, bytes);
  return folder / relative;
}

std::string FaultTest::Look(const std::string& name) const {
  return "text " + (folder / "run" / "screens" / (name + ".txt")).string() + "\n";
}

std::string FaultTest::View(const std::string& name) const {
  return support::ReadFileBytes(folder / "run" / "screens" / (name + ".txt"));
}

// Gives an empty string when the view has fewer rows, so a search in it fails instead of reading
// past the end.
std::string FaultTest::Row(const std::string& name, int row) const {
  std::istringstream lines(View(name));
  std::string line;
  for (int r = 1; r <= row && std::getline(lines, line); r++) {
    if (r == row) return line;
  }
  return {};
}

Outcome FaultTest::Run(const std::string& script, const std::vector<std::string>& args, int timeoutSeconds) {
  const fs::path run = folder / "run";
  support::WriteFileBytes(run / "script.txt", script);
  std::vector<std::string> arguments;
  std::istringstream launcherWords(launcher);
  // Without a launcher this adds nothing and the built program is the first word. With "prlimit
  // --fsize=5", prlimit becomes the program and the built program's path one of its arguments.
  for (std::string word; launcherWords >> word;) arguments.push_back(word);
  arguments.push_back(support::BuiltProgram().string());
  for (const char* word : {"--headless", "--script"}) arguments.push_back(word);
  arguments.push_back((run / "script.txt").string());
  arguments.insert(arguments.end(), args.begin(), args.end());
  const fs::path program = arguments.front();
  arguments.erase(arguments.begin());
  const support::ProgramRun ran =
      support::RunProgram(program, arguments, Drive(), timeoutSeconds, run / "stdout", run / "stderr");
  Outcome outcome;
  outcome.status = ran.exited ? ran.status : -1;
  outcome.timedOut = ran.timedOut;
  outcome.err = ran.err;
  return outcome;
}

DiskState FaultTest::Disk() const {
  DiskState state;
  support::AddDiskEntries(Drive(), folder, state);
  support::AddDiskEntries(Other(), folder, state);
  return state;
}

}  // namespace fault

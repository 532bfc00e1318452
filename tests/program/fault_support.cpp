/*
 * Runs the built program on a scratch disk and reports what it showed and what it changed. SetUp
 * lays out the drive folders and the screens folder; Look makes script lines that save the screen
 * there, and View and Row read those files back once Run has returned. Disk, taken before and
 * after a run, feeds Differences, whose empty result means that nothing changed.
 */
#include "fault_support.h"

#include <sstream>

#include "support/files.h"
#include "support/pictures.h"
#include "support/process.h"

namespace fault {

namespace {

void AddEntries(const fs::path& top, const fs::path& base, DiskState& state) {
  if (!fs::exists(top)) return;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(top)) {
    DiskEntry entry;
    entry.folder = item.is_directory();
    entry.perms = item.symlink_status().permissions();
    if (!entry.folder) entry.bytes = support::ReadFileBytes(item.path());
    // The key is relative to the scratch folder, not to the drive, as in c/MECH2/MEK/TBR00.MEK, so
    // equal names on the two drives stay apart.
    state[item.path().lexically_relative(base).generic_string()] = entry;
  }
}

}  // namespace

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

std::string FaultTest::Row(const std::string& name, int row) const {
  std::istringstream lines(View(name));
  std::string line;
  // Rows count from 1; a row below 1 or past the last line gives an empty string.
  for (int r = 1; r <= row && std::getline(lines, line); r++) {
    if (r == row) return line;
  }
  return {};
}

Outcome FaultTest::Run(const std::string& script, const std::vector<std::string>& args, int timeoutSeconds) {
  const fs::path run = folder / "run";
  support::WriteFileBytes(run / "script.txt", script);
  std::vector<std::string> arguments;
  // Split at blanks only, so a launcher word cannot contain one. With a launcher its first word
  // becomes the program to start and the built program one of its arguments; without one the built
  // program itself comes first.
  std::istringstream launcherWords(launcher);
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
  // A run without a normal exit gives -1, which no check for status 0 can mistake for success.
  outcome.status = ran.exited ? ran.status : -1;
  outcome.timedOut = ran.timedOut;
  outcome.err = ran.err;
  return outcome;
}

DiskState FaultTest::Disk() const {
  DiskState state;
  AddEntries(Drive(), folder, state);
  AddEntries(Other(), folder, state);
  return state;
}

std::string Differences(const DiskState& before, const DiskState& after) {
  std::string text;
  for (const auto& [name, entry] : before) {
    auto found = after.find(name);
    if (found == after.end()) {
      text += name + ": removed\n";
    } else if (!(found->second == entry)) {
      text += name + ": changed\n";
    }
  }
  // The first pass cannot see names that are only in the later state. A renamed file shows up as
  // one removed and one created.
  for (const auto& [name, entry] : after)
    if (before.count(name) == 0) text += name + ": created\n";
  return text;
}

}  // namespace fault

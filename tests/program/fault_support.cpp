#include "fault_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fault {

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

void AddEntries(const fs::path& top, const fs::path& base, DiskState& state) {
  if (!fs::exists(top)) return;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(top)) {
    DiskEntry entry;
    entry.folder = item.is_directory();
    entry.perms = item.symlink_status().permissions();
    if (!entry.folder) entry.bytes = ReadAll(item.path());
    state[item.path().lexically_relative(base).generic_string()] = entry;
  }
}

}  // namespace

std::string VariantBytes(int maxWeight, int speed, int jump, int heatSinks, int headArmor, size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x61 + i % 26);
  const std::pair<size_t, int> fields[] = {{0, maxWeight & 0xFF}, {1, (maxWeight >> 8) & 0xFF}, {4, speed},
                                           {8, jump},           {12, heatSinks},                {24, headArmor}};
  for (auto [offset, value] : fields)
    if (offset < bytes.size()) bytes[offset] = static_cast<char>(value);
  return bytes;
}

void FaultTest::SetUp() {
  static std::atomic<int> serial{0};
  std::string leaf = "tonnager-fault-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : leaf)
    if (c == '/') c = '_';
  folder = fs::temp_directory_path() / leaf;
  fs::remove_all(folder);
  fs::create_directories(Drive());
  fs::create_directories(Other());
  fs::create_directories(folder / "run" / "screens");
  fs::copy_file(fs::path(TONNAGER_BUILD_DIR) / "TONNAGER.GF", Drive() / "TONNAGER.GF");
}

void FaultTest::TearDown() {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

fs::path FaultTest::Write(const fs::path& relative, const std::string& bytes) {
  const fs::path file = folder / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string FaultTest::Look(const std::string& name) const {
  return "text " + (folder / "run" / "screens" / (name + ".txt")).string() + "\n";
}

std::string FaultTest::View(const std::string& name) const {
  return ReadAll(folder / "run" / "screens" / (name + ".txt"));
}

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
  std::ofstream(run / "script.txt", std::ios::binary) << script;
  std::string command = "cd " + Quoted(Drive().string()) + " && timeout -k 5 " + std::to_string(timeoutSeconds) +
                        " " + launcher + " " + Quoted(TONNAGER_BINARY) + " --headless --script " + Quoted((run / "script.txt").string());
  for (const std::string& a : args) command += " " + Quoted(a);
  command += " </dev/null >" + Quoted((run / "stdout").string()) + " 2>" + Quoted((run / "stderr").string());
  Outcome outcome;
  const int raw = std::system(command.c_str());
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.timedOut = outcome.status == 124 || outcome.status == 137;
  outcome.err = ReadAll(run / "stderr");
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
  for (const auto& [name, entry] : after)
    if (before.count(name) == 0) text += name + ": created\n";
  return text;
}

}  // namespace fault

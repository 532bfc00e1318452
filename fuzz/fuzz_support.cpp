/*
 * Gives the fuzz targets a folder on disk, a program put back to its start and a simulated user at
 * the keyboard. WorkFolder makes the folder on first use, and the clearing and the reset both go
 * through it. A failed write and a run with too many polls end in Fail, which aborts the process.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "editor/tonnager.h"
#include "pc/machine.h"

namespace fuzz {

namespace {

struct Folder {
  std::filesystem::path path;
  Folder() {
    path = std::filesystem::temp_directory_path() /
           ("tonnager-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    // Owner rights come back first, as a folder without them could not be emptied. Errors go to
    // ignored because a destructor must not throw.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::filesystem::path& WorkFolder() {
  static Folder folder;
  return folder.path;
}

void ClearWorkFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder()))
    std::filesystem::remove_all(entry.path());
}

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write the input file");
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  WriteBytes(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void ResetProgram() {
  pc::ResetMachine();
  pc::SetCurrentFolder(WorkFolder());
  ResetProgramState();
}

void AnswerEveryWait(const std::string& key, long maxPolls) {
  // Shared, so that copies of the hook count together. Polls of every kind count, not just those
  // for a key: with maxPolls at 100000, poll 100001 fails the run.
  auto polls = std::make_shared<long>(0);
  pc::SetPollHook([key, maxPolls, polls](pc::PollKind kind) {
    if (++*polls > maxPolls) Fail("the program kept polling: hung in a wait");
    if (kind == pc::PollKind::Key && pc::machine.keyboard.empty()) pc::PushKey(key);
  });
}

void StopAnswering() { pc::SetPollHook(nullptr); }

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: property violated: %s\n", what);
  std::fflush(stderr);
  // abort runs no static destructors, so the work folder stays on disk.
  std::abort();
}

}  // namespace fuzz

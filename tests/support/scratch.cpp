#include "support/scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace support {

namespace {

// The running test's name, as far as a file name may hold it.
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info == nullptr ? "outside-a-test" : info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// A test may take the write permission away from a folder to make a save
// fail; the folder must still go. Windows removes no read-only file.
void AllowRemoval(const fs::path& top) {
  std::error_code ignored;
  fs::permissions(top, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (fs::recursive_directory_iterator entry(top, ignored), end; !ignored && entry != end;
       entry.increment(ignored)) {
    if (entry->is_symlink(ignored)) continue;
    if (entry->is_directory(ignored)) {
      fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    } else {
      fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
  }
}

}  // namespace

ScratchFolder::ScratchFolder() {
  static std::atomic<int> serial{0};
  path_ = fs::temp_directory_path() /
          ("tonnager-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + TestName());
  // One left by an earlier run of a process with this id (wine gives its
  // processes the same few ids).
  AllowRemoval(path_);
  fs::remove_all(path_);
  fs::create_directories(path_);
}

void ScratchFolder::Empty() const {
  AllowRemoval(path_);
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, ignored)) fs::remove_all(entry.path(), ignored);
}

ScratchFolder::~ScratchFolder() {
  AllowRemoval(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace support

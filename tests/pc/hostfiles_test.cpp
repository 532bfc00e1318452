// A new file written whole and then named: names already taken, by a
// file, a link or a link that leads nowhere, are passed over and left as
// they are; when every name is taken nothing is written and nothing is
// left behind in the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "pc/hostfiles.h"
#include "support/files.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Every entry of folder, hidden ones too, with a file's bytes or a link's target.
std::map<std::string, std::string> Entries(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    entries[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                       : support::ReadFileBytes(entry.path());
  }
  return entries;
}

std::string Picture(int n) { return "picture-" + std::to_string(n) + ".png"; }

const std::string Bytes = "\x89PNG whole";

TEST(WriteNewFile, TakesTheFirstFreeNameAndLeavesTakenOnesAsTheyAre) {
  const support::ScratchFolder scratch;
  const fs::path folder = scratch / "pictures";
  fs::create_directories(folder);
  support::WriteFileBytes(scratch / "theirs.txt", "theirs");
  support::WriteFileBytes(folder / Picture(1), "mine");
#ifndef _WIN32  // wine makes no symbolic links
  fs::create_symlink(scratch / "theirs.txt", folder / Picture(2));
  fs::create_symlink(scratch / "nowhere", folder / Picture(3));
#else
  support::WriteFileBytes(folder / Picture(2), "mine too");
  support::WriteFileBytes(folder / Picture(3), "mine as well");
#endif
  std::map<std::string, std::string> expected = Entries(folder);

  fs::path placed;
  ASSERT_TRUE(pc::WriteNewFile(folder, Bytes.data(), Bytes.size(), Picture, 9, placed)) << pc::ErrnoReason(errno);
  EXPECT_EQ(placed, folder / Picture(4));
  expected[Picture(4)] = Bytes;
  EXPECT_EQ(Entries(folder), expected);
  EXPECT_EQ(support::ReadFileBytes(scratch / "theirs.txt"), "theirs");
  EXPECT_FALSE(fs::exists(scratch / "nowhere"));
}

TEST(WriteNewFile, EveryNameTakenWritesNothing) {
  const support::ScratchFolder scratch;
  for (int n = 1; n <= 3; ++n) support::WriteFileBytes(scratch / Picture(n), "mine " + std::to_string(n));
  const std::map<std::string, std::string> before = Entries(scratch.path());
  fs::path placed;
  EXPECT_FALSE(pc::WriteNewFile(scratch.path(), Bytes.data(), Bytes.size(), Picture, 3, placed));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Entries(scratch.path()), before);
}

}  // namespace

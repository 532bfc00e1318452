// A new file written whole and then named: names already taken, by a
// file, a link or a link that leads nowhere, are passed over and left as
// they are; when every name is taken nothing is written and nothing is
// left behind in the folder. A listed file opened later is refused when
// it is no longer the one listed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "hostio/hostfiles.h"
#include "support/files.h"
#include "support/scratch.h"
#include "support/system.h"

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

#ifndef _WIN32  // wine makes no symbolic links or FIFOs
namespace {

// A folder listed, then changed before its file is opened: the opening
// refuses whatever is no longer the file the listing saw.
TEST(OpenListedFile, RefusesWhatIsNoLongerTheFileListed) {
  struct Case {
    const char* what;
    const char* name;  // the entry opened
    std::function<void(const fs::path& folder)> change;
    const char* reason;  // "" for none: opened
  };
  const Case cases[] = {
      {"nothing changed", "TBR00.MEK", [](const fs::path&) {}, ""},
      {"a link followed inside", "LINK.MEK", [](const fs::path&) {}, ""},
      {"another file renamed over it", "TBR00.MEK",
       [](const fs::path& folder) {
         support::WriteFileBytes(folder / "new", "other");
         fs::rename(folder / "new", folder / "TBR00.MEK");
       },
       "was replaced by another file after the folder was listed"},
      {"a link to a file outside in its place", "TBR00.MEK",
       [](const fs::path& folder) {
         fs::remove(folder / "TBR00.MEK");
         fs::create_symlink("../outside.MEK", folder / "TBR00.MEK");
       },
       "was replaced by a link after the folder was listed"},
      {"a FIFO in its place", "TBR00.MEK",
       [](const fs::path& folder) {
         fs::remove(folder / "TBR00.MEK");
         support::MakeFifo(folder / "TBR00.MEK");
       },
       "was replaced after the folder was listed: it is a FIFO"},
      {"a link turned to a file outside", "LINK.MEK",
       [](const fs::path& folder) {
         fs::remove(folder / "LINK.MEK");
         fs::create_symlink("../outside.MEK", folder / "LINK.MEK");
       },
       "leads out of the folder since it was listed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const support::ScratchFolder scratch;
    const fs::path folder = scratch / "mek";
    support::WriteFileBytes(folder / "TBR00.MEK", "listed");
    support::WriteFileBytes(folder / "sub/NVA01.MEK", "linked");
    support::WriteFileBytes(scratch / "outside.MEK", "outside");
    fs::create_symlink("sub/NVA01.MEK", folder / "LINK.MEK");
    fs::path real;
    const int held = pc::OpenFolder(folder, real);
    ASSERT_GE(held, 0);
    std::vector<pc::ListedFile> listed;
    ASSERT_TRUE(pc::ListRegularFiles(held, real, [](const std::string&) { return true; }, listed));
    const auto file = std::find_if(listed.begin(), listed.end(), [&](const auto& f) { return f.name == c.name; });
    ASSERT_NE(file, listed.end());
    EXPECT_FALSE(file->leadsOutside);
    c.change(folder);
    pc::EntryStatus status;
    std::string reason;
    const int fd = pc::OpenListedFile(held, real, *file, true, status, reason);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(fd >= 0, *c.reason == '\0');
    if (fd >= 0) ::close(fd);
    pc::CloseFolder(held);
    EXPECT_EQ(support::ReadFileBytes(scratch / "outside.MEK"), "outside");
  }
}

}  // namespace
#endif

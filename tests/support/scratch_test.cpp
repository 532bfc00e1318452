// Scratch folders: one of its own for each, and gone afterwards whatever a
// test did to the permissions inside.
#include "support/scratch.h"

#include <gtest/gtest.h>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(ScratchFolder, IsFreshAndGoesEvenWhenItsFoldersWereLocked) {
  // Declared outside the block, so the path can still be checked after the folder's destructor has
  // run.
  fs::path kept;
  {
    const support::ScratchFolder first;
    const support::ScratchFolder second;
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(fs::is_empty(first.path()));
    support::WriteFileBytes(first / "A" / "B" / "FILE.MEK", "x");
    // On POSIX, entries of a folder without write permission cannot be deleted, so the destructor
    // has to give the permission back at both levels first.
    fs::permissions(first / "A" / "B", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(first / "A", fs::perms::owner_read | fs::perms::owner_exec);
    kept = first.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchFolder, EmptiedItStaysButHoldsNothing) {
  const support::ScratchFolder folder;
  support::WriteFileBytes(folder / "A" / "FILE.MEK", "x");
  // The lock makes Empty restore permissions as the destructor does, but the top folder itself
  // must remain.
  fs::permissions(folder / "A", fs::perms::owner_read | fs::perms::owner_exec);
  folder.Empty();
  EXPECT_TRUE(fs::is_directory(folder.path()));
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace

// The walk below C: for MECH2\MEK: where the game may sit, a folder named
// exactly MECH2, the bounds over a whole start, each C: walked once, the
// kernel's file systems passed over, and remembered answers taken without
// a walk while they hold.
#include <string>

#include "host/variantcache.h"
#include "host/variantsearch.h"
#include "host_support.h"

namespace {

namespace fs = std::filesystem;

using VariantSearchTest = HostTest;

// Where the game may sit below C:, as the editor's DOS path to its MEK
// folder; "" where it is not found.
TEST_F(VariantSearchTest, TheVariantFolderNearestCThatHoldsVariantFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "wine makes no symbolic links, which the walk must pass over";
#endif
  struct Case {
    std::vector<const char*> variantFiles;  // below C:
    const char* dosPath;
  };
  const Case cases[] = {
      {{"MECH2/MEK/TBR03.MEK"}, "C:\\MECH2\\MEK\\"},
      {{"games/Mech2/mek/tbr03.mek"}, "C:\\GAMES\\MECH2\\MEK\\"},
      {{"GAMES/SIM/MECH2/MEK/TBR03.MEK"}, "C:\\GAMES\\SIM\\MECH2\\MEK\\"},
      {{"GAMES/SIM/OLD/MECH2/MEK/TBR03.MEK"}, "C:\\GAMES\\SIM\\OLD\\MECH2\\MEK\\"},
      {{"A/B/C/D/MECH2/MEK/TBR03.MEK"}, ""},     // too deep
      {{"My Games/MECH2/MEK/TBR03.MEK"}, ""},    // no DOS name on the way
      {{"GAMES/MECH2/MEK/README.TXT"}, ""},      // no variant file
      {{"GAMES/MECH2/VARIANTS/TBR03.MEK"}, ""},  // not a MEK folder
      {{".hidden/MECH2/MEK/TBR03.MEK"}, ""},
      {{"AMECH2/MEK/TBR03.MEK"}, ""},  // only a folder named MECH2 is the game's
      // Side by side, the one whose name only ends in MECH2 comes first in
      // name order, and nearer.
      {{"AMECH2/MEK/TBR03.MEK", "MECH2/MEK/TBR03.MEK"}, "C:\\MECH2\\MEK\\"},
      {{"AMECH2/MEK/TBR03.MEK", "X/MECH2/MEK/TBR03.MEK"}, "C:\\X\\MECH2\\MEK\\"},
      {{"GAMES/MECH2X/MEK/TBR03.MEK", "GAMES/MECH2/MEK/TBR03.MEK"}, "C:\\GAMES\\MECH2\\MEK\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variantFiles.back());
    fs::remove_all(root / "c");
    for (const char* file : c.variantFiles) Write(fs::path("c") / file, "variant");
    const host::VariantFolder found = host::FindVariantFolder(root / "c");
    EXPECT_EQ(found.dosPath, c.dosPath);
    EXPECT_EQ(found.hostFolder.empty(), std::string(c.dosPath).empty()) << found.hostFolder;
    if (!found.hostFolder.empty()) {
      EXPECT_EQ(found.hostFolder, (root / "c" / c.variantFiles.back()).parent_path());
    }
  }

  // The nearest wins over a deeper one, then the first name; a link to the
  // game elsewhere is not walked.
  fs::remove_all(root / "c");
  Write("c/ZZZ/MECH2/MEK/TBR03.MEK", "variant");
  Write("c/BBB/MECH2/MEK/TBR03.MEK", "variant");
  Write("c/AAA/DEEP/MECH2/MEK/TBR03.MEK", "variant");
  EXPECT_EQ(host::FindVariantFolder(root / "c").dosPath, "C:\\BBB\\MECH2\\MEK\\");
  fs::remove_all(root / "c");
  Write("elsewhere/MECH2/MEK/TBR03.MEK", "variant");
  fs::create_directories(root / "c");
  fs::create_directory_symlink(root / "elsewhere", root / "c/LINKED");
  EXPECT_TRUE(host::FindVariantFolder(root / "c").hostFolder.empty());
}

// A C: of 40 folders with the game at the deepest place, last in name
// order, and a small one with the game at its top.
class BoundedSearchTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    for (const char* top : {"A", "B", "C", "D"})
      for (const char* middle : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) fs::create_directories(root / "big" / top / middle);
    Write("big/ZZ/ZZ/ZZ/MECH2/MEK/TBR03.MEK", "variant");
    Write("small/MECH2/MEK/MDG01.MEK", "variant");
  }
};

TEST_F(BoundedSearchTest, AStopByTheBoundsIsSaidAsSuchNeverAsAbsence) {
  struct Case {
    const char* what;
    host::SearchBounds bounds;
    host::SearchEnd big, small;
  };
  const Case cases[] = {
      {"the start's bounds", host::StartSearchBounds, host::SearchEnd::Found, host::SearchEnd::Found},
      {"20 names in all", {20, std::chrono::milliseconds(60000)}, host::SearchEnd::StoppedEarly,
       host::SearchEnd::StoppedEarly},
      {"no time at all", {host::StartSearchBounds.mostNames, std::chrono::milliseconds(0)},
       host::SearchEnd::StoppedEarly, host::SearchEnd::StoppedEarly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::VariantSearch search(c.bounds);
    const host::VariantLookup big = search.Find(root / "big");
    const host::VariantLookup small = search.Find(root / "small");  // the bounds are the whole start's
    EXPECT_EQ(big.end, c.big);
    EXPECT_EQ(small.end, c.small);
    EXPECT_EQ(search.StoppedEarly(), c.big == host::SearchEnd::StoppedEarly);
    if (c.big == host::SearchEnd::Found) {
      EXPECT_EQ(big.variants.dosPath, "C:\\ZZ\\ZZ\\ZZ\\MECH2\\MEK\\");
      continue;
    }
    const std::string note = host::LookupNote(big, search);
    EXPECT_NE(note.find(search.StopNote()), std::string::npos) << note;
    EXPECT_NE(note.find("the game may be there"), std::string::npos) << note;
    EXPECT_EQ(note.find("holds no"), std::string::npos) << note;
    EXPECT_NE(search.StopNote().find("after reading " + std::to_string(search.NamesRead()) + " names in "),
              std::string::npos)
        << search.StopNote();
  }
}

TEST_F(BoundedSearchTest, EachDistinctCIsWalkedOnceAndTheKernelsFileSystemsNotAtAll) {
  host::VariantSearch search;
  EXPECT_EQ(search.Find(root / "big").end, host::SearchEnd::Found);
  const size_t once = search.NamesRead();
  EXPECT_GT(once, 40u);
  for (const fs::path& again : {root / "big", root / "big/", root / "big/A/..", root / "./big"})
    EXPECT_EQ(search.Find(again).variants.dosPath, "C:\\ZZ\\ZZ\\ZZ\\MECH2\\MEK\\") << again;
  EXPECT_EQ(search.NamesRead(), once);
#ifdef __linux__
  for (const char* kernel : {"/proc", "/sys"}) {
    const host::VariantLookup lookup = search.Find(kernel);
    EXPECT_EQ(lookup.end, host::SearchEnd::PseudoFileSystem) << kernel;
    EXPECT_NE(host::LookupNote(lookup, search).find("file system, not searched"), std::string::npos);
  }
  EXPECT_EQ(search.NamesRead(), once);
#endif
}

// A remembered answer is taken with no walk while its folder still holds
// variant files; C:\MECH2\MEK\ appearing beside it is nearer and wins.
TEST_F(BoundedSearchTest, ARememberedFolderIsTakenWithoutAWalkWhileItHolds) {
  const fs::path file = root / "cache/variant-folders";
  {
    host::VariantCache cache(file);
    host::VariantSearch search(host::StartSearchBounds, &cache);
    EXPECT_FALSE(search.Find(root / "big", "line 2 of dosbox.conf").remembered);
    ASSERT_TRUE(cache.Save());
  }
  const auto lookUp = [&] {
    host::VariantCache cache(file);
    host::VariantSearch search(host::StartSearchBounds, &cache);
    const host::VariantLookup lookup = search.Find(root / "big");
    cache.Save();
    return std::make_pair(lookup, search.NamesRead());
  };
  auto [remembered, names] = lookUp();
  EXPECT_TRUE(remembered.remembered);
  EXPECT_EQ(remembered.variants.dosPath, "C:\\ZZ\\ZZ\\ZZ\\MECH2\\MEK\\");
  EXPECT_EQ(remembered.variants.hostFolder, root / "big/ZZ/ZZ/ZZ/MECH2/MEK");
  EXPECT_EQ(names, 0u);

  Write("big/MECH2/MEK/NVA01.MEK", "variant");
  EXPECT_EQ(lookUp().first.variants.dosPath, "C:\\MECH2\\MEK\\");
  fs::remove_all(root / "big/MECH2");
  fs::remove(root / "big/ZZ/ZZ/ZZ/MECH2/MEK/TBR03.MEK");
  std::tie(remembered, names) = lookUp();
  EXPECT_FALSE(remembered.remembered);
  EXPECT_EQ(remembered.end, host::SearchEnd::NotThere);
  EXPECT_GT(names, 40u);

#ifndef _WIN32
  // A folder on the way swapped for a link to a copy no longer holds.
  Write("big/ZZ/ZZ/ZZ/MECH2/MEK/TBR03.MEK", "variant");
  EXPECT_EQ(lookUp().first.variants.dosPath, "C:\\ZZ\\ZZ\\ZZ\\MECH2\\MEK\\");
  EXPECT_TRUE(lookUp().first.remembered);
  fs::rename(root / "big/ZZ/ZZ", root / "moved");
  fs::create_directory_symlink(root / "moved", root / "big/ZZ/ZZ");
  EXPECT_FALSE(host::StillHolds(root / "big", {root / "big/ZZ/ZZ/ZZ/MECH2/MEK", "C:\\ZZ\\ZZ\\ZZ\\MECH2\\MEK\\"}));
  EXPECT_EQ(lookUp().first.end, host::SearchEnd::NotThere);
#endif
}

}  // namespace

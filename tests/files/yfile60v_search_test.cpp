// Directory search: one name per call through the DOS find services, ""
// once nothing (more) matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/yfile60v.h"
#include "files_support.h"

using namespace files_test;

namespace {

class DirectorySearch : public FilesTest {
 protected:
  // FindFirstFile, then FindNextFile until "" (and three times more).
  std::vector<std::string> Listing(const std::string& mask) {
    std::vector<std::string> names;
    for (std::string name = FindFirstFile(mask); !name.empty(); name = FindNextFile()) names.push_back(name);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FindNextFile(), "") << "after the end";
    return names;
  }
};

TEST_F(DirectorySearch, NothingMatchingGivesEmptyFromTheFirstCall) {
  Write("NOTES.TXT", "x");
  EXPECT_EQ(FindFirstFile("*.MEK"), "");
  EXPECT_EQ(FindNextFile(), "");
}

TEST_F(DirectorySearch, AMissingDirectoryOrDriveGivesEmpty) {
  Write("SUB/ONE.MEK", "x");
  EXPECT_EQ(FindFirstFile("NOWHERE\\*.MEK"), "");
  EXPECT_EQ(FindFirstFile("Q:\\*.MEK"), "");
  EXPECT_EQ(FindNextFile(), "");
}

// Full eight-plus-three names show that every byte of the name field is
// read, from its first character to the terminator.
TEST_F(DirectorySearch, TwoMatchesThenEmptyForEver) {
  Write("ALPHABET.MEK", "a");
  Write("BRAVOONE.MEK", "b");
  Write("OTHER.TXT", "c");
  EXPECT_EQ(Listing("*.MEK"), (std::vector<std::string>{"ALPHABET.MEK", "BRAVOONE.MEK"}));
}

TEST_F(DirectorySearch, ShortNamesDoNotKeepTheTailOfALongerOne) {
  Write("LONGNAME.MEK", "a");
  Write("M.MEK", "b");
  EXPECT_EQ(Listing("*.MEK"), (std::vector<std::string>{"LONGNAME.MEK", "M.MEK"}));
}

TEST_F(DirectorySearch, HiddenFilesAndFoldersAreSkipped) {
  Write(".HIDDEN.MEK", "h");
  std::filesystem::create_directories(root / "FOLDER.MEK");
  Write("SEEN.MEK", "s");
  EXPECT_EQ(Listing("*.MEK"), (std::vector<std::string>{"SEEN.MEK"}));
}

TEST_F(DirectorySearch, AMaskWithADirectorySearchesThere) {
  Write("HERE.MEK", "h");
  Write("MEK/THERE.MEK", "t");
  EXPECT_EQ(Listing("MEK\\*.MEK"), (std::vector<std::string>{"THERE.MEK"}));
  EXPECT_EQ(Listing("C:\\MEK\\*.MEK"), (std::vector<std::string>{"THERE.MEK"}));
}

TEST_F(DirectorySearch, APlainNameTellsWhetherTheFileExists) {
  Write("tonnager.ini", "C:\\MEK\\\r\n");
  EXPECT_EQ(FindFirstFile("TONNAGER.INI"), "TONNAGER.INI");
  EXPECT_EQ(FindFirstFile("tonnager.ini"), "TONNAGER.INI") << "as DOS spells it";
  EXPECT_EQ(FindFirstFile("TONNAGER.GF"), "");
}

// A new search forgets the old one.
TEST_F(DirectorySearch, FindFirstStartsAgain) {
  Write("A.MEK", "a");
  Write("B.MEK", "b");
  EXPECT_EQ(FindFirstFile("*.MEK"), "A.MEK");
  EXPECT_EQ(FindFirstFile("*.MEK"), "A.MEK");
  EXPECT_EQ(FindNextFile(), "B.MEK");
}

}  // namespace

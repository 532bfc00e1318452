// The program's own files from host folders: a name without drive or
// folder that the current folder lacks is found, opened and listed from the
// first program-file folder that holds it, as FindFirstFile and the start-up
// reads ask for it.
#include "dos_fixture.h"
#include "files/yfile60v.h"

namespace {

class ProgramFilesTest : public DosTest {
 protected:
  // The first line of the file the program would read under dosName, or
  // "(fails)" when the open or the read fails.
  std::string FirstLine(const std::string& dosName) {
    handlerCalls = 0;
    Arm(CountingHandler);
    OpenFile(dosName, 1, FileMode::LineRead);
    std::string line = ReadLine(1);
    CloseFile(1);
    Disarm();
    return handlerCalls > 0 ? "(fails)" : line;
  }
};

TEST_F(ProgramFilesTest, CurrentFolderFirstThenEachFolderInTurn) {
  struct Case {
    const char* name;
    std::vector<const char*> holders;  // folders under root holding the file, as host names
    const char* found;                 // what FindFirstFile gives
    const char* firstLine;
  };
  const Case cases[] = {
      {"in the current folder", {"start/TONNAGER.INI", "b/TONNAGER.INI"}, "TONNAGER.INI", "start"},
      {"in the current folder, other case", {"start/tonnager.ini", "a/TONNAGER.INI"}, "TONNAGER.INI", "start"},
      {"only in the second folder", {"b/TONNAGER.INI"}, "TONNAGER.INI", "b"},
      {"first folder wins", {"a/TONNAGER.INI", "b/TONNAGER.INI"}, "TONNAGER.INI", "a"},
      {"other case in a folder", {"b/Tonnager.Ini"}, "TONNAGER.INI", "b"},
      {"nowhere", {}, "", "(fails)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root);
    for (const char* holder : c.holders) Write(holder, std::filesystem::path(holder).parent_path().string() + "\r\n");
    std::filesystem::create_directories(root / "start");
    pc::SetCurrentFolder(root / "start");
    pc::SetProgramFileFolders({{"tonnager.ini", {root / "a", root / "b"}}});
    EXPECT_EQ(FindFirstFile("TONNAGER.INI"), c.found);
    EXPECT_EQ(FirstLine("TONNAGER.INI"), c.firstLine);
  }
}

TEST_F(ProgramFilesTest, OnlyPlainNamesOfProgramFilesComeFromElsewhere) {
  Write("data/TONNAGER.GF", "picture\n");
  Write("data/OTHER.TXT", "other\n");
  std::filesystem::create_directories(root / "start");
  pc::SetCurrentFolder(root / "start");
  pc::SetProgramFileFolders({{"TONNAGER.GF", {root / "data"}}});
  for (const char* name : {"C:TONNAGER.GF", "C:\\TONNAGER.GF", ".\\TONNAGER.GF", "OTHER.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FindFirstFile(name), "");
    EXPECT_EQ(FirstLine(name), "(fails)");
  }
  EXPECT_EQ(FindFirstFile("*.GF"), "") << "a listing of the current folder stays the folder's own";
  EXPECT_EQ(FirstLine("tonnager.gf"), "picture");
}

}  // namespace

// A variant file named on the command line (a .MEK dropped on the program,
// "Open with"): the editor starts in its folder, on a drive, with it
// loaded as Load would load it; anything else is refused before the start.
#include <string>
#include <vector>

#include "pc/machine.h"
#include "program_support.h"

namespace fault {
namespace {

class GivenVariantFile : public FaultTest {
 protected:
  // Past the about screen, the screen; a step up and a save; then the
  // folder Load offers and the names its picker lists.
  std::string EditScript() const {
    return "key Space\n" + Look("loaded") + "key Right\nkey S\nkey O\nkey L\n" + Look("path") + "key Y\n" +
           Look("list") + "key Esc\nkey Esc\nkey Q\nkey Y\nkey Space\n";
  }
};

TEST_F(GivenVariantFile, TheEditorStartsInItsFolderWithItLoadedAndSavesIntoIt) {
  const struct {
    const char* what;
    const char* file;  // below the test's folder
    const char* ini;   // TONNAGER.INI in C:, "" for none
    std::vector<std::string> drives;
    const char* offered;  // the folder Load offers
    const char* said;     // on standard error
    const char* type;
  } cases[] = {
      {"inside C:, named from the start folder", "c/MECH2/MEK/TBR02.MEK", "", {}, " -> C:\\MECH2\\MEK\\ ",
       "the editor starts with C:\\MECH2\\MEK\\TBR02.MEK loaded", "TIMBER WOLF"},
      {"inside a mapped drive", "other/GAME/mdg03.mek", "", {"D=other"}, " -> D:\\GAME\\ ",
       "the editor starts with D:\\GAME\\MDG03.MEK loaded", "MAD DOG"},
      {"in a folder DOS cannot name, on the first free letter, over TONNAGER.INI", "other/my games/nva01.MEK",
       "C:\\ELSEWHERE\\\r\n", {"D=c"}, " -> E:\\ ", "the editor starts with E:\\NVA01.MEK loaded (drive E: is ",
       "NOVA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.Empty();
    SetUp();
    const fs::path file = Write(c.file, VariantBytes(75, 5, 3, 12, 9));
    if (*c.ini != '\0') Write("c/TONNAGER.INI", c.ini);
    std::vector<std::string> args;
    for (const std::string& drive : c.drives) {
      args.push_back("--drive");
      args.push_back(drive.substr(0, 2) + (folder / drive.substr(2)).string());
    }
    args.push_back(std::string(c.file).rfind("c/", 0) == 0 ? std::string(c.file).substr(2) : file.string());
    const Outcome o = Run(EditScript(), args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    EXPECT_NE(View("loaded").find(c.type), std::string::npos) << View("loaded");
    EXPECT_NE(View("loaded").find("75"), std::string::npos) << View("loaded");
    EXPECT_EQ(support::ReadFileBytes(file), VariantBytes(76, 5, 3, 12, 9)) << "the save went elsewhere";
    EXPECT_NE(View("path").find(c.offered), std::string::npos) << View("path");
    EXPECT_NE(View("list").find(pc::DosSpelling(file.filename().string())), std::string::npos) << View("list");
  }
}

TEST_F(GivenVariantFile, AnythingButALoadableVariantFileIsRefusedBeforeTheStart) {
  Write("c/MECH2/MEK/TBR02.MEK", VariantBytes(75, 5, 3, 12, 9));
  Write("c/MECH2/MEK/SHORT.MEK", VariantBytes(75, 5, 3, 12, 9).substr(0, 24));
  Write("c/MECH2/MEK/NOTES.TXT", VariantBytes(75, 5, 3, 12, 9));
  Write("c/MECH2/MEK/Timber Wolf.mek", VariantBytes(75, 5, 3, 12, 9));
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"MECH2/MEK/TBR09.MEK"}, "no such file 'MECH2/MEK/TBR09.MEK'"},
      {{"MECH2/MEK"}, "'MECH2/MEK' is a folder"},
      {{"MECH2/MEK/NOTES.TXT"}, "its name does not end in .MEK"},
      {{"MECH2/MEK/Timber Wolf.mek"}, "has no DOS name"},
      {{"MECH2/MEK/SHORT.MEK"}, "is too short to be a variant file"},
      {{"MECH2/MEK/TBR02.MEK", "MECH2/MEK/TBR02.MEK"}, "one variant file at a time"},
  };
  const DiskState before = Disk();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const Outcome o = Run("key Space\n" + Look("started"), c.args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(folder / "run" / "screens" / "started.txt")) << "the editor started";
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

}  // namespace
}  // namespace fault

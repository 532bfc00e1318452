// Links in a drive's folder: followed while they stay inside the drive,
// refused (a failing open, a name the search does not list) once they
// would lead out of it, whichever way they point.
#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "support/system.h"

namespace {

namespace fs = std::filesystem;

class DosLinkTest : public DosTest {
 protected:
  void SetUp() override {
    if (!support::MakesLinks()) GTEST_SKIP() << support::NoLinks;
    DosTest::SetUp();
    Write("c/MECH2/MEK/TBR00.MEK", "inside");
    Write("d/GAMES/NVA01.MEK", "on d");
    victim = Write("outside/VICTIM.MEK", "victim");
    pc::SetCurrentFolder(root / "c");
    pc::MapDrive('D', root / "d");
  }

  void Link(const fs::path& relative, const fs::path& target) {
    fs::create_directories((root / relative).parent_path());
    fs::create_symlink(target, root / relative);
  }

  // The bytes OpenFile gives for the name, or "" with the handler called.
  std::string Opened(const std::string& dosName, FileMode mode) {
    handlerCalls = 0;
    Arm(CountingHandler);
    OpenFile(dosName, 1, mode);
    if (handlerCalls > 0) {
      Disarm();
      return {};
    }
    std::string bytes = ReadLine(1);
    if (mode == FileMode::ByteAccess) {
      SeekFile(1, 1);
      WriteBytes(1, "W");
    }
    CloseFile(1);
    Disarm();
    return bytes;
  }

  fs::path victim;
};

TEST_F(DosLinkTest, LinksLeadingOutOfTheDriveNeitherOpenNorWrite) {
  Link("c/LINKS/FRM00.MEK", "../../outside/VICTIM.MEK");
  Link("c/LINKS/ABS00.MEK", victim);
  Link("c/OUT", "../outside");
  Link("c/LINKS/UPUP", "../..");
  Link("d/ROOT", "/");
  Link("c/LOOP", "LOOP");
  Link("c/LINKS/HOP.MEK", "FRM00.MEK");  // inside, to a link that leads out
  const std::string outsideFromRoot = fs::relative(victim, "/").string();
  std::string throughRoot = "D:\\ROOT";
  for (const fs::path& part : fs::path(outsideFromRoot)) throughRoot += "\\" + part.string();
  for (const std::string& name :
       {std::string("C:\\LINKS\\FRM00.MEK"), std::string("C:\\LINKS\\ABS00.MEK"), std::string("C:\\OUT\\VICTIM.MEK"),
        std::string("LINKS\\UPUP\\OUTSIDE\\VICTIM.MEK"), throughRoot, std::string("C:\\LOOP"),
        std::string("C:\\LINKS\\HOP.MEK")}) {
    for (FileMode mode : {FileMode::ByteAccessReadOnly, FileMode::ByteAccess, FileMode::LineRead}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Opened(name, mode), "");
      EXPECT_EQ(handlerCalls, 1);
      EXPECT_EQ(LastFileError(), 2) << "a refused name is a file not found";
    }
  }
  EXPECT_EQ(Read("outside/VICTIM.MEK"), "victim");
}

TEST_F(DosLinkTest, LinksThatStayInsideAreFollowed) {
  Link("c/LINKS/IN.MEK", "../MECH2/MEK/TBR00.MEK");
  Link("c/LINKS/ABSIN.MEK", fs::canonical(root / "c") / "MECH2/MEK/TBR00.MEK");
  Link("c/MEKLINK", "MECH2/MEK");
  Link("c/LINKS/UP", "..");
  Link("d/CHAIN1", "CHAIN2");
  Link("d/CHAIN2", "GAMES/NVA01.MEK");
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"C:\\LINKS\\IN.MEK", "inside"},      {"C:\\LINKS\\ABSIN.MEK", "inside"},
      {"C:\\MEKLINK\\TBR00.MEK", "inside"}, {"links\\up\\mech2\\mek\\tbr00.mek", "inside"},
      {"D:\\CHAIN1", "on d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Opened(c.name, FileMode::ByteAccessReadOnly), c.bytes);
    EXPECT_EQ(handlerCalls, 0);
  }
  EXPECT_EQ(Listing("C:\\MEKLINK\\*.MEK"), std::vector<std::string>{"TBR00.MEK"});
}

TEST_F(DosLinkTest, ADriveMappedThroughALinkIsItsRealFolder) {
  Link("dlink", "d");
  pc::MapDrive('E', root / "dlink");
  Link("d/GAMES/BACK.MEK", "../../d/GAMES/NVA01.MEK");  // out through the real folder's name
  EXPECT_EQ(Opened("E:\\GAMES\\NVA01.MEK", FileMode::ByteAccessReadOnly), "on d");
  EXPECT_EQ(Opened("E:\\GAMES\\BACK.MEK", FileMode::ByteAccessReadOnly), "");
  EXPECT_EQ(Listing("E:\\GAMES\\*.MEK"), std::vector<std::string>{"NVA01.MEK"});
}

TEST_F(DosLinkTest, TheSearchListsNoLinkThatLeadsOutOrNowhere) {
  Link("c/MECH2/MEK/FRM00.MEK", victim);
  Link("c/MECH2/MEK/GONE0.MEK", "NOSUCH.MEK");
  Link("c/MECH2/MEK/KTF01.MEK", "TBR00.MEK");
  Link("c/OUT", "../outside");
  EXPECT_EQ(Listing("C:\\MECH2\\MEK\\*.MEK"), (std::vector<std::string>{"KTF01.MEK", "TBR00.MEK"}));
  EXPECT_EQ(Listing("C:\\OUT\\*.*"), std::vector<std::string>{});
  EXPECT_EQ(Listing("OUT\\VICTIM.MEK"), std::vector<std::string>{});
}

TEST_F(DosLinkTest, OfNamesDifferingInCaseTheListedOneOpens) {
  // TBR03.MEK is a folder and TBR04.MEK a dangling link; the files beside
  // them in lower case are what the listing shows and what opens.
  fs::create_directories(root / "c/MECH2/MEK/TBR03.MEK");
  Write("c/MECH2/MEK/tbr03.mek", "file 03");
  Link("c/MECH2/MEK/TBR04.MEK", "NOSUCH");
  Write("c/MECH2/MEK/tbr04.mek", "file 04");
  Write("c/MECH2/MEK/Tbr05.mek", "second");
  Write("c/MECH2/MEK/TBR05.MEK", "exact");
  EXPECT_EQ(Listing("C:\\MECH2\\MEK\\TBR0?.MEK"), (std::vector<std::string>{"TBR00.MEK", "TBR03.MEK", "TBR04.MEK", "TBR05.MEK"}));
  EXPECT_EQ(Opened("C:\\MECH2\\MEK\\TBR03.MEK", FileMode::ByteAccessReadOnly), "file 03");
  EXPECT_EQ(Opened("C:\\MECH2\\MEK\\TBR04.MEK", FileMode::ByteAccessReadOnly), "file 04");
  EXPECT_EQ(Opened("C:\\MECH2\\MEK\\TBR05.MEK", FileMode::ByteAccessReadOnly), "exact");
}

TEST_F(DosLinkTest, ARefusedOpenOutsideATrapNamesTheReason) {
  Link("c/LINKS/FRM00.MEK", victim);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(OpenFile("C:\\LINKS\\FRM00.MEK", 1, FileMode::ByteAccess), ProgramEnd);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonnager: cannot open C:\\LINKS\\FRM00.MEK: the name leads outside its drive\n");
}

}  // namespace

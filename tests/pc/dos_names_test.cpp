// DOS names to host paths: drives, case, "." and "..", invalid names.
#include "dos_fixture.h"

namespace {

// Checks how pc::MapDosPath turns DOS names into host paths, and that OpenFile and Listing follow
// the same mapping. SetUp lays out files in mixed case under root and maps D: to a folder inside
// root, so a name that climbed out of D: would land among root's files and be noticed. Tests then
// add files or remap C: on top of that.
class DosNamesTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    Write("mech2/mek/tbr03.mek", "x");
    Write("Data/Sub/File.Txt", "y");
    Write("tonnager.ini", "z");
    dDrive = root / "ddrive";
    Write("ddrive/games/Mek/A.MEK", "d");
    pc::MapDrive('d', dDrive);
  }
  std::filesystem::path dDrive;
};

TEST_F(DosNamesTest, MapsComponentsWithoutRegardToCase) {
  struct Case {
    const char* dosName;
    std::filesystem::path expected;  // empty: maps to nothing
  };
  // A part that exists takes the host's spelling: of mech2/NEW/FILE.MEK only the first does. ".."
  // at the top of a drive stays there, so D:\GAMES\..\..\..\MECH2 ends at ddrive/MECH2, not at
  // root's mech2. An unmapped drive, a forward slash, a digit as drive or a colon inside a part
  // maps to nothing.
  const Case cases[] = {
      {"C:\\MECH2\\MEK\\TBR03.MEK", root / "mech2/mek/tbr03.mek"},
      {"c:\\mech2\\MEK\\Tbr03.mek", root / "mech2/mek/tbr03.mek"},
      {"TONNAGER.INI", root / "tonnager.ini"},
      {"\\DATA\\SUB\\FILE.TXT", root / "Data/Sub/File.Txt"},
      {"data\\sub\\", root / "Data/Sub"},
      {"C:", root},
      {"C:DATA", root / "Data"},
      {"D:\\GAMES\\MEK\\A.MEK", dDrive / "games/Mek/A.MEK"},
      {"d:games\\mek\\a.mek", dDrive / "games/Mek/A.MEK"},
      {"C:\\MECH2\\NEW\\FILE.MEK", root / "mech2/NEW/FILE.MEK"},  // missing parts kept as written
      {"C:\\.\\MECH2\\.\\MEK\\..\\MEK\\TBR03.MEK", root / "mech2/mek/tbr03.mek"},
      {"C:\\..\\..\\TONNAGER.INI", root / "tonnager.ini"},
      {"D:\\GAMES\\..\\..\\..\\MECH2", dDrive / "MECH2"},
      {"..\\..\\tonnager.ini", root / "tonnager.ini"},
      {"E:\\ANYTHING", {}},
      {"MECH2/MEK", {}},
      {"1:\\X", {}},
      {"C:\\A:B", {}},
  };
  for (const Case& c : cases) {
    std::filesystem::path host;
    bool mapped = pc::MapDosPath(c.dosName, host);
    EXPECT_EQ(mapped, !c.expected.empty()) << c.dosName;
    if (mapped && !c.expected.empty()) {
      EXPECT_EQ(host.lexically_normal(), c.expected.lexically_normal()) << c.dosName;
    }
  }
}

TEST_F(DosNamesTest, ZeroByteInANameMatchesNothing) {
  std::filesystem::path host;
  // The length 13 keeps the zero byte in the string; a name cut off at it would find tonnager.ini.
  EXPECT_FALSE(pc::MapDosPath(std::string("TONNAGER.INI\0", 13), host));
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile(std::string("TONNAGER.INI\0", 13), 1, FileMode::LineRead);
  EXPECT_EQ(handlerCalls, 1);
}

// With C: mapped elsewhere, every name without a drive is on C: too; only
// the program's own files, named alone, stay in the start folder.
TEST_F(DosNamesTest, AMappedDriveCTakesEveryNameWithoutADrive) {
  pc::MapDrive('C', dDrive);
  Write("ddrive/TONNAGER.GF", "not these");
  // MECH2 exists only under root, so that name stays as written below ddrive. A bare tonnager.gf
  // goes to the start folder although ddrive holds a TONNAGER.GF; C: or a leading backslash sends
  // such a name to the mapped drive.
  const std::pair<const char*, std::filesystem::path> cases[] = {
      {"C:\\GAMES\\MEK\\A.MEK", dDrive / "games/Mek/A.MEK"},
      {"GAMES\\MEK\\A.MEK", dDrive / "games/Mek/A.MEK"},
      {"\\GAMES", dDrive / "games"},
      {"MECH2\\MEK\\TBR03.MEK", dDrive / "MECH2/MEK/TBR03.MEK"},
      {"TONNAGER.INI", root / "tonnager.ini"},
      {"tonnager.gf", root / "tonnager.gf"},
      {"C:\\TONNAGER.GF", dDrive / "TONNAGER.GF"},
      {"\\TONNAGER.INI", dDrive / "TONNAGER.INI"},
  };
  for (const auto& [dosName, expected] : cases) {
    std::filesystem::path host;
    ASSERT_TRUE(pc::MapDosPath(dosName, host)) << dosName;
    EXPECT_EQ(host, expected) << dosName;
  }
  // The pattern searches the mapped drive, while the bare TONNAGER.INI is found in the start
  // folder and listed in upper case.
  EXPECT_EQ(Listing("*.*"), std::vector<std::string>{"TONNAGER.GF"});
  EXPECT_EQ(Listing("TONNAGER.INI"), std::vector<std::string>{"TONNAGER.INI"});
}

TEST_F(DosNamesTest, FilesOpenThroughTheirDrives) {
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("d:\\games\\MEK\\a.mek", 1, FileMode::ByteAccessReadOnly);
  EXPECT_EQ(ReadBytes(1, 1), "d");
  CloseFile(1);
  EXPECT_EQ(handlerCalls, 0);

  ::testing::internal::CaptureStderr();
  // With no handler armed, the failed open throws ProgramEnd instead of counting a call.
  Disarm();
  EXPECT_THROW(OpenFile("E:\\GAMES\\A.MEK", 1, FileMode::LineRead), ProgramEnd);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tonnager: cannot open E:\\GAMES\\A.MEK: no such drive\n");
}

TEST_F(DosNamesTest, AnExactSpellingWinsOverOtherCases) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows folder holds no two names that differ only in case";
#endif
  Write("mech2/mek/TBR03.MEK", "upper");
  std::filesystem::path host;
  // SetUp already wrote tbr03.mek, so both spellings exist and each name must find its own.
  ASSERT_TRUE(pc::MapDosPath("C:\\MECH2\\MEK\\TBR03.MEK", host));
  EXPECT_EQ(host, root / "mech2/mek/TBR03.MEK");
  ASSERT_TRUE(pc::MapDosPath("C:\\MECH2\\MEK\\tbr03.mek", host));
  EXPECT_EQ(host, root / "mech2/mek/tbr03.mek");
}

}  // namespace

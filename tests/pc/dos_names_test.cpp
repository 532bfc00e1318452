// DOS names to host paths: drives, case, "." and "..", invalid names.
#include <cstring>

#include "dos_fixture.h"

namespace {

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
  Disarm();
  EXPECT_THROW(OpenFile("E:\\GAMES\\A.MEK", 1, FileMode::LineRead), ProgramEnd);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tonnager: cannot open E:\\GAMES\\A.MEK: no such drive\n");
}

TEST_F(DosNamesTest, AnExactSpellingWinsOverOtherCases) {
  if (!KeepsCasesApart()) GTEST_SKIP() << "this file system takes names differing in case for one";
  Write("mech2/mek/TBR03.MEK", "upper");
  std::filesystem::path host;
  ASSERT_TRUE(pc::MapDosPath("C:\\MECH2\\MEK\\TBR03.MEK", host));
  EXPECT_EQ(host, root / "mech2/mek/TBR03.MEK");
  ASSERT_TRUE(pc::MapDosPath("C:\\MECH2\\MEK\\tbr03.mek", host));
  EXPECT_EQ(host, root / "mech2/mek/tbr03.mek");
}

// A trailing dot or blank belongs to a DOS name here as it does to a host
// name: it never drops off to reach the file without it, on any host.
TEST_F(DosNamesTest, TrailingDotsAndBlanksNameNoOtherFile) {
  std::vector<std::pair<const char*, const char*>> cases = {
      {"MECH2\\MEK\\TBR03.MEK", "x"},    {"MECH2\\MEK\\TBR03.MEK.", ""}, {"MECH2\\MEK\\TBR03.MEK ", ""},
      {"MECH2\\MEK\\TBR03.MEK. .", ""}, {"MECH2\\MEK.\\TBR03.MEK", ""}, {"MECH2 \\MEK\\TBR03.MEK", ""},
  };
  if (KeepsTrailingDots()) {  // a host name with a trailing dot opens by that name alone
    Write("mech2/mek/odd.", "dot");
    cases.insert(cases.end(), {{"MECH2\\MEK\\ODD.", "dot"}, {"MECH2\\MEK\\odd", ""}});
  }
  for (const auto& [dosName, bytes] : cases) {
    SCOPED_TRACE(dosName);
    handlerCalls = 0;
    Arm(CountingHandler);
    OpenFile(dosName, 1, FileMode::ByteAccessReadOnly);
    EXPECT_EQ(handlerCalls, *bytes == 0 ? 1 : 0);
    if (handlerCalls == 0) {
      EXPECT_EQ(ReadBytes(static_cast<int16_t>(std::strlen(bytes)), 1), bytes);
    }
    CloseFile(1);
    Disarm();
  }
  EXPECT_EQ(Listing("MECH2\\MEK\\*.*"), std::vector<std::string>{"TBR03.MEK"});
  std::filesystem::remove(Exactly(root / "mech2/mek/odd."));
}

}  // namespace

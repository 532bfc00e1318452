// Paths typed in the path dialog that lead nowhere: an unmapped drive, a
// missing folder, a missing folder on a mapped drive. The picker shows its
// no-files window with the path, the editor comes back with the variant it
// had, and nothing on disk changes.
#include <string>

#include "program_support.h"

namespace fault {
namespace {

class FaultPath : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    Write("c/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
  }
};

constexpr const char* LoadFirstVariant = "key Space\nkey L\nkey Y\nkey Enter\nkey Y\n";
constexpr const char* QuitAtOnce = "key Q\nkey Y\nkey Space\n";

TEST_F(FaultPath, APathThatLeadsNowhereShowsTheNoFilesWindowAndChangesNothing) {
  const struct {
    const char* what;
    const char* typed;
    const char* path;
  } cases[] = {
      {"an unmapped drive", "Q:", "Q:\\"},
      {"a missing folder", "C:\\NOSUCH", "C:\\NOSUCH\\"},
      {"a missing folder on a mapped drive", "d:\\gone\\deeper", "D:\\GONE\\DEEPER\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const DiskState before = Disk();
    const Outcome o = Run(std::string(LoadFirstVariant) + "key L\nkey N\ntype " + c.typed + "\nkey Enter\n" +
                              Look("confirm") + "key Y\n" + Look("error") + "key Space\n" + Look("editor") +
                              QuitAtOnce,
                          {"--drive", "D=" + Other().string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_NE(Row("confirm", 31).find(std::string(" -> ") + c.path + " "), std::string::npos) << Row("confirm", 31);
    EXPECT_NE(Row("error", 12).find("|     *** FILE ERROR ***     |"), std::string::npos) << View("error");
    EXPECT_NE(Row("error", 17).find(" PATH: "), std::string::npos) << View("error");
    EXPECT_NE(Row("error", 18).find(std::string(" ") + c.path + " "), std::string::npos) << Row("error", 18);
    EXPECT_NE(Row("error", 21).find(" *.MEK "), std::string::npos) << Row("error", 21);
    EXPECT_NE(Row("editor", 9).find("TIMBER WOLF"), std::string::npos) << View("editor");
    EXPECT_NE(Row("editor", 19).find(" 75 "), std::string::npos) << Row("editor", 19);
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

// With C: mapped elsewhere, a path without a drive letter (typed, or the
// empty first line of TONNAGER.INI) is on the mapped C: too; the start
// folder, which still gives TONNAGER.GF and TONNAGER.INI, is never listed.
TEST_F(FaultPath, APathWithoutADriveIsOnTheMappedDriveC) {
  const struct {
    const char* what;
    const char* ini;  // nullptr: no TONNAGER.INI
    const char* typed;
    const char* listed;
  } cases[] = {
      {"a typed relative path", nullptr, "MECH2\\MEK", "MDG02.MEK"},
      {"a typed path from the root", nullptr, "\\MECH2\\MEK", "MDG02.MEK"},
      {"an empty first line of TONNAGER.INI", "\r\n", nullptr, "RFL07.MEK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Write("c/MECH2/MEK/NVA01.MEK", VariantBytes(40, 8, 2, 10, 6));
    Write("c/KTF05.MEK", VariantBytes(40, 8, 2, 10, 6));
    Write("other/MECH2/MEK/MDG02.MEK", VariantBytes(60, 6, 0, 14, 7));
    Write("other/RFL07.MEK", VariantBytes(80, 6, 4, 15, 9));
    if (c.ini != nullptr) Write("c/TONNAGER.INI", c.ini);
    const DiskState before = Disk();
    const std::string choose =
        c.typed == nullptr ? std::string("key Y\n") : std::string("key N\ntype ") + c.typed + "\nkey Enter\nkey Y\n";
    const Outcome o = Run("key Space\nkey L\n" + choose + Look("picker") + "key Esc\n" + QuitAtOnce,
                          {"--drive", "C=" + Other().string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string picker = View("picker");
    EXPECT_NE(picker.find(c.listed), std::string::npos) << picker;
    for (const char* startFolderFile : {"NVA01.MEK", "KTF05.MEK"})
      EXPECT_EQ(picker.find(startFolderFile), std::string::npos) << picker;
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

// The path field reads only the keyboard; a click meanwhile stays with the
// mouse driver, misses every later button, and the typing goes on.
TEST_F(FaultPath, AClickWhileThePathFieldIsOpenIsIgnored) {
  const DiskState before = Disk();
  const Outcome o = Run("key Space\nkey L\nkey N\nclick 100 100\ntype Q:\nkey Enter\n" + Look("confirm") + "key A\n" +
                            QuitAtOnce,
                        {}, 10);
  ASSERT_FALSE(o.timedOut);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(Row("confirm", 31).find(" -> Q:\\ "), std::string::npos) << Row("confirm", 31);
  EXPECT_EQ(Differences(before, Disk()), "");
}

}  // namespace
}  // namespace fault

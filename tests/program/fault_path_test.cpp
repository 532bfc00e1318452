// Paths typed in the path dialog that lead nowhere: an unmapped drive, a
// missing folder, a missing folder on a mapped drive. The picker shows its
// no-files window with the path, the editor comes back with the variant it
// had, and nothing on disk changes.
#include <string>

#include "fault_support.h"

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

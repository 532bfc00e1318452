// A save whose writes start failing after the file opened: the host refuses
// writes past a file-size limit, as a full or failing disk would.
#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "editor/tonnager.h"
#include "editor_support.h"

namespace editor_test {
namespace {

// Writes at offsets from limitBytes on fail while this lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limitBytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = limitBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

class SaveWriteFailureTest : public EditorTest {};

TEST_F(SaveWriteFailureTest, AWriteThatFailsAfterTheOpenLeavesTheRecordAsItWas) {
  const std::string original(40, '\x11');
  WriteFile("mech2/mek/TBR00.MEK", original);
  VariantPath = "C:\\MECH2\\MEK\\";
  VariantFileName = "TBR00.MEK";
  RunWithInput({}, [] { ReadVariantFile(); });
  ASSERT_EQ(VariantRecord.MechTypeName, "TIMBER WOLF");
  VariantRecord.Speed = 0x22;
  VariantRecord.HeatSinks = 0x33;

  bool saved = true;
  Outcome run;
  {
    FileSizeLimit limit(8);  // bytes 0, 1 and 4 can be written, byte 8 cannot
    run = RunWithInput({Key("o"), Key("o")}, [&saved] { saved = WriteVariantFile(); });
  }

  EXPECT_TRUE(run.finished);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(Showed(run, "File Acces Error!"));
  // Bytes 0, 1 and 4 were written before the failure and are put back.
  EXPECT_EQ(ReadFile("mech2/mek/TBR00.MEK"), original);
}

TEST_F(SaveWriteFailureTest, TheSaveCommandShowsNoSuccessNoticeAfterAFailedWrite) {
  WriteFile("mech2/mek/TBR00.MEK", std::string(40, '\x11'));
  VariantPath = "C:\\MECH2\\MEK\\";
  VariantFileName = "TBR00.MEK";
  RunWithInput({}, [] { ReadVariantFile(); });

  Outcome run;
  {
    FileSizeLimit limit(8);
    run = RunWithInput({Key("o"), Key("o")}, [] { ExecuteCommand(2); });
  }
  EXPECT_TRUE(Showed(run, "File Acces Error!"));
  EXPECT_FALSE(Showed(run, "File Successfully Saved!"));
}

}  // namespace
}  // namespace editor_test

#else
#include <gtest/gtest.h>

TEST(SaveWriteFailureTest, NeedsPosix) {
  GTEST_SKIP() << "Windows has no file-size limit (setrlimit) to make writes fail after the open";
}
#endif

// The front end's file hooks: when the DOS services call them, with what,
// and what a reason they give does to the program's save.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dos_fixture.h"

namespace {

// Records every hook call as one line; the write and close hooks give the
// reasons set for them.
struct HookLog {
  // Kept in the order of the calls, such as "write MECH2/MEK/TBR00.MEK 2 XY".
  std::vector<std::string> calls;
  // An empty reason lets the save go on; any text refuses it.
  std::string writeReason, closeReason;
  std::filesystem::path root;

  // Relative paths with forward slashes keep the expected lines the same for any temporary folder
  // and host.
  std::string Relative(const std::filesystem::path& path) const {
    return path.lexically_relative(root).generic_string();
  }

  // The hooks hold a pointer to this log, so it must stay in place and outlive them; the fixture's
  // TearDown resets the DOS services, and the hooks with them, before the log is destroyed.
  pc::FileHooks Hooks() {
    pc::FileHooks hooks;
    hooks.beforeListing = [this](const std::filesystem::path& folder) { calls.push_back("list " + Relative(folder)); };
    hooks.beforeOpening = [this](const std::filesystem::path& file, bool forWriting) {
      calls.push_back((forWriting ? "open-rw " : "open-r ") + Relative(file));
    };
    hooks.afterWriting = [this](const std::filesystem::path& file, int64_t offset, const std::string& bytes) {
      calls.push_back("write " + Relative(file) + " " + std::to_string(offset) + " " + bytes);
      // Read at the time of the call, so a test may set a reason after the hooks are installed.
      return writeReason;
    };
    hooks.afterClosing = [this](const std::filesystem::path& file) {
      calls.push_back("close " + Relative(file));
      return closeReason;
    };
    return hooks;
  }
};

class FileHooksTest : public DosTest {
 protected:
  void SetUp() override {
    // Must come first: it chooses root, and its reset would remove hooks set earlier.
    DosTest::SetUp();
    Write("MECH2/MEK/TBR00.MEK", "abcdefgh");
    log.root = root;
    pc::SetFileHooks(log.Hooks());
    // The counter is shared by all tests in the program.
    handlerCalls = 0;
  }

  // Opens the variant for byte access, writes "XY" at position 3 and closes.
  void SaveXY() {
    Arm(CountingHandler);
    OpenFile("C:\\MECH2\\MEK\\TBR00.MEK", 1, FileMode::ByteAccess);
    // Positions count from 1, so 3 is the "c" of "abcdefgh" and the hook hears of offset 2. The
    // file becomes "abXYefgh".
    SeekFile(1, 3);
    WriteBytes(1, "XY");
    CloseFile(1);
    Disarm();
  }

  HookLog log;
};

TEST_F(FileHooksTest, FoldersAreBroughtUpToDateBeforeTheyAreRead) {
  EXPECT_EQ(Listing("C:\\MECH2\\MEK\\*.MEK"), std::vector<std::string>{"TBR00.MEK"});
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.back(), "list MECH2/MEK") << "the searched folder, last before its listing";
}

TEST_F(FileHooksTest, ASaveCallsOpenWriteAndCloseWithTheHostFileAndZeroBasedOffset) {
  SaveXY();
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_EQ(Read("MECH2/MEK/TBR00.MEK"), "abXYefgh");
  // Only the last three calls are compared, since folders may be listed on the way to the file.
  const std::vector<std::string> tail(log.calls.end() - 3, log.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"open-rw MECH2/MEK/TBR00.MEK", "write MECH2/MEK/TBR00.MEK 2 XY",
                                            "close MECH2/MEK/TBR00.MEK"}));
}

TEST_F(FileHooksTest, AReadOpensForReadingAndIsNotReportedAtItsClose) {
  OpenFile("C:\\MECH2\\MEK\\TBR00.MEK", 1, FileMode::ByteAccessReadOnly);
  EXPECT_EQ(ReadBytes(2, 1), "ab");
  CloseFile(1);
  // The opening is still the last entry, so neither the read nor the close added one.
  EXPECT_EQ(log.calls.back(), "open-r MECH2/MEK/TBR00.MEK");
}

struct RefusalCase {
  const char* label;
  std::string writeReason, closeReason;
};

class FileHooksRefusalTest : public FileHooksTest, public ::testing::WithParamInterface<RefusalCase> {};

// A reason from the place the file is kept fails the save into the handler,
// and the copy the services wrote keeps its old bytes.
TEST_P(FileHooksRefusalTest, FailsIntoTheHandlerAndTakesTheWritesBack) {
  log.writeReason = GetParam().writeReason;
  log.closeReason = GetParam().closeReason;
  SaveXY();
  // One failed save gives one call, whether the write or the close was refused.
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(Read("MECH2/MEK/TBR00.MEK"), "abcdefgh");
  // "cd" is what "XY" had replaced at offset 2. The whole list is searched, because the place of
  // this call can differ between the two cases.
  EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "write MECH2/MEK/TBR00.MEK 2 cd"), log.calls.end())
      << "the old bytes are handed on too";
}

// The labels become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, FileHooksRefusalTest,
                         ::testing::Values(RefusalCase{"write_refused", "permission refused", ""},
                                           RefusalCase{"close_refused", "", "no such file"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FileHooksTest, AFileTheOpeningHookRemovesIsMissing) {
  pc::FileHooks hooks = log.Hooks();
  // Replaces this one hook; the others still write to the log. The file is there when the opening
  // begins and gone when the hook returns.
  hooks.beforeOpening = [](const std::filesystem::path& file, bool) { std::filesystem::remove(file); };
  pc::SetFileHooks(std::move(hooks));
  Arm(CountingHandler);
  OpenFile("C:\\MECH2\\MEK\\TBR00.MEK", 1, FileMode::ByteAccess);
  Disarm();
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_FALSE(std::filesystem::exists(root / "MECH2/MEK/TBR00.MEK")) << "nothing was created";
}

TEST_F(FileHooksTest, ResetDosRemovesTheHooks) {
  pc::ResetDos();
  // Set again after the reset, as the fixture does, so that the save below finds its file.
  pc::SetCurrentFolder(root);
  log.calls.clear();
  SaveXY();
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(Read("MECH2/MEK/TBR00.MEK"), "abXYefgh");
}

}  // namespace

// set while another program swaps what it works on: a folder's file, a DOS
// folder's file, a DOS file and a DOS folder each change places with a
// link leading out of the folder (or out of drive C:) again and again
// while set runs over them. Whatever it finds, a file outside is never
// written: it ends byte for byte as it began.
// Wine makes no symbolic links, so the Windows build has no such test.
#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "cli_support.h"
#include "support/files.h"

namespace cli_test {
namespace {

// Two entries of one folder exchanged, as one step each time, until stopped.
class Swapper {
 public:
  Swapper(fs::path a, fs::path b)
      : thread_([this, a = std::move(a), b = std::move(b)] {
          while (!stop_) exchanges_ += ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
        }) {}
  ~Swapper() { Stop(); }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;
  // Waits (a few seconds at most) for the first exchange.
  bool Started() const {
    for (int wait = 0; wait < 5000 && exchanges_ == 0; wait++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return exchanges_ > 0;
  }
  // How many exchanges were made.
  long Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return exchanges_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> exchanges_{0};
  std::thread thread_;
};

struct SwapCase {
  const char* what;
  const char* path;     // given to set: below the drive, or a DOS path
  const char* swapped;  // the entry below the drive that changes places
  const char* outside;  // the link's target, outside the folder or drive
};

const SwapCase SwapCases[] = {
    {"a listed folder's file", "swap", "swap/TBR00.MEK", "../../outside/TBR00.MEK"},
    {"a DOS folder's file", "C:\\SWAP", "swap/TBR00.MEK", "../../outside/TBR00.MEK"},
    {"a DOS file", "C:\\SWAP\\TBR00.MEK", "swap/TBR00.MEK", "../../outside/TBR00.MEK"},
    {"a DOS file's folder", "C:\\SWAP\\TBR00.MEK", "swap", "../outside"},
};

constexpr int Rounds = 150;

class SwapTest : public CliTest {
 protected:
  Result RunSet(const std::string& path) const {
    const std::string given = path.find(':') != std::string::npos ? path : Path(path);
    const fs::path drive = Drive();
    std::ostringstream out, err;
    Result result;
    result.status = cli::RunVariantCommand({"set", "--speed", "+1", given}, out, err, [drive](const std::vector<std::string>&, std::ostream&) {
      cli::EditorDrives editor;
      editor.setup.drives = {{'C', drive}};
      return editor;
    });
    result.out = out.str();
    result.err = err.str();
    return result;
  }
};

TEST_F(SwapTest, NoSwapMakesSetWriteOutsideItsFolderOrDrive) {
  for (const SwapCase& c : SwapCases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Write("outside/TBR00.MEK", VariantBytes({75, 5, 0, 15, 9}));
    const std::string outsideBytes = support::ReadFileBytes(folder / "outside/TBR00.MEK");
    Put("swap/TBR00.MEK", VariantBytes({75, 5, 0, 15, 9}));
    const fs::path swapped = Drive() / c.swapped;
    const fs::path link = swapped.parent_path() / ".link";
    fs::create_symlink(c.outside, link);
    ASSERT_TRUE(fs::exists(link)) << "the link leads nowhere";

    long exchanges = 0;
    {
      Swapper swapper(swapped, link);
      ASSERT_TRUE(swapper.Started());
      for (int round = 0; round < Rounds; round++) {
        const Result result = RunSet(c.path);
        ASSERT_TRUE(result.status == 0 || !result.err.empty()) << result.out;
      }
      exchanges = swapper.Stop();
    }
    EXPECT_EQ(support::ReadFileBytes(folder / "outside/TBR00.MEK"), outsideBytes);
    // With the file back in its place, set does its work there.
    if (exchanges % 2 == 1) fs::rename(swapped, swapped.parent_path() / ".swapped");
    if (exchanges % 2 == 1) fs::rename(link, swapped);
    const Result settled = RunSet(c.path);
    EXPECT_EQ(settled.status, 0) << settled.err;
    EXPECT_EQ(support::ReadFileBytes(folder / "outside/TBR00.MEK"), outsideBytes);
  }
}

}  // namespace
}  // namespace cli_test
#endif

// tonnager set among other writers: many copies started together each add
// their step, a writer holding the file's lock is waited for (a short time,
// then given up), the file is read only once the lock is had, a file
// replaced meanwhile is reported, and a write cut short by a file-size
// limit says what became of the bytes written.
#include <unistd.h>
#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "cli_support.h"
#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"
#include "support/files.h"
#include "support/locks.h"
#include "support/process.h"

namespace cli_test {
namespace {

// A lock on the whole file as another Tonnager writer holds it, through
// its own open file description.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& file)
      : fd_(pc::OpenExisting(file, true)), held_(fd_ >= 0 && support::TryWriterLock(fd_)) {}
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  bool held() const { return held_; }
  void WriteByte(int64_t offset, char byte) const { ASSERT_TRUE(pc::WriteFully(fd_, &byte, 1, offset)); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_;
};

// set, in this process and in a thread of its own, while the test acts.
class SetInBackground {
 public:
  // still: how long a lock on a file that does not change is waited for.
  explicit SetInBackground(std::vector<std::string> args,
                           std::chrono::milliseconds still = std::chrono::milliseconds(pc::LockStillLimitMilliseconds))
      : thread_([this, args, still] {
          const pc::LockWaitRun waits(std::chrono::seconds(pc::LockWaitLimitSeconds), still);
          std::ostringstream out, err;
          result_.status = cli::RunVariantCommand(args, out, err);
          result_.out = out.str();
          result_.err = err.str();
        }) {}
  Result Finish() {
    thread_.join();
    return result_;
  }

 private:
  Result result_;
  std::thread thread_;
};

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

class WritersTest : public CliTest {
 protected:
  // count copies of the built program with args, started together by one
  // shell in run/; each one's exit status, and each one's errors.
  std::vector<Result> RunTogether(const std::vector<std::string>& args, int count) {
    const fs::path run = folder / "together";
    fs::remove_all(run);
    fs::create_directories(run);
    std::vector<std::string> shellArgs = {
        "-c",
        "program=$1; count=$2; shift 2; i=0\n"
        "while [ $i -lt $count ]; do\n"
        "  (\"$program\" \"$@\" >out.$i 2>err.$i; echo $? >status.$i) &\n"
        "  i=$((i + 1))\n"
        "done\n"
        "wait\n",
        "together", support::BuiltProgram().string(), std::to_string(count)};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    const support::ProgramRun shell = support::RunProgram("sh", shellArgs, run, 120, run / "out", run / "err");
    EXPECT_TRUE(shell.exited && shell.status == 0) << shell.err;
    std::vector<Result> results(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
      const std::string n = std::to_string(i);
      Result& result = results[static_cast<size_t>(i)];
      const std::string status = support::ReadFileBytes(run / ("status." + n));
      result.status = status.empty() ? -1 : std::stoi(status);
      result.out = support::ReadFileBytes(run / ("out." + n));
      result.err = support::ReadFileBytes(run / ("err." + n));
    }
    return results;
  }
};

TEST_F(WritersTest, StepsStartedTogetherAllCount) {
#ifdef _WIN32
  GTEST_SKIP() << "the copies are started together by a POSIX shell";
#endif
  constexpr int Rounds = 2;
  constexpr int Copies = 100;
  const DiskState before = Disk();
  for (int round = 1; round <= Rounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<Result> results = RunTogether({"set", "--speed", "+1", Path("mek/TBR00.MEK")}, Copies);
    for (const Result& result : results) EXPECT_EQ(result.status, 0) << result.err;
    DiskState expected = before;
    expected["c/mek/TBR00.MEK"].bytes[4] = static_cast<char>(5 + round * Copies);
    EXPECT_EQ(Differences(expected, Disk()), "");
  }
}

// The second writer reads only after the first one let go, so it steps
// from what the first one wrote.
TEST_F(WritersTest, AWriterHoldingTheLockIsWaitedForAndReadAfter) {
  HeldLock other(Drive() / "mek/TBR00.MEK");
  ASSERT_TRUE(other.held());
  SetInBackground set({"set", "--speed", "+1", Path("mek/TBR00.MEK")});
  Pause(300);
  EXPECT_EQ(Read("mek/TBR00.MEK")[4], 5);
  other.WriteByte(4, 50);
  other.Release();
  const Result result = set.Finish();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Read("mek/TBR00.MEK")[4], 51);
}

// A holder that keeps changing the file is a queue of writers getting
// through, not a stuck one: set waits past the time a still file gets
// (shortened here to 300 ms) and steps from the last value written.
TEST_F(WritersTest, AHolderThatKeepsWritingIsWaitedForPastTheStillLimit) {
  HeldLock other(Drive() / "mek/TBR00.MEK");
  ASSERT_TRUE(other.held());
  SetInBackground set({"set", "--speed", "+1", Path("mek/TBR00.MEK")}, std::chrono::milliseconds(300));
  for (char speed = 10; speed < 20; ++speed) {
    other.WriteByte(4, speed);
    Pause(100);
  }
  other.Release();
  const Result result = set.Finish();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Read("mek/TBR00.MEK")[4], 20);
}

// Ctrl+C while set waits for the lock another writer keeps ends set at
// once, as it ends any program, with nothing written to any file.
TEST_F(WritersTest, CtrlCEndsALockWaitAtOnceWithNothingWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows sends no signals by number";
#else
  HeldLock other(Drive() / "mek/TBR00.MEK");
  ASSERT_TRUE(other.held());
  const DiskState before = Disk();
  const std::string program = support::BuiltProgram().string(), tbr = Path("mek/TBR00.MEK"), hlb = Path("mek/HLB00.MEK");
  const char* argv[] = {program.c_str(), "set", "--speed", "+1", tbr.c_str(), hlb.c_str(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
  Pause(300);  // well into the wait for TBR00.MEK's lock
  const auto sent = std::chrono::steady_clock::now();
  ::kill(child, SIGINT);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::chrono::duration<double> ending = std::chrono::steady_clock::now() - sent;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_LT(ending.count(), 1.0);
  EXPECT_EQ(Differences(before, Disk()), "");
#endif
}

// A FUSE mount of the folder (bindfs) keeps its locks to itself: set says
// so once a run, and sets the files.
TEST_F(WritersTest, AFileOnAFuseMountIsSaidToBeLockedWithinItOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "no FUSE on Windows";
#else
  const fs::path mount = folder / "mounted";
  fs::create_directories(mount);
  const support::ProgramRun mounted = support::RunProgram(
      "bindfs", {(Drive() / "mek").string(), mount.string()}, folder, 30, folder / "bindfs.out", folder / "bindfs.err");
  if (!mounted.exited || mounted.status != 0) GTEST_SKIP() << "bindfs cannot mount here: " << mounted.err;
  struct Unmount {
    fs::path at, folder;
    ~Unmount() { support::RunProgram("fusermount", {"-u", at.string()}, folder, 30, folder / "u.out", folder / "u.err"); }
  } unmount{mount, folder};
  const Result result = Run({"set", "--speed", "+1", (mount / "TBR00.MEK").string(), (mount / "HLB00.MEK").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "tonnager: " + (mount / "TBR00.MEK").string() + ": " + pc::LockWithinMountNote + "\n");
  EXPECT_EQ(Read("mek/TBR00.MEK")[4], 6);
#endif
}

TEST_F(WritersTest, ALockHeldTooLongIsAFailureThatWritesNothing) {
  HeldLock other(Drive() / "mek/TBR00.MEK");
  ASSERT_TRUE(other.held());
  const DiskState before = Disk();
  const auto start = std::chrono::steady_clock::now();
  Result result;
  {
    const pc::LockWaitRun waits(std::chrono::seconds(pc::LockWaitLimitSeconds), std::chrono::milliseconds(300));
    result = Run({"set", "--speed", "+1", Path("mek/TBR00.MEK"), Path("mek/HLB00.MEK")});
  }
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tonnager: " + Path("mek/TBR00.MEK") + ": another program is still writing to it\n");
  EXPECT_GT(waited.count(), 0.25);
  EXPECT_LT(waited.count(), 5);
  DiskState expected = before;
  expected["c/mek/HLB00.MEK"].bytes[4] = 5;
  EXPECT_EQ(Differences(expected, Disk()), "");
}

// The name is given to another file while set waits for the lock: the new
// value goes into the file set opened, and set says that the name now
// leads elsewhere.
TEST_F(WritersTest, AFileReplacedMeanwhileIsReported) {
  HeldLock other(Drive() / "mek/TBR00.MEK");
  ASSERT_TRUE(other.held());
  SetInBackground set({"set", "--speed", "+1", Path("mek/TBR00.MEK")});
  Pause(300);
  fs::rename(Drive() / "mek/TBR00.MEK", Drive() / "mek/OLD.MEK");
  Put("mek/TBR00.MEK", VariantBytes({75, 9, 0, 15, 9}));
  other.Release();
  const Result result = set.Finish();
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(Path("mek/TBR00.MEK") + ": was replaced while it was being set"), std::string::npos)
      << result.err;
  EXPECT_EQ(Read("mek/OLD.MEK"), VariantBytes({75, 6, 0, 15, 9}));
  EXPECT_EQ(Read("mek/TBR00.MEK"), VariantBytes({75, 9, 0, 15, 9}));
}

struct LimitCase {
  const char* limit;  // prlimit's --fsize
  const char* said;
};

// The writes go to offsets 0, 1, 4, 8, 12 and 24; past the limit each one
// fails, and only the ones before are put back.
TEST_F(WritersTest, AFileSizeLimitSaysWhatBecameOfTheBytesWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "the copies are started together by a POSIX shell";
#endif
  const LimitCase cases[] = {
      {"5", "cannot be written: file too large; the 3 bytes already written were put back\n"},
      {"1", "cannot be written: file too large; the byte already written was put back\n"},
      {"0", "cannot be written: file too large; nothing of it was changed\n"},
  };
  const DiskState before = Disk();
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(std::string("limit ") + c.limit);
    // The limit would cut the messages too: they go through a pipe.
    const support::ScratchFolder streams;
    const support::ProgramRun run = support::RunProgram(
        "sh",
        {"-c", "limit=$1; shift; { prlimit --fsize=$limit \"$@\" 2>&1; echo \"status $?\"; } | cat", "limited", c.limit,
         support::BuiltProgram().string(), "set", "--max-weight", "+1", "--speed", "+1", "--jump-capacity", "+1",
         "--heat-sinks", "+1", "--head-armor", "+1", Path("mek/TBR00.MEK")},
        streams.path(), 60, streams / "out", streams / "err");
    EXPECT_EQ(run.out, "tonnager: " + Path("mek/TBR00.MEK") + ": " + c.said + "status 1\n");
    EXPECT_EQ(Differences(before, Disk()), "");
  }
}

}  // namespace
}  // namespace cli_test

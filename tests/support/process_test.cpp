// The child process runner: statuses, signals, time-outs and the three
// standard streams.
#include "support/process.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/scratch.h"

// The cases run /bin/sh; on Windows the runner is exercised by every test
// that runs tonnager.exe.
#ifdef _WIN32
#define SKIP_WITHOUT_SH() GTEST_SKIP() << "no /bin/sh on Windows"
#else
// An empty statement, so that the macro and its semicolon compile where nothing is skipped.
#define SKIP_WITHOUT_SH() (void)0
#endif

namespace fs = std::filesystem;

namespace {

// One shell command for each way to end: success, a status of its own, a signal, and a hang. In
// the third, $$ is the shell's own process id, so the shell itself dies of signal 11; the last is
// killed after 0.3 seconds, which shows as signal 9.
TEST(ProcessRunner, TellsHangsCrashesAndStatusesApart) {
  SKIP_WITHOUT_SH();
  const support::ScratchFolder folder;
  const struct {
    const char* command;
    double timeout;
    bool timedOut, exited;
    int status;
  } cases[] = {
      {"exit 0", 20, false, true, 0},
      {"echo said >&2; exit 3", 20, false, true, 3},
      {"kill -SEGV $$", 20, false, false, 11},
      {"sleep 30", 0.3, true, false, 9},
  };
  for (const auto& c : cases) {
    const support::ProgramRun run =
        support::RunProgram("/bin/sh", {"-c", c.command}, folder.path(), c.timeout, folder / "out", folder / "err");
    EXPECT_EQ(run.timedOut, c.timedOut) << c.command;
    EXPECT_EQ(run.exited, c.exited) << c.command;
    EXPECT_EQ(run.status, c.status) << c.command;
  }
}

TEST(ProcessRunner, RunsInTheFolderWithTheGivenStreams) {
  SKIP_WITHOUT_SH();
  const support::ScratchFolder folder;
  support::WriteFileBytes(folder / "in", "typed\n");
  const support::ProgramRun said = support::RunProgram("/bin/sh", {"-c", "pwd; cat; echo oops >&2"}, folder.path(),
                                                       20, folder / "out", folder / "err", folder / "in");
  // The shell may print the folder with symbolic links resolved, so the expected path is made
  // canonical too.
  EXPECT_EQ(said.out, fs::canonical(folder.path()).string() + "\ntyped\n");
  EXPECT_EQ(said.err, "oops\n");
  // With the default /dev/null cat meets the end of its input at once; an inherited terminal could
  // keep it waiting until the time-out.
  const support::ProgramRun quiet =
      support::RunProgram("/bin/sh", {"-c", "cat"}, folder.path(), 20, folder / "out", folder / "err");
  EXPECT_EQ(quiet.out, "") << "standard input is empty unless a file is given";
  // The space in the value shows that a setting arrives whole, not cut at the blank.
  const support::ProgramRun withHome = support::RunProgram("/bin/sh", {"-c", "echo $HOME"}, folder.path(), 20,
                                                           folder / "out", folder / "err", "/dev/null", {"HOME=/x y"});
  EXPECT_EQ(withHome.out, "/x y\n");
}

}  // namespace

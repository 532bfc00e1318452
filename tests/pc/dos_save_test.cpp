// A file open for writing is written whole or not at all: termination
// signals wait until it is closed, and a write that fails puts back what
// the writes before it changed. The signals are sent in a child process,
// which they end.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <string>

#include "dos_fixture.h"

namespace {

const std::string Original = "0123456789abcdefghijklmnopqrstuvwxyz";

// Writes past limitBytes fail with EFBIG while this lives; SIGXFSZ is
// ignored by the DOS services themselves.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limitBytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = limitBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

void WriteAt(int32_t position, const std::string& bytes) {
  SeekFile(1, position);
  WriteBytes(1, bytes);
}

class DosSaveTest : public DosTest {
 protected:
  // Runs body in a child process; its exit status, or 128 + the signal
  // that ended it.
  static int InChild(const std::function<void()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
      body();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
};

TEST_F(DosSaveTest, TerminationSignalsWaitUntilTheFileIsClosed) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    Write("REC.MEK", Original);
    int status = InChild([&] {
      OpenFile("REC.MEK", 1, FileMode::ByteAccess);
      ::kill(::getpid(), signal);
      WriteAt(1, "A");
      WriteAt(5, "B");
      WriteAt(25, "C");
      Write("WRITTEN", "all three");
      CloseFile(1);
      Write("AFTER", "the signal waited too long");
    });
    EXPECT_EQ(status, 128 + signal);
    EXPECT_EQ(Read("WRITTEN"), "all three");
    EXPECT_FALSE(std::filesystem::exists(root / "AFTER"));
    std::string expected = Original;
    expected[0] = 'A';
    expected[4] = 'B';
    expected[24] = 'C';
    EXPECT_EQ(Read("REC.MEK"), expected);
    std::filesystem::remove(root / "WRITTEN");
  }
}

TEST_F(DosSaveTest, AFailingWritePutsBackTheWritesBeforeIt) {
  const struct {
    const char* what;
    bool lengthen;  // a write past the end of the 36 bytes first
    int32_t failingPosition;
  } cases[] = {
      {"in the middle", false, 13},
      {"after a write that lengthened the file", true, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("REC.MEK", Original);
    handlerCalls = 0;
    Arm(CountingHandler);
    OpenFile("REC.MEK", 1, FileMode::ByteAccess);
    WriteAt(1, "XY");
    WriteAt(5, "B");
    if (c.lengthen) WriteAt(37, "longer");
    {
      FileSizeLimit limit(static_cast<rlim_t>(c.failingPosition - 1));
      WriteAt(c.failingPosition, "F");
    }
    EXPECT_EQ(handlerCalls, 1);
    WriteAt(9, "L");
    EXPECT_EQ(handlerCalls, 2) << "a write after the failed one was taken";
    CloseFile(1);
    Disarm();
    EXPECT_EQ(Read("REC.MEK"), Original);
  }
}

std::filesystem::path handlerMarker;

TEST_F(DosSaveTest, ASignalHeldDuringAFailedWriteActsBeforeTheHandlerWaits) {
  Write("REC.MEK", Original);
  handlerMarker = root / "HANDLED";
  int status = InChild([&] {
    Arm(+[] { std::ofstream(handlerMarker) << "the handler ran with the signal held"; });
    OpenFile("REC.MEK", 1, FileMode::ByteAccess);
    WriteAt(1, "A");
    ::kill(::getpid(), SIGTERM);
    FileSizeLimit limit(4);
    WriteAt(5, "B");
  });
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(root / "HANDLED"));
  EXPECT_EQ(Read("REC.MEK"), Original);
}

}  // namespace

#else
#include <gtest/gtest.h>

TEST(DosSaveTest, NeedsPosix) {
  GTEST_SKIP() << "Windows has no signals by number, no fork and no file-size limit (setrlimit)";
}
#endif

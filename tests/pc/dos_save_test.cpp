// A file open for writing is written whole or not at all: its writes are
// kept until the close, termination signals (on Windows the console's
// events) wait while the close makes them and at no other time, and a
// write or read that fails puts back what the writes before it changed.
// The signals are sent in a child process, which they end. Tonnager's
// writers take turns on a file.
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "dos_fixture.h"
#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"

namespace {

const std::string Original = "0123456789abcdefghijklmnopqrstuvwxyz";

#ifndef _WIN32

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

#endif

void WriteAt(int32_t position, const std::string& bytes) {
  SeekFile(1, position);
  WriteBytes(1, bytes);
}

#ifndef _WIN32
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
#else
using DosSaveTest = DosTest;
#endif

// Sent while the close makes the writes, a signal waits until they are
// done; sent while the file is open but nothing is being written, it acts
// at once and nothing is written.
TEST_F(DosSaveTest, TerminationSignalsWaitOnlyWhileBytesAreWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows sends no signals by number; ConsoleEventsWaitWhileBytesAreWritten holds its events";
#else
  std::string written = Original;
  written[0] = 'A';
  written[4] = 'B';
  written[24] = 'C';
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool whileWriting : {true, false}) {
      SCOPED_TRACE(std::to_string(signal) + (whileWriting ? " while writing" : " while open"));
      Write("REC.MEK", Original);
      int status = InChild([&] {
        OpenFile("REC.MEK", 1, FileMode::ByteAccess);
        WriteAt(1, "A");
        if (whileWriting) {
          pc::SetHostCallFault([signal](pc::HostCall call) {
            if (call == pc::HostCall::Write) ::kill(::getpid(), signal);
            return 0;
          });
        } else {
          ::kill(::getpid(), signal);
        }
        WriteAt(5, "B");
        WriteAt(25, "C");
        CloseFile(1);
        Write("AFTER", "the signal waited too long");
      });
      EXPECT_EQ(status, 128 + signal);
      EXPECT_FALSE(std::filesystem::exists(root / "AFTER"));
      EXPECT_EQ(Read("REC.MEK"), whileWriting ? written : Original);
    }
  }
#endif
}

// The writes are made at the close, so a write past a file-size limit
// fails there, once, and every write before it is put back, the file's
// length too.
TEST_F(DosSaveTest, AFailingWritePutsBackTheWritesBeforeIt) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no setrlimit to make a write fail";
#else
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
    WriteAt(c.failingPosition, "F");
    WriteAt(9, "L");
    EXPECT_EQ(handlerCalls, 0);
    {
      FileSizeLimit limit(static_cast<rlim_t>(c.failingPosition - 1));
      CloseFile(1);
    }
    EXPECT_EQ(handlerCalls, 1);
    Disarm();
    EXPECT_EQ(Read("REC.MEK"), Original);
  }
#endif
}

// Every read the close makes of the bytes it is about to replace comes
// before its first write: a failing third read leaves 0123456789 as it was
// (not A123B56789), fails once and frees the file.
TEST_F(DosSaveTest, AFailingReadOfTheBytesToBeReplacedWritesNothing) {
  Write("REC.MEK", "0123456789");
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("REC.MEK", 1, FileMode::ByteAccess);
  WriteAt(1, "A");
  WriteAt(5, "B");
  WriteAt(9, "C");
  int reads = 0;
  pc::SetHostCallFault([&reads](pc::HostCall call) { return call == pc::HostCall::Read && ++reads == 3 ? EIO : 0; });
  CloseFile(1);
  pc::SetHostCallFault({});
  Disarm();
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(LastFileError(), ReadFaultError);
  EXPECT_EQ(Read("REC.MEK"), "0123456789");
  OpenFile("REC.MEK", 1, FileMode::ByteAccess);
  WriteAt(1, "A");
  CloseFile(1);
  EXPECT_EQ(Read("REC.MEK"), "A123456789");
}

// Bytes written side by side reach the file in one write, so that a kill
// between them cannot leave half of a two-byte value; a read before the
// close sees the writes kept.
TEST_F(DosSaveTest, BytesSideBySideReachTheFileInOneWrite) {
  Write("REC.MEK", Original);
  OpenFile("REC.MEK", 1, FileMode::ByteAccess);
  WriteAt(1, "A");
  WriteAt(2, "B");
  WriteAt(5, "C");
  SeekFile(1, 1);
  EXPECT_EQ(ReadBytes(5, 1), "AB23C");
  EXPECT_EQ(Read("REC.MEK"), Original) << "written before the close";
  int writes = 0;
  pc::SetHostCallFault([&writes](pc::HostCall call) { return call == pc::HostCall::Write ? (++writes, 0) : 0; });
  CloseFile(1);
  pc::SetHostCallFault({});
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(Read("REC.MEK"), "AB23C" + Original.substr(5));
}

std::filesystem::path handlerMarker;

// A signal that comes while the writes are made, one of which then fails,
// acts once they are put back, before the handler's window would wait.
TEST_F(DosSaveTest, ASignalHeldDuringAFailedWriteActsBeforeTheHandlerWaits) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has neither signals by number nor setrlimit";
#else
  Write("REC.MEK", Original);
  handlerMarker = root / "HANDLED";
  int status = InChild([&] {
    Arm(+[] { std::ofstream(handlerMarker) << "the handler ran with the signal held"; });
    OpenFile("REC.MEK", 1, FileMode::ByteAccess);
    WriteAt(1, "A");
    WriteAt(5, "B");
    pc::SetHostCallFault([](pc::HostCall call) {
      if (call == pc::HostCall::Write) ::kill(::getpid(), SIGTERM);
      return 0;
    });
    FileSizeLimit limit(4);
    CloseFile(1);
  });
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(root / "HANDLED"));
  EXPECT_EQ(Read("REC.MEK"), Original);
#endif
}

#ifdef _WIN32
// A folder that a death test's child, which runs the test again in a new
// process, finds as its parent left it.
class DosSaveWindowsTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    inChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    shared = std::filesystem::temp_directory_path() /
             ("tonnager-shared-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    if (!inChild) {
      std::filesystem::remove_all(shared);
      std::filesystem::create_directories(shared);
      std::ofstream(shared / "REC.MEK", std::ios::binary) << Original;
    }
    pc::SetCurrentFolder(shared);
  }
  void TearDown() override {
    DosTest::TearDown();
    std::error_code ignored;
    if (!inChild) std::filesystem::remove_all(shared, ignored);
  }
  std::string SharedFile(const char* name) {
    std::ifstream in(shared / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  bool inChild = false;
  std::filesystem::path shared;
};

// Ctrl+C from the console arrives while the close makes the writes: they
// are done, then the process ends as Ctrl+C ends it.
TEST_F(DosSaveWindowsTest, ConsoleEventsWaitWhileBytesAreWritten) {
  const std::filesystem::path after = shared / "AFTER";
  EXPECT_EXIT(
      {
        FreeConsole();
        if (!AllocConsole()) std::exit(90);  // no console to send the event through
        OpenFile("REC.MEK", 1, FileMode::ByteAccess);
        WriteAt(1, "A");
        WriteAt(25, "C");
        pc::SetHostCallFault([](pc::HostCall call) {
          if (call != pc::HostCall::Write) return 0;
          GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
          Sleep(500);  // the event's thread has come and gone
          return 0;
        });
        CloseFile(1);
        Sleep(500);
        std::ofstream(after) << "the event waited too long";
        std::exit(0);
      },
      ::testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "");
  EXPECT_FALSE(std::filesystem::exists(after));
  std::string expected = Original;
  expected[0] = 'A';
  expected[24] = 'C';
  EXPECT_EQ(SharedFile("REC.MEK"), expected);
}

// The writers' lock between two processes: while one holds it, another
// waits its short while and gives up with the reason, yet may still read.
TEST_F(DosSaveWindowsTest, TheWritersLockKeepsASecondWriterOut) {
  const std::filesystem::path file = shared / "REC.MEK";
  int holder = -1;
  if (!inChild) {
    holder = pc::OpenExisting(file, true);
    ASSERT_GE(holder, 0);
    std::string reason;
    ASSERT_TRUE(pc::LockForWriting(holder, reason)) << reason;
  }
  EXPECT_EXIT(
      {
        const int second = pc::OpenExisting(file, true);
        std::string refused;
        char first = 0;
        const bool read = pc::ReadFully(second, &first, 1, 0);
        const bool locked = pc::LockForWriting(second, refused);
        std::exit(!locked && read && first == '0' && refused == "another program is still writing to it" ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
  if (!inChild) pc::UnlockForWriting(holder);
  EXPECT_EXIT(
      {
        const int second = pc::OpenExisting(file, true);
        std::string refused;
        std::exit(pc::LockForWriting(second, refused) ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
  if (!inChild) _close(holder);
}
#endif

}  // namespace

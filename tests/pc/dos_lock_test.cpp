// A file open for ByteAccess is locked against every other writer from the
// open to the close; an open for reading takes no lock, and a lock that
// another writer keeps fails the open after a short wait with DOS error 33.
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <chrono>

#include "dos_fixture.h"
#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"
#include "support/locks.h"

namespace {

// True when another open file description of file could lock it for
// writing just now (and it lets go again at once).
bool OthersCouldLock(const std::filesystem::path& file) {
  const int fd = pc::OpenExisting(file, true);
  const bool locked = fd >= 0 && support::TryWriterLock(fd);
  if (fd >= 0) ::close(fd);
  return locked;
}

class DosLockTest : public DosTest {};

TEST_F(DosLockTest, AFileOpenForWritingIsLockedUntilItIsClosed) {
  const std::filesystem::path file = Write("F.MEK", std::string(40, 'x'));
  const std::pair<FileMode, bool> modes[] = {
      {FileMode::ByteAccess, true}, {FileMode::ByteAccessReadOnly, false}, {FileMode::LineRead, false}};
  for (const auto& [mode, locks] : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    OpenFile("F.MEK", 1, mode);
    EXPECT_EQ(OthersCouldLock(file), !locks);
    CloseFile(1);
    EXPECT_TRUE(OthersCouldLock(file));
  }
}

TEST_F(DosLockTest, ALockKeptByAnotherWriterFailsTheOpenAfterAShortWait) {
  const std::filesystem::path file = Write("F.MEK", std::string(40, 'x'));
  const int other = pc::OpenExisting(file, true);
  ASSERT_TRUE(support::TryWriterLock(other));
  handlerCalls = 0;
  Arm(CountingHandler);
  const auto start = std::chrono::steady_clock::now();
  {
    // The time a lock on a still file is waited for, shortened.
    const pc::LockWaitRun waits(std::chrono::seconds(pc::LockWaitLimitSeconds), std::chrono::milliseconds(300));
    OpenFile("F.MEK", 1, FileMode::ByteAccess);
  }
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(LastFileError(), 33);
  EXPECT_GT(waited.count(), 0.25);
  EXPECT_LT(waited.count(), 5);
  // The channel stays free, and reading needs no lock.
  OpenFile("F.MEK", 1, FileMode::ByteAccessReadOnly);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(ReadBytes(3, 1), "xxx");
  CloseFile(1);
  ::close(other);
  OpenFile("F.MEK", 1, FileMode::ByteAccess);
  EXPECT_EQ(handlerCalls, 1);
  CloseFile(1);
  Disarm();
}

// Once a failed write is put back, the file is free for other writers
// while the program's error window waits for the user; the write fails at
// the close, which makes the writes kept.
TEST_F(DosLockTest, AFailedWriteLetsGoOfTheLock) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no setrlimit to make a write fail";
#else
  const std::filesystem::path file = Write("F.MEK", std::string(40, 'x'));
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  limit.rlim_cur = 10;
  setrlimit(RLIMIT_FSIZE, &limit);
  bool lockedInHandler = true;
  static const std::filesystem::path* watched = nullptr;
  static bool* seen = nullptr;
  watched = &file;
  seen = &lockedInHandler;
  Arm([] { *seen = !OthersCouldLock(*watched); });
  OpenFile("F.MEK", 1, FileMode::ByteAccess);
  SeekFile(1, 1);
  WriteBytes(1, "y");
  SeekFile(1, 21);
  WriteBytes(1, "y");
  CloseFile(1);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(lockedInHandler);
  Disarm();
  EXPECT_EQ(Read("F.MEK"), std::string(40, 'x'));
#endif
}

}  // namespace

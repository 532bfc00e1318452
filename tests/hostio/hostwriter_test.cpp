// The writers' lock as every writer waits for it: the waits of one run
// share one limit, and a termination signal ends a wait at once, with the
// lock not taken, acting as it would have.
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"
#include "pc/dos_fixture.h"
#include "support/locks.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Another writer holding the lock of file, changing it every 50 ms as a
// queue of writers getting through would, until it is gone.
class BusyHolder {
 public:
  explicit BusyHolder(const std::filesystem::path& file) : fd_(pc::OpenExisting(file, true)) {
    held_ = fd_ >= 0 && support::TryWriterLock(fd_);
    writer_ = std::thread([this] {
      for (char byte = 'a'; !stop_; byte = byte == 'z' ? 'a' : static_cast<char>(byte + 1)) {
        (void)pc::WriteFully(fd_, &byte, 1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  ~BusyHolder() {
    stop_ = true;
    writer_.join();
    ::close(fd_);
  }
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

class HostWriterTest : public DosTest {};

TEST_F(HostWriterTest, TheLockWaitsOfOneRunShareOneLimit) {
  const std::filesystem::path files[] = {Write("A.MEK", std::string(30, 'x')), Write("B.MEK", std::string(30, 'x')),
                                         Write("C.MEK", std::string(30, 'x'))};
  BusyHolder a(files[0]), b(files[1]), c(files[2]);
  ASSERT_TRUE(a.held() && b.held() && c.held());
  const pc::LockWaitRun run(std::chrono::milliseconds(600));
  const Clock::time_point start = Clock::now();
  for (const std::filesystem::path& file : files) {
    const int fd = pc::OpenExisting(file, true);
    std::string reason;
    EXPECT_FALSE(pc::LockForWriting(fd, reason));
    EXPECT_EQ(reason, "another program is still writing to it");
    ::close(fd);
  }
  const double waited = SecondsSince(start);
  EXPECT_GT(waited, 0.5);
  EXPECT_LT(waited, 1.5) << "each file waited on its own";
}

#ifndef _WIN32

volatile sig_atomic_t noted = 0;

// A child waits for a lock the test holds; SIGINT comes once it waits.
// Ended by it, or (with a handler of its own, as the window has) told that
// the wait was interrupted, at once either way.
TEST_F(HostWriterTest, ATerminationSignalEndsALockWaitAtOnce) {
  const std::filesystem::path file = Write("F.MEK", std::string(30, 'x'));
  const int holder = pc::OpenExisting(file, true);
  ASSERT_TRUE(support::TryWriterLock(holder));
  for (const bool handled : {false, true}) {
    SCOPED_TRACE(handled ? "a handler of its own" : "the default action");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      if (handled) std::signal(SIGINT, +[](int) { noted = 1; });
      const int fd = pc::OpenExisting(file, true);
      (void)!::write(ready[1], "w", 1);
      std::string reason;
      const bool locked = pc::LockForWriting(fd, reason);
      ::_exit(!locked && noted == 1 && reason == "the wait for another program writing to it was interrupted" ? 7 : 1);
    }
    char sign = 0;
    ASSERT_EQ(::read(ready[0], &sign, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Clock::time_point sent = Clock::now();
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_LT(SecondsSince(sent), 1.0);
    if (handled) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    }
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ::close(holder);
}

#endif

}  // namespace

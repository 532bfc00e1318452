// The writers' lock on POSIX hosts: an open-file-description lock, tried
// again for a short while when another writer holds it.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdint>

#include "pc/hostfiles.h"

namespace pc {

namespace {

// A save or a set holds the lock for a few writes and a flush. While the
// file keeps changing, the writers ahead are getting through and the wait
// goes on; a lock kept for about two seconds of a file standing still
// means its holder is stuck, and the writer gives up (after a minute in
// all in any case).
constexpr int StillAttempts = 200;
constexpr int MostAttempts = 6000;
constexpr long LockPauseNanoseconds = 10'000'000;

#ifdef __EMSCRIPTEN__
// The browser's in-memory files have one writer, the page's program.
bool TryLock(int, short) { return true; }
#else
bool TryLock(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}
#endif

// When the file last changed, to the nanosecond where the host keeps it.
int64_t ChangeStamp(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return 0;
  return int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec;
}

void Pause() {
  struct timespec pause {0, LockPauseNanoseconds};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool LockForWriting(int fd, std::string& reason) {
  int64_t seen = ChangeStamp(fd);
  for (int attempt = 0, still = 0; attempt < MostAttempts && still < StillAttempts; ++attempt, ++still) {
    if (TryLock(fd, F_WRLCK)) return true;
    if (errno != EAGAIN && errno != EACCES) {
      reason = "cannot be locked for writing: " + ErrnoReason(errno);
      return false;
    }
    Pause();
    if (const int64_t now = ChangeStamp(fd); now != seen) {
      seen = now;
      still = 0;
    }
  }
  reason = "another program is still writing to it";
  return false;
}

void UnlockForWriting(int fd) { (void)TryLock(fd, F_UNLCK); }

}  // namespace pc

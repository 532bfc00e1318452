// The writers' lock on POSIX hosts: an open-file-description lock, tried
// again for a short while when another writer holds it.
#include <fcntl.h>
#include <time.h>

#include <cerrno>

#include "pc/hostfiles.h"

namespace pc {

namespace {

// A save or a set holds the lock for a few writes and a flush; far longer
// than that means the holder is stuck, and the writer gives up.
constexpr int LockAttempts = 200;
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

void Pause() {
  struct timespec pause {0, LockPauseNanoseconds};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool LockForWriting(int fd, std::string& reason) {
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    if (TryLock(fd, F_WRLCK)) return true;
    if (errno != EAGAIN && errno != EACCES) {
      reason = "cannot be locked for writing: " + ErrnoReason(errno);
      return false;
    }
    Pause();
  }
  reason = "another program is still writing to it";
  return false;
}

void UnlockForWriting(int fd) { (void)TryLock(fd, F_UNLCK); }

}  // namespace pc

// The writers' lock on POSIX hosts: an open-file-description lock on the
// whole file.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "pc/hostfiles.h"
#include "pc/internal.h"

namespace pc {

namespace {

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

}  // namespace

LockAttempt TryWriterLock(int fd) {
  if (TryLock(fd, F_WRLCK)) return LockAttempt::Taken;
  return errno == EAGAIN || errno == EACCES ? LockAttempt::HeldByAnother : LockAttempt::Failed;
}

// To the nanosecond where the host keeps it.
int64_t FileChangeStamp(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return 0;
  return int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec;
}

void UnlockForWriting(int fd) { (void)TryLock(fd, F_UNLCK); }

}  // namespace pc

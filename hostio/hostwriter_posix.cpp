// The writer's part of POSIX hosts: the writers' lock is an
// open-file-description lock on the whole file.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "hostio/hostwriter.h"
#include "hostio/hostwriter_host.h"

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
  for (;;) {
    const bool failed = (type != F_UNLCK && InjectedFault(HostCall::Lock) > 0) || ::fcntl(fd, F_OFD_SETLK, &whole) != 0;
    if (!failed) return true;
    if (errno != EINTR) return false;
  }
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

bool LockHoldsOnlyWithinMount(int fd) {
#ifdef __linux__
  constexpr long FuseMagic = 0x65735546;
  struct statfs system {};
  return ::fstatfs(fd, &system) == 0 && static_cast<long>(system.f_type) == FuseMagic;
#else
  (void)fd;
  return false;
#endif
}

bool CutTo(int fd, int64_t size) {
  for (;;) {
    if (::ftruncate(fd, size) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Linux and the BSDs have closed the descriptor even when interrupted.
bool CloseWritten(int fd) {
  const int fault = InjectedFault(HostCall::Close);
  const bool closed = ::close(fd) == 0;
  if (fault > 0) errno = fault;
  return (closed && fault <= 0) || errno == EINTR;
}

}  // namespace pc

#include "support/locks.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#endif

namespace support {

#ifdef _WIN32
// Tonnager's writers lock one byte at 2^62, far past the end of any file,
// so that readers are not kept out as Windows keeps them out of a locked
// range.
bool TryWriterLock(int fd) {
  OVERLAPPED at{};
  at.OffsetHigh = 0x40000000;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}
#else
bool TryWriterLock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}
#endif

}  // namespace support

// The writer's part of Windows: the writers' lock is a byte-range lock.
// Windows keeps every other handle from reading or writing a locked range,
// so the lock is on one byte far past any variant file's end: Tonnager's
// writers exclude each other and readers go on reading, as with the
// advisory lock of POSIX hosts.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "hostio/hostfs_windows.h"
#include "hostio/hostwriter.h"
#include "hostio/hostwriter_host.h"

namespace pc {

namespace {

constexpr DWORD LockedOffsetHigh = 0x40000000;  // 2^62

OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.OffsetHigh = LockedOffsetHigh;
  return at;
}

}  // namespace

LockAttempt TryWriterLock(int fd) {
  if (InjectedFault(HostCall::Lock) > 0) return LockAttempt::Failed;
  OVERLAPPED at = LockedByte();
  if (LockFileEx(windows::HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return LockAttempt::Taken;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockAttempt::HeldByAnother;
  windows::SetErrnoFromSystem(error);
  return LockAttempt::Failed;
}

// In the host's 100 ns units.
int64_t FileChangeStamp(int fd) {
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(windows::HandleOf(fd), FileBasicInfo, &info, sizeof info)) return 0;
  return info.ChangeTime.QuadPart;
}

void UnlockForWriting(int fd) {
  OVERLAPPED at = LockedByte();
  UnlockFileEx(windows::HandleOf(fd), 0, 1, 0, &at);
}

bool LockHoldsOnlyWithinMount(int) { return false; }

bool CutTo(int fd, int64_t size) {
  const errno_t failure = _chsize_s(fd, size);
  if (failure != 0) errno = failure;
  return failure == 0;
}

bool CloseWritten(int fd) {
  const int fault = InjectedFault(HostCall::Close);
  const bool closed = _close(fd) == 0;
  if (fault > 0) errno = fault;
  return (closed && fault <= 0) || errno == EINTR;
}

}  // namespace pc

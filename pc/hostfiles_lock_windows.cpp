// The writers' lock on Windows: a byte-range lock, tried again for a short
// while when another writer holds it. Windows keeps every other handle
// from reading or writing a locked range, so the lock is on one byte far
// past any variant file's end: Tonnager's writers exclude each other and
// readers go on reading, as with the advisory lock of POSIX hosts.
#include <windows.h>

#include "pc/hostfs_windows.h"

namespace pc {

namespace {

// As on POSIX hosts: a save or a set holds the lock for a few writes and a
// flush; far longer than that means the holder is stuck.
constexpr int LockAttempts = 200;
constexpr DWORD LockPauseMilliseconds = 10;
constexpr DWORD LockedOffsetHigh = 0x40000000;  // 2^62

OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.OffsetHigh = LockedOffsetHigh;
  return at;
}

}  // namespace

bool LockForWriting(int fd, std::string& reason) {
  const HANDLE handle = windows::HandleOf(fd);
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    OVERLAPPED at = LockedByte();
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      reason = "cannot be locked for writing: " + ErrnoReason(windows::SetErrnoFromSystem(error));
      return false;
    }
    Sleep(LockPauseMilliseconds);
  }
  reason = "another program is still writing to it";
  return false;
}

void UnlockForWriting(int fd) {
  OVERLAPPED at = LockedByte();
  UnlockFileEx(windows::HandleOf(fd), 0, 1, 0, &at);
}

}  // namespace pc

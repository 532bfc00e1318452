// The writers' lock on Windows: a byte-range lock, tried again for a short
// while when another writer holds it. Windows keeps every other handle
// from reading or writing a locked range, so the lock is on one byte far
// past any variant file's end: Tonnager's writers exclude each other and
// readers go on reading, as with the advisory lock of POSIX hosts.
#include <windows.h>

#include <cstdint>

#include "pc/hostfs_windows.h"

namespace pc {

namespace {

// As on POSIX hosts: a save or a set holds the lock for a few writes and a
// flush. The wait goes on while the file keeps changing; about two seconds
// of a file standing still (or a minute in all) means the holder is stuck.
constexpr int StillAttempts = 200;
constexpr int MostAttempts = 6000;
constexpr DWORD LockPauseMilliseconds = 10;
constexpr DWORD LockedOffsetHigh = 0x40000000;  // 2^62

OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.OffsetHigh = LockedOffsetHigh;
  return at;
}

// When the file last changed, in the host's 100 ns units.
int64_t ChangeStamp(HANDLE handle) {
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) return 0;
  return info.ChangeTime.QuadPart;
}

}  // namespace

bool LockForWriting(int fd, std::string& reason) {
  const HANDLE handle = windows::HandleOf(fd);
  int64_t seen = ChangeStamp(handle);
  for (int attempt = 0, still = 0; attempt < MostAttempts && still < StillAttempts; ++attempt, ++still) {
    OVERLAPPED at = LockedByte();
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      reason = "cannot be locked for writing: " + ErrnoReason(windows::SetErrnoFromSystem(error));
      return false;
    }
    Sleep(LockPauseMilliseconds);
    if (const int64_t now = ChangeStamp(handle); now != seen) {
      seen = now;
      still = 0;
    }
  }
  reason = "another program is still writing to it";
  return false;
}

void UnlockForWriting(int fd) {
  OVERLAPPED at = LockedByte();
  UnlockFileEx(windows::HandleOf(fd), 0, 1, 0, &at);
}

}  // namespace pc

// Tonnager's one writer of a file's bytes in place, which every way of
// writing a variant file goes through (the editor's save through the DOS
// services, tonnager set): the writers' lock with its one rule for
// waiting, termination held only while bytes are being written, the
// writes themselves (bytes side by side in one write, each run whole or
// not at all against a failure, what was written put back when a later
// step fails), and one report of what happened. The host's part is in
// hostwriter_posix.cpp and hostwriter_windows.cpp, termination in
// hostwriter_signals_*.cpp. Files are the C library's descriptors.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// ---- The writers' lock ------------------------------------------------

// Tonnager's writers take turns on a file: an exclusive lock on the whole
// file, held by the open file description fd refers to (so two threads
// and two processes exclude each other alike). A lock another holds is
// waited for while the file keeps changing (the writers ahead getting
// through) and until it has stood still for about two seconds (its holder
// is stuck); every wait of one run (LockWaitRun) together lasts at most
// LockWaitLimitSeconds. A termination signal (Ctrl+C) ends a wait at once:
// the lock is not taken and the signal then acts as it would have. False
// with the reason, and errno EAGAIN when another writer kept it (else the
// host's reason). Programs that take no locks are not kept out by it.
bool LockForWriting(int fd, std::string& reason);
void UnlockForWriting(int fd);

constexpr int LockWaitLimitSeconds = 15;
constexpr int LockStillLimitMilliseconds = 2000;

// Whether the lock keeps out only the writers that reach the file through
// the same mount: on a FUSE file system two mounts of one folder (two
// bindfs mounts) keep their locks apart.
bool LockHoldsOnlyWithinMount(int fd);
// What a writer says of such a file, once.
constexpr const char* LockWithinMountNote =
    "lies on a FUSE file system, where the writers' lock keeps out only the writers that use the same mount";

// While one lives, the lock waits of every file it covers share one limit
// (tonnager set over many files); without one, each wait has its own. Its
// still limit is how long a lock kept on a file that does not change counts
// as its holder being stuck (a test shortens it).
class LockWaitRun {
 public:
  explicit LockWaitRun(std::chrono::milliseconds limit = std::chrono::seconds(LockWaitLimitSeconds),
                       std::chrono::milliseconds still = std::chrono::milliseconds(LockStillLimitMilliseconds));
  ~LockWaitRun();
  LockWaitRun(const LockWaitRun&) = delete;
  LockWaitRun& operator=(const LockWaitRun&) = delete;
};

// ---- Writing in place -------------------------------------------------

// New bytes for the file at a 0-based offset.
struct BytesAt {
  int64_t offset = 0;
  std::string bytes;
};

// The host calls a writer makes, as its report names them and as the
// fault seam below counts them.
enum class HostCall { None, Status, Lock, Read, Write, Flush, Close };
const char* HostCallName(HostCall call);

// What a write came to, for every caller the same: which call failed and
// why, how many bytes had reached the file by then and whether they were
// put back.
struct WriteReport {
  HostCall failed = HostCall::None;
  std::string reason;
  size_t bytesWritten = 0;
  bool putBack = true;  // every byte written was put back
  bool Succeeded() const { return failed == HostCall::None; }
  // Whether the file now holds the new bytes: all went well, or only the
  // close failed once they were on disk.
  bool Changed() const { return failed == HostCall::None || failed == HostCall::Close; }
  // "" when all went well, else "cannot be written: no space left on
  // device; the 3 bytes already written were put back".
  std::string Text() const;
};

// For a front end whose files are a copy of files kept elsewhere (the
// browser's page): told of each write (and each put back) once it reached
// the file, and that the writes are done once they are on disk; a reason
// fails the write as a host call would.
struct WriteMirror {
  std::function<std::string(int64_t offset, const std::string& bytes)> written;
  std::function<std::string()> finished;
};

// Writes the changes into fd, which this process has locked, in the order
// given, changes that lie side by side in one write, and makes them safe on
// disk. The bytes each change replaces are read before anything is
// written; termination signals wait from the first write until the bytes
// are on disk or put back. When a step fails, exactly the bytes written
// are put back (and the length the file had) as far as the disk lets.
WriteReport WriteLocked(int fd, const std::vector<BytesAt>& changes, const WriteMirror& mirror = {});
// Lets go of the lock and closes fd; a failing close goes into report
// (the bytes were on disk before it).
void FinishWriting(int fd, WriteReport& report);

// The size a file has now; -1 with errno.
int64_t FileSizeNow(int fd);

// ---- Termination ------------------------------------------------------

// Termination signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT) wait between
// Hold and Release; a signal that came meanwhile acts at the Release.
// On Windows the console's Ctrl+C, Ctrl+Break, close, log-off and
// shut-down events wait the same way.
void HoldTermination();
void ReleaseTermination();
bool TerminationHeld();
// While held or watched: whether a termination signal has come and waits.
bool TerminationSignalWaiting();
// Between Watch and Release a termination signal is only noted, so that a
// wait can end at once; at the Release it acts as it would have.
void WatchTermination();
// A write past a file-size limit then fails with EFBIG instead of ending
// the process.
void IgnoreFileSizeSignal();

// ---- The fault seam, for tests ----------------------------------------

// Asked before each status, lock, read, write, flush and close that the
// host file helpers make (HandleStatus, IdentifyFile, ReadAt, WriteFully,
// FlushToDisk, the writers' lock, FinishWriting): 0 lets the call be
// made, an errno value fails it with that error, ShortWrite makes a write
// put only its first byte. A hook may also end the process there.
constexpr int ShortWrite = -1;
using HostCallFault = std::function<int(HostCall call)>;
void SetHostCallFault(HostCallFault fault);
// For the host helpers: 0 to make the call; else errno is set (to 0 for
// ShortWrite) and the result tells what to do.
int InjectedFault(HostCall call);

}  // namespace pc

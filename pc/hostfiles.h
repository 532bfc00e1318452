// Small host file helpers that the DOS services share with the command
// line, the settings and the front ends: the host's reason for a failure,
// what kind of entry a name is, whole positional reads and writes, the
// writers' lock, and termination held off while a file is written.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// The host's text for an errno value, starting in lower case ("no such
// file or directory").
std::string ErrnoReason(int number);

// What a directory entry of this mode is ("it is a FIFO"), for messages.
const char* EntryKind(mode_t mode);

// Exactly count bytes at offset, going on after interrupted calls. A short
// read gives false with errno 0 when the file simply ended; a write that
// makes no progress gives false with ENOSPC (EFBIG past a size limit).
bool ReadFully(int fd, char* buffer, size_t count, int64_t offset);
bool WriteFully(int fd, const char* buffer, size_t count, int64_t offset);

// Tonnager's writers take turns on a file: an exclusive lock on the whole
// file, held by the open file description fd refers to (so two threads
// and two processes exclude each other alike). A lock another holds is
// waited for a short, bounded time; then false, with the reason. Programs
// that take no locks are not kept out by it.
bool LockForWriting(int fd, std::string& reason);
void UnlockForWriting(int fd);

// Termination signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT) wait between
// Hold and Release; a signal that came meanwhile acts at the Release.
void HoldTermination();
void ReleaseTermination();
bool TerminationHeld();
// While held: whether a termination signal has come and waits.
bool TerminationSignalWaiting();
// A write past a file-size limit then fails with EFBIG instead of ending
// the process.
void IgnoreFileSizeSignal();

}  // namespace pc

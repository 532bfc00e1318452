// What the writer asks of each host system (hostwriter_posix.cpp,
// hostwriter_windows.cpp); for the writer alone.
#pragma once

#include <cstdint>

namespace pc {

// The writers' lock tried once: taken, held by another writer, or failed
// with errno set. LockForWriting (hostwriter.cpp) waits on it.
enum class LockAttempt { Taken, HeldByAnother, Failed };
LockAttempt TryWriterLock(int fd);
// When the file last changed, in the host's own units; 0 when it cannot
// tell. Each writer that gets through changes it.
int64_t FileChangeStamp(int fd);
// The file cut back to size; false with errno.
bool CutTo(int fd, int64_t size);
// The descriptor closed whatever happens; false with errno when the host
// reports a failure (an interrupted close has closed it all the same).
bool CloseWritten(int fd);

}  // namespace pc

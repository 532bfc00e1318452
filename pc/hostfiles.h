// Small host file helpers that the DOS services share with the command
// line, the settings and the front ends: the host's reason for a failure,
// what kind of entry a name is, whole positional reads and writes, and
// termination held off while a file is written.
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

// Which file an open descriptor holds, the same through every name of it:
// the device (on Windows the volume) and the file's number there; false
// when the host cannot tell.
bool IdentifyFile(int fd, uint64_t& device, uint64_t& index);

// Termination signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT) wait between
// Hold and Release; a signal that came meanwhile acts at the Release.
void HoldTermination();
void ReleaseTermination();
// A write past a file-size limit then fails with EFBIG instead of ending
// the process.
void IgnoreFileSizeSignal();

}  // namespace pc
